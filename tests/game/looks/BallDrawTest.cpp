// Drawing balls and round pegs: shadows, the ball with its hat, swirl and
// spark rings, big balls and fireballs, plain circles and peg images.

#include "game/physics/Ball.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/DrawHelpers.h"
#include "game/looks/ObjLooks.h"
#include "tests/support/RecordingImage.h"
#include "tests/support/RecordingScreen.h"

#include <gtest/gtest.h>

#include <numbers>

namespace Kova {
namespace {

using Test::DrawCall;
using Test::RecordingImage;

using Screen = Test::RecordingScreen;

Image MakeImage(int width, int height, int columns = 1)
{
    Image image;
    image.width = width;
    image.height = height;
    image.celColumns = columns;
    return image;
}

int gTick = 0;

class BallDrawTest : public ::testing::Test {
protected:
    BallDrawTest()
    {
        Res::IMAGE_BALL = &ball;
        Res::IMAGE_BALLSHADOW = &ballShadow;
        Res::IMAGE_BIGBALL = &bigBall;
        Res::IMAGE_BIGBALLSHADOW = &bigBallShadow;
        Res::IMAGE_PEGSHADOW = &pegShadow;
        Res::IMAGE_FIREBALL = &fireball;
        Res::IMAGE_SUPERSWIRL = &swirl;
        Res::IMAGE_HAT = &hat;
        Res::IMAGE_MAGICHAT = &magicHat;
        Res::IMAGE_LIGHTNING_SPARK = &spark;
        Res::IMAGE_DEFINNERPEG = &innerPeg;
        Res::IMAGE_DEFOUTERPEG = &outerPeg;
        Res::IMAGE_BALLPEG = &pegs;
        Res::IMAGE_PEGGLOW = &pegGlow;
        gTick = 0;
        gGameDrawQueries.boardTick = [] { return gTick; };
        moving->SetPos(100.5f, 50.25f);
        moving->SavePrevPosition();
    }
    ~BallDrawTest() override
    {
        Res::IMAGE_BALL = Res::IMAGE_BALLSHADOW = Res::IMAGE_BIGBALL = Res::IMAGE_BIGBALLSHADOW = nullptr;
        Res::IMAGE_PEGSHADOW = Res::IMAGE_FIREBALL = Res::IMAGE_SUPERSWIRL = Res::IMAGE_HAT = nullptr;
        Res::IMAGE_MAGICHAT = Res::IMAGE_LIGHTNING_SPARK = Res::IMAGE_DEFINNERPEG = nullptr;
        Res::IMAGE_DEFOUTERPEG = Res::IMAGE_BALLPEG = Res::IMAGE_PEGGLOW = nullptr;
        gGameDrawQueries = {};
    }

    Image ball = MakeImage(12, 12);
    Image ballShadow = MakeImage(16, 16);
    Image bigBall = MakeImage(40, 40);
    Image bigBallShadow = MakeImage(48, 48);
    Image pegShadow = MakeImage(24, 24);
    Image fireball = MakeImage(16, 16);
    Image swirl = MakeImage(60, 60);
    Image hat = MakeImage(32, 24);
    Image magicHat = MakeImage(32, 24);
    Image spark = MakeImage(128, 32, 4);
    Image innerPeg = MakeImage(20, 20);
    Image outerPeg = MakeImage(24, 24);
    Image pegs = [] {
        Image strip = MakeImage(20, 160);
        strip.celRows = 8;
        return strip;
    }();
    Image pegGlow = MakeImage(40, 40);
    RefPtr<Ball> moving{new Ball(false)};
};

TEST_F(BallDrawTest, AStandardBallDrawsItsShadowThenItself)
{
    // Drawn position (100.5, 50.25), radius 6: box corner (94.5, 44.25).
    for (const bool in3D : {false, true}) {
        SCOPED_TRACE(in3D);
        Screen screen(in3D);
        DrawObject(screen.g, *moving);
        const auto& calls = screen.image.calls;
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].source, &ballShadow);
        EXPECT_EQ(calls[0].color, Color(0, 0, 0, 0x60));
        EXPECT_EQ(calls[1].source, &ball);
        EXPECT_EQ(calls[1].color, Color::White);
        EXPECT_EQ(calls[0].kind, in3D ? DrawCall::Kind::BlitAtF : DrawCall::Kind::BlitAt);
        EXPECT_EQ(calls[1].kind, calls[0].kind);
        EXPECT_FLOAT_EQ(calls[0].x, in3D ? 96.5f : 96.0f);
        EXPECT_FLOAT_EQ(calls[0].y, in3D ? 46.25f : 46.0f);
        EXPECT_FLOAT_EQ(calls[1].x, in3D ? 94.5f : 94.0f);
        EXPECT_FLOAT_EQ(calls[1].y, in3D ? 44.25f : 44.0f);
        EXPECT_FALSE(screen.g.GetColorizeImages());
    }
}

TEST_F(BallDrawTest, TheDrawnPositionIsTheInterpolatedOne)
{
    moving->mPrevPos = {90.5f, 50.25f};
    moving->Interpolate(0.5f);
    Screen screen(true);
    DrawObject(screen.g, *moving);
    ASSERT_EQ(screen.image.calls.size(), 2u);
    EXPECT_FLOAT_EQ(screen.image.calls[1].x, 89.5f);
}

TEST_F(BallDrawTest, BounceModesAddATintedTurningSwirl)
{
    gTick = 8;
    const struct {
        int mode;
        Color color;
    } cases[] = {{BounceModeSuper, Color(0x44, 0x88, 0xFF, 250)}, {BounceModeUltra, Color(0xFF, 0x88, 0x44, 250)}};
    for (const auto& c : cases) {
        moving->SetBounceMode(c.mode);
        Screen screen(false);
        DrawObject(screen.g, *moving);
        const auto swirls = screen.image.BlitsOf(&swirl);
        ASSERT_EQ(swirls.size(), 1u);
        EXPECT_EQ(swirls[0].kind, DrawCall::Kind::BlitRotated);
        EXPECT_EQ(swirls[0].drawMode, DrawMode::Additive);
        EXPECT_EQ(swirls[0].color, c.color);
        EXPECT_DOUBLE_EQ(swirls[0].angle, 2.0);
        EXPECT_FLOAT_EQ(swirls[0].x, 86.5f);
        EXPECT_FLOAT_EQ(swirls[0].y, 35.25f);
        EXPECT_EQ(screen.g.GetDrawMode(), DrawMode::Normal);
    }
}

TEST_F(BallDrawTest, SparkRingsShowTheirFirstFourCelsOfTwentyFour)
{
    moving->mElectrified = true;
    struct Case {
        int tick;
        std::vector<int> cels; // ring by ring, cels 0 to 3 only
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0, 0}},
        // 7, 10, 13, 16, 19, 22 times 100 / 50, modulo 24: 14, 20, 2, 8, 14, 20.
        {100, {2}},
        // Times 5 / 50: 0, 1, 1, 1, 1, 2.
        {5, {0, 1, 1, 1, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        gTick = c.tick;
        Screen screen(false);
        DrawObject(screen.g, *moving);
        const auto sparks = screen.image.BlitsOf(&spark);
        ASSERT_EQ(sparks.size(), c.cels.size());
        for (std::size_t i = 0; i < sparks.size(); ++i) {
            EXPECT_EQ(sparks[i].sourceRect, Rect(c.cels[i] * 32, 0, 32, 32));
            EXPECT_EQ(sparks[i].drawMode, DrawMode::Additive);
            EXPECT_EQ(sparks[i].color, Color(255, 255, 255, 200));
        }
    }
    // The first ring at tick 0 has angle 0: centred 9 below (left + 7, top + 7).
    gTick = 0;
    Screen screen(false);
    DrawObject(screen.g, *moving);
    const auto sparks = screen.image.BlitsOf(&spark);
    ASSERT_FALSE(sparks.empty());
    EXPECT_FLOAT_EQ(sparks[0].x, 94.5f + 7 - 16);
    EXPECT_FLOAT_EQ(sparks[0].y, 44.25f + 7 + 9 - 16);
}

TEST_F(BallDrawTest, OtherRadiiDrawTheBigBallOrTheFireball)
{
    moving->SetRadius(15.0f);
    {
        Screen screen(false);
        DrawObject(screen.g, *moving);
        const auto& calls = screen.image.calls;
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].source, &bigBallShadow);
        EXPECT_EQ(calls[0].kind, DrawCall::Kind::BlitStretched);
        EXPECT_EQ(calls[0].destRect, Rect(87, 37, 30, 30));
        EXPECT_EQ(calls[0].color, Color(0, 0, 0, 0x60));
        EXPECT_EQ(calls[1].source, &bigBall);
        EXPECT_EQ(calls[1].destRect, Rect(85, 35, 30, 30));
    }
    moving->MakeFireball();
    moving->mSoundsOn = false;
    gTick = 10;
    Screen screen(false);
    DrawObject(screen.g, *moving);
    const auto& calls = screen.image.calls;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].source, &fireball);
    EXPECT_EQ(calls[0].kind, DrawCall::Kind::BlitRotated);
    EXPECT_DOUBLE_EQ(calls[0].angle, 10 * 0.05);
    EXPECT_FLOAT_EQ(calls[0].x, 89.5f);
    EXPECT_FLOAT_EQ(calls[0].y, 39.25f);
}

TEST_F(BallDrawTest, TheHatRidesAboveTiltedBySidewaysSpeed)
{
    struct Case {
        bool hatBall;
        bool fireball;
        float vx;
        double tilt;
    };
    const Case cases[] = {
        {false, false, 1.5f, 0.5 * std::numbers::pi / 4},
        {true, false, -9.0f, -std::numbers::pi / 4},
        {false, true, 6.0f, std::numbers::pi / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hat ball " << c.hatBall << " fireball " << c.fireball);
        RefPtr<Ball> b(new Ball(false));
        b->mSoundsOn = false;
        if (c.fireball)
            b->MakeFireball();
        b->SetPos(100.5f, 50.25f);
        b->SavePrevPosition();
        b->mWearsHat = true;
        if (c.hatBall)
            b->mHat = RefPtr<Ball>(new Ball(false));
        b->mHatTarget = {104.5f, 48.25f};
        b->mVel = {c.vx, 0};
        Screen screen(false);
        DrawObject(screen.g, *b);
        ASSERT_FALSE(screen.image.calls.empty());
        const DrawCall& call = screen.image.calls[0];
        EXPECT_EQ(call.source, c.hatBall ? &magicHat : &hat);
        EXPECT_EQ(call.kind, DrawCall::Kind::BlitRotated);
        EXPECT_NEAR(call.angle, c.tilt, 1e-6);
        EXPECT_FLOAT_EQ(call.x, 104.5f - 16);
        EXPECT_FLOAT_EQ(call.y, 48.25f - 12 - 20);
    }
}

TEST_F(BallDrawTest, HatBallsDrawNothing)
{
    moving->mIsHat = true;
    Screen screen(false);
    DrawObject(screen.g, *moving);
    DrawObjectShadow(screen.g, *moving);
    EXPECT_TRUE(screen.image.calls.empty());
}

TEST_F(BallDrawTest, PegShadowsByRadiusMotionAndDisplay)
{
    struct Case {
        float radius;
        bool mover;
        bool in3D;
        DrawCall::Kind kind;
        float x, y;
        Rect source;
    };
    // Centre (100.5, 50.25): the shadow corner is (x - r - 3, y - r + 3).
    const Case cases[] = {
        {10, false, false, DrawCall::Kind::BlitAt, 87, 43, {1, 1, 22, 22}},
        {10, false, true, DrawCall::Kind::BlitAtF, 87.5f, 43.25f, {1, 1, 22, 22}},
        {10, true, false, DrawCall::Kind::BlitAt, 86, 42, {0, 0, 24, 24}},
        {10, true, true, DrawCall::Kind::BlitAtF, 86.5f, 42.25f, {0, 0, 24, 24}},
        {14, false, false, DrawCall::Kind::BlitStretched, 83, 39, {0, 0, 48, 48}},
        {14, true, true, DrawCall::Kind::BlitStretched, 83, 39, {0, 0, 48, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " mover " << c.mover << " 3D " << c.in3D);
        RefPtr<Ball> peg(new Ball(true));
        peg->mRadius = c.radius;
        peg->SetPos(100.5f, 50.25f);
        if (c.mover)
            peg->EnsureMover();
        Screen screen(c.in3D);
        DrawObjectShadow(screen.g, *peg);
        ASSERT_EQ(screen.image.calls.size(), 1u);
        const DrawCall& call = screen.image.calls[0];
        EXPECT_EQ(call.kind, c.kind);
        EXPECT_EQ(call.source, c.radius == 10 ? &pegShadow : &bigBallShadow);
        EXPECT_EQ(call.color, Color(0, 0, 0, 144));
        EXPECT_FLOAT_EQ(call.x, c.x);
        EXPECT_FLOAT_EQ(call.y, c.y);
        EXPECT_EQ(call.sourceRect, c.source);
        if (c.kind == DrawCall::Kind::BlitStretched) {
            EXPECT_EQ(call.destRect, Rect(83, 39, 28, 28));
        }
        EXPECT_FALSE(screen.g.GetColorizeImages());
    }
}

TEST_F(BallDrawTest, AMovingPegShadowInSoftwareUsesThePreblendedShadow)
{
    static float at[2] = {0, 0};
    gGameDrawQueries.drawBlendedPegShadow = [](Graphics&, float x, float y) {
        at[0] = x;
        at[1] = y;
        return true;
    };
    RefPtr<Ball> peg(new Ball(true));
    peg->mRadius = 10;
    peg->SetPos(100.5f, 50.25f);
    peg->EnsureMover();
    Screen screen(false);
    DrawObjectShadow(screen.g, *peg);
    EXPECT_TRUE(screen.image.calls.empty());
    EXPECT_FLOAT_EQ(at[0], 86.5f);
    EXPECT_FLOAT_EQ(at[1], 42.25f);
}

TEST_F(BallDrawTest, ShadowsOnlyForStaticCirclesThatWantThem)
{
    RefPtr<Ball> peg(new Ball(true));
    peg->mRadius = 10;
    peg->mDrawShadow = false;
    Screen screen(false);
    DrawObjectShadow(screen.g, *peg);
    DrawObjectShadow(screen.g, *moving);
    EXPECT_TRUE(screen.image.calls.empty());
}

TEST_F(BallDrawTest, ALitPegsShadowPassAddsItsHalo)
{
    RefPtr<Ball> peg(new Ball(true));
    peg->mRadius = 10;
    peg->SetPos(100, 50);
    peg->SetHasPegInfo(true);
    peg->mPegInfo->mPegType = PegTypeOrange;
    peg->mPegInfo->SetHitState(true);
    Screen screen(false);
    DrawObjectShadow(screen.g, *peg);
    ASSERT_EQ(screen.image.calls.size(), 2u);
    EXPECT_EQ(screen.image.calls[0].source, &pegShadow);
    EXPECT_EQ(screen.image.calls[1].source, &pegGlow);
    EXPECT_EQ(screen.image.calls[1].drawMode, DrawMode::Additive);
}

TEST_F(BallDrawTest, StaticCirclesDrawAsPegImageOrPlainCircle)
{
    RefPtr<Ball> circle(new Ball(true));
    circle->mRadius = 10;
    circle->SetPos(100.5f, 50.25f);
    circle->mOutlineColor = 0x336699;
    {
        Screen screen(false);
        DrawObject(screen.g, *circle);
        const auto& calls = screen.image.calls;
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].source, &innerPeg);
        EXPECT_EQ(calls[0].kind, DrawCall::Kind::BlitAt) << "exactly 2r wide: not stretched";
        EXPECT_EQ(calls[0].color, Color::White);
        EXPECT_EQ(calls[1].source, &outerPeg);
        EXPECT_EQ(calls[1].kind, DrawCall::Kind::BlitStretched);
        EXPECT_EQ(calls[1].destRect, Rect(90, 40, 20, 20));
        EXPECT_EQ(calls[1].color, Color(0x33, 0x66, 0x99));
        EXPECT_FALSE(screen.g.GetColorizeImages());
    }
    for (const bool in3D : {false, true}) {
        Image picture = MakeImage(30, 30);
        circle->mImage = &picture;
        Screen screen(in3D);
        DrawObject(screen.g, *circle);
        circle->mImage = nullptr;
        ASSERT_EQ(screen.image.calls.size(), 1u);
        EXPECT_EQ(screen.image.calls[0].source, &picture);
        EXPECT_EQ(screen.image.calls[0].kind, in3D ? DrawCall::Kind::BlitAtF : DrawCall::Kind::BlitAt);
        EXPECT_FLOAT_EQ(screen.image.calls[0].x, in3D ? 85.5f : 85.0f);
    }
    circle->SetHasPegInfo(true);
    Screen screen(false);
    DrawObject(screen.g, *circle);
    ASSERT_EQ(screen.image.calls.size(), 1u);
    EXPECT_EQ(screen.image.calls[0].source, &pegs);
}

} // namespace
} // namespace Kova
