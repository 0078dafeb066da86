// Drawing a peg: the round peg's cel by kind and lit state, the aim hint and
// glow overlays, brick pegs through their variant images, the halo of a lit
// peg, the flower and the pulses.

#include "game/physics/PegInfo.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/content/ResourceIds.h"
#include "game/physics/Ball.h"
#include "game/presentation/DrawHelpers.h"
#include "game/physics/Poly.h"
#include "game/looks/EditorViewMode.h"
#include "game/looks/PegLook.h"
#include "tests/support/RecordingImage.h"
#include "tests/support/RecordingScreen.h"
#include "tests/support/SyncBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kova {
namespace {

using Test::DrawCall;
using Test::RecordingImage;

using Screen = Test::RecordingScreen;

Image MakeStrip(int width, int height, int rows)
{
    Image image;
    image.width = width;
    image.height = height;
    image.celRows = rows;
    return image;
}

// A brick stand-in that records which variants it is asked to draw.
class FakeBrick : public Poly, public BrickPegImages {
public:
    int GetType() const override { return PhysObjTypeBrick; }
    void DrawVariant(Graphics& g, int variant) override
    {
        drawn.push_back({variant, mImageDX, mImageDY, g.GetColor(), g.GetDrawMode(), g.GetColorizeImages()});
    }
    int EnsureVariant(int variant) override
    {
        ensured.push_back(variant);
        return variant == GlowVariant ? 53 : 23;
    }

    struct Drawn {
        int variant;
        float dx, dy;
        Color color;
        DrawMode mode;
        bool colorize;
    };
    std::vector<Drawn> drawn;
    std::vector<int> ensured;
};

class PegInfoDrawTest : public ::testing::Test {
protected:
    PegInfoDrawTest()
    {
        Res::IMAGE_BALLPEG = &pegs;
        Res::IMAGE_BALLPEGCB = &colorBlindPegs;
        Res::IMAGE_PEGGLOW = &glow;
        Res::IMAGE_FLOWER = &flower;
        Res::IMAGE_PULSE_NORMAL = &pulseNormal;
        Res::IMAGE_PULSE_GOAL = &pulseGoal;
        Res::IMAGE_PULSE_SCORE = &pulseScore;
        Res::IMAGE_PULSE_POWERUP = &pulsePowerup;
        Res::IMAGE_PULSE2_SCORE = &pulse2Score;
        Res::IMAGE_PULSE2_POWERUP = &pulse2Powerup;
        peg->SetHasPegInfo(true);
        peg->mRadius = 9.0f;
        peg->SetPos(100.5f, 60.75f);
    }
    ~PegInfoDrawTest() override
    {
        Res::IMAGE_BALLPEG = Res::IMAGE_BALLPEGCB = Res::IMAGE_PEGGLOW = Res::IMAGE_FLOWER = nullptr;
        Res::IMAGE_PULSE_NORMAL = Res::IMAGE_PULSE_GOAL = Res::IMAGE_PULSE_SCORE = nullptr;
        Res::IMAGE_PULSE_POWERUP = Res::IMAGE_PULSE2_SCORE = Res::IMAGE_PULSE2_POWERUP = nullptr;
        gGameDrawQueries = {};
        gEditorViewMode = ViewModeImages;
    }

    PegInfo& Info() { return *peg->mPegInfo; }

    Image pegs = MakeStrip(20, 160, 8);
    Image colorBlindPegs = MakeStrip(20, 160, 8);
    Image glow = MakeStrip(40, 40, 1);
    Image flower = MakeStrip(20, 20, 1);
    Image pulseNormal = MakeStrip(40, 400, 10);
    Image pulseGoal = MakeStrip(40, 400, 10);
    Image pulseScore = MakeStrip(40, 400, 10);
    Image pulsePowerup = MakeStrip(40, 400, 10);
    Image pulse2Score = MakeStrip(40, 400, 10);
    Image pulse2Powerup = MakeStrip(40, 400, 10);
    RefPtr<Ball> peg{new Ball(true)};
};

TEST_F(PegInfoDrawTest, TheRowIsTheKindWithLitKindsFourRowsDown)
{
    // A still peg: its cel without the one-pixel border, at whole pixels, on either display.
    for (const bool in3D : {false, true}) {
        for (int type = PegTypeBlue; type <= PegTypeGreen; ++type) {
            for (const bool hit : {false, true}) {
                SCOPED_TRACE(testing::Message() << "3D " << in3D << " type " << type << " hit " << hit);
                Info().mPegType = type;
                Info().mHit = hit;
                Screen screen(in3D);
                PegLook::DrawCirclePeg(screen.g, Info(), *peg, false);
                ASSERT_EQ(screen.image.calls.size(), 1u);
                const DrawCall& call = screen.image.calls[0];
                const int row = type - 1 + (hit ? 4 : 0);
                EXPECT_EQ(call.kind, DrawCall::Kind::BlitAt);
                EXPECT_EQ(call.source, &pegs);
                EXPECT_EQ(call.sourceRect, Rect(1, row * 20 + 1, 18, 18));
                EXPECT_FLOAT_EQ(call.x, 91.0f);
                EXPECT_FLOAT_EQ(call.y, 51.0f);
            }
        }
    }
}

TEST_F(PegInfoDrawTest, AMovingPegKeepsItsSubpixelPlace)
{
    peg->EnsureMover();
    Info().mPegType = PegTypePurple;
    Info().mHit = true;
    static int blendedRow = -1;
    static float blendedX = 0;
    static float blendedY = 0;
    struct Case {
        bool in3D;
        bool blended; // the application has its pre-blended rows
        std::size_t blits;
        int blendedRow;
    };
    const Case cases[] = {{true, true, 1, -1}, {true, false, 1, -1}, {false, true, 0, 6}, {false, false, 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "3D " << c.in3D << " blended " << c.blended);
        blendedRow = -1;
        gGameDrawQueries.drawBlendedPeg = nullptr;
        if (c.blended) {
            gGameDrawQueries.drawBlendedPeg = [](Graphics&, int row, float x, float y) {
                blendedRow = row;
                blendedX = x;
                blendedY = y;
                return true;
            };
        }
        Screen screen(c.in3D);
        PegLook::DrawCirclePeg(screen.g, Info(), *peg, false);
        ASSERT_EQ(screen.image.calls.size(), c.blits);
        EXPECT_EQ(blendedRow, c.blendedRow);
        if (c.blits == 1) {
            const DrawCall& call = screen.image.calls[0];
            EXPECT_EQ(call.kind, DrawCall::Kind::BlitAtF);
            EXPECT_EQ(call.sourceRect, Rect(0, 120, 20, 20)) << "the whole cel";
            EXPECT_FLOAT_EQ(call.x, 90.5f);
            EXPECT_FLOAT_EQ(call.y, 50.75f);
        } else {
            EXPECT_FLOAT_EQ(blendedX, 90.5f);
            EXPECT_FLOAT_EQ(blendedY, 50.75f);
        }
    }
}

TEST_F(PegInfoDrawTest, ColourBlindModeTakesItsOwnStrip)
{
    gGameDrawQueries.colorBlindMode = [] { return true; };
    Screen screen(false);
    PegLook::DrawCirclePeg(screen.g, Info(), *peg, false);
    ASSERT_EQ(screen.image.calls.size(), 1u);
    EXPECT_EQ(screen.image.calls[0].source, &colorBlindPegs);
}

TEST_F(PegInfoDrawTest, AKindOutsideTheStripFromAStreamDrawsNothing)
{
    for (const int type : {0, 5, 255}) {
        PegInfo written;
        written.mPegType = type;
        const auto bytes = Kova::Test::WriteBytes(82, [&](DataSync& s) { written.Sync(s); });
        ASSERT_TRUE(Kova::Test::ReadBytes(bytes, 82, [&](DataSync& s) { Info().Sync(s); }));
        ASSERT_EQ(Info().mPegType, type);
        Info().mGlow = 0.5f;
        Info().StartAimHighlight(1);
        Screen screen(false);
        PegLook::DrawCirclePeg(screen.g, Info(), *peg, false);
        EXPECT_TRUE(screen.image.calls.empty()) << type;
    }
}

TEST_F(PegInfoDrawTest, AimHintFlashesTheLitCelAndGlowOverlaysTheSameCel)
{
    Info().mPegType = PegTypeOrange;
    struct Case {
        int aimSteps; // 0: no aim hint
        float glow;
        bool hit;
        int overlayRow; // -1: no overlay
        int alpha;
    };
    const Case cases[] = {
        {30, 0.0f, false, 5, 200},
        {45, 0.5f, false, 5, 50}, // the hint wins over the glow
        {5, 0.0f, false, 5, 0},    // the dark part of the cycle
        {30, 0.0f, true, -1, 0},   // a lit peg shows no hint
        {0, 0.5f, false, 1, 127},  // the glow overlays the unlit cel
        {0, 0.5f, true, 5, 127},
        {0, 0.0f, false, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "aim " << c.aimSteps << " glow " << c.glow << " hit " << c.hit);
        Info().mHit = c.hit;
        Info().mGlow = c.glow;
        Info().mHighlightKind = c.aimSteps != 0 ? PegHighlightAim : PegHighlightHit;
        Info().mHighlightSteps = c.aimSteps;
        Screen screen(false);
        PegLook::DrawCirclePeg(screen.g, Info(), *peg, false);
        EXPECT_EQ(Info().mHit, c.hit);
        EXPECT_FALSE(screen.g.GetColorizeImages());
        EXPECT_EQ(screen.g.GetDrawMode(), DrawMode::Normal);
        const auto& calls = screen.image.calls;
        ASSERT_EQ(calls.size(), c.overlayRow < 0 ? 1u : 2u);
        EXPECT_EQ(calls[0].drawMode, DrawMode::Normal);
        if (c.overlayRow >= 0) {
            EXPECT_EQ(calls[1].sourceRect.y, c.overlayRow * 20 + 1);
            EXPECT_EQ(calls[1].drawMode, DrawMode::Additive);
            EXPECT_EQ(calls[1].color, Color(255, 255, 255, c.alpha));
        }
    }
}

TEST(PegInfoAimPulseTest, TenDarkTwentyRisingTwentyFalling)
{
    const struct {
        int t;
        float value;
    } cases[] = {{0, 0}, {9, 0}, {10, 0}, {20, 0.5f}, {30, 1}, {40, 0.5f}, {49, 0.05f}, {50, 0}, {80, 1}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(PegInfo::AimPulse(c.t), c.value) << c.t;
}

TEST_F(PegInfoDrawTest, HaloOfALitPegByKindAndDisplay)
{
    struct Case {
        int type;
        bool hit;
        bool visible;
        Color color; // alpha 0: no halo
    };
    const Case cases[] = {
        {PegTypeBlue, true, true, Color(0, 0, 0, 0)},
        {PegTypeOrange, true, true, Color(0xFF, 0x88, 0x00, 127)},
        {PegTypePurple, true, true, Color(0xFF, 0x55, 0xFF, 159)},
        {PegTypeGreen, true, true, Color(0x00, 0xFF, 0x00, 159)},
        {PegTypeOrange, false, true, Color(0, 0, 0, 0)},
        {PegTypeOrange, true, false, Color(0, 0, 0, 0)},
        {7, true, true, Color(0, 0, 0, 0)},
    };
    for (const bool in3D : {false, true}) {
        for (const bool subpixel : {false, true}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << "3D " << in3D << " subpixel " << subpixel << " type " << c.type
                                                << " hit " << c.hit << " visible " << c.visible);
                Info().mPegType = c.type;
                Info().mHit = c.hit;
                peg->mVisible = c.visible;
                peg->mSubpixelDraw = subpixel;
                Screen screen(in3D);
                PegLook::DrawHitHalo(screen.g, Info(), *peg, nullptr);
                if (c.color.alpha == 0) {
                    EXPECT_TRUE(screen.image.calls.empty());
                    continue;
                }
                ASSERT_EQ(screen.image.calls.size(), 1u);
                const DrawCall& call = screen.image.calls[0];
                EXPECT_EQ(call.source, &glow);
                EXPECT_EQ(call.color, c.color);
                EXPECT_EQ(call.drawMode, DrawMode::Additive);
                const bool atFloat = in3D || subpixel;
                EXPECT_EQ(call.kind, atFloat ? DrawCall::Kind::BlitAtF : DrawCall::Kind::BlitAt);
                EXPECT_FLOAT_EQ(call.x, atFloat ? 80.5f : 80.0f);
                EXPECT_FLOAT_EQ(call.y, atFloat ? 40.75f : 40.0f);
                EXPECT_EQ(screen.g.GetDrawMode(), DrawMode::Normal);
                EXPECT_FALSE(screen.g.GetColorizeImages());
            }
        }
    }
}

TEST_F(PegInfoDrawTest, ABrickHaloDrawsTheGlowVariantWithItsOffsetsScaled)
{
    RefPtr<FakeBrick> brick(new FakeBrick());
    brick->SetHasPegInfo(true);
    brick->mImageDX = 4.0f;
    brick->mImageDY = -2.0f;
    PegInfo& info = *brick->mPegInfo;
    info.mHit = true;
    const struct {
        int type;
        Color color;
    } cases[] = {{PegTypeOrange, Color(0xFF, 0x88, 0x00)},
                 {PegTypePurple, Color(0xFF, 0x00, 0xFF)},
                 {PegTypeGreen, Color(0x00, 0xFF, 0x00)}};
    for (const auto& c : cases) {
        info.mPegType = c.type;
        brick->drawn.clear();
        brick->ensured.clear();
        Screen screen(false);
        PegLook::DrawHitHalo(screen.g, info, *brick, brick.Get());
        ASSERT_EQ(brick->drawn.size(), 1u);
        const FakeBrick::Drawn& drawn = brick->drawn[0];
        EXPECT_EQ(drawn.variant, BrickPegImages::GlowVariant);
        EXPECT_EQ(drawn.color, c.color);
        EXPECT_EQ(drawn.mode, DrawMode::Additive);
        EXPECT_TRUE(drawn.colorize);
        // (53 - 3) / (23 - 3): the offsets grow 2.5 times while the glow draws.
        EXPECT_FLOAT_EQ(drawn.dx, 10.0f);
        EXPECT_FLOAT_EQ(drawn.dy, -5.0f);
        EXPECT_EQ(brick->ensured, (std::vector<int>{BrickPegImages::GlowVariant, c.type - 1}));
        EXPECT_FLOAT_EQ(brick->mImageDX, 4.0f);
        EXPECT_FLOAT_EQ(brick->mImageDY, -2.0f);
    }
    info.mPegType = PegTypeBlue;
    brick->drawn.clear();
    Screen screen(false);
    PegLook::DrawHitHalo(screen.g, info, *brick, brick.Get());
    EXPECT_TRUE(brick->drawn.empty()) << "a blue lit peg has no halo";
}

TEST_F(PegInfoDrawTest, BrickPegDrawsItsVariantWithOverlaysUnlessOutlinesOnly)
{
    RefPtr<FakeBrick> brick(new FakeBrick());
    brick->SetHasPegInfo(true);
    PegInfo& info = *brick->mPegInfo;
    struct Case {
        int type;
        bool hit;
        int aimSteps;
        int viewMode;
        std::vector<int> variants;
    };
    const Case cases[] = {
        {PegTypeBlue, false, 0, ViewModeImages, {0}},
        {PegTypeGreen, true, 0, ViewModeImages, {7}},
        {PegTypePurple, false, 30, ViewModeImages, {2, 6}},
        {PegTypePurple, false, 30, ViewModeImagesAndOutlines, {2, 6}},
        {PegTypeOrange, false, 0, ViewModeOutlines, {}},
        {0, false, 0, ViewModeImages, {}},
        {5, true, 0, ViewModeImages, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " view " << c.viewMode);
        info.mPegType = c.type;
        info.mHit = c.hit;
        info.mHighlightKind = c.aimSteps != 0 ? PegHighlightAim : PegHighlightHit;
        info.mHighlightSteps = c.aimSteps;
        gEditorViewMode = c.viewMode;
        brick->drawn.clear();
        Screen screen(false);
        PegLook::DrawBrickPeg(screen.g, info, *brick, brick.Get(), false);
        std::vector<int> variants;
        for (const auto& drawn : brick->drawn)
            variants.push_back(drawn.variant);
        EXPECT_EQ(variants, c.variants);
        EXPECT_EQ(info.mHit, c.hit);
    }
}

TEST_F(PegInfoDrawTest, FlowerGrowsSettlesAndFades)
{
    Info().mFlower = true;
    struct Case {
        int steps;
        DrawCall::Kind kind; // BlitAtF unscaled, BlitStretched scaled
        int alpha;           // -1: not colourised
    };
    const Case cases[] = {
        {1, DrawCall::Kind::BlitStretched, -1}, {9, DrawCall::Kind::BlitStretched, -1},
        {15, DrawCall::Kind::BlitStretched, -1}, {20, DrawCall::Kind::BlitAtF, -1},
        {80, DrawCall::Kind::BlitAtF, -1},    {81, DrawCall::Kind::BlitAtF, 242},
        {99, DrawCall::Kind::BlitAtF, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        Info().mHitSteps = c.steps;
        Screen screen(false);
        PegLook::DrawGlow(screen.g, Info(), *peg);
        ASSERT_EQ(screen.image.calls.size(), 1u);
        const DrawCall& call = screen.image.calls[0];
        EXPECT_EQ(call.source, &flower);
        EXPECT_EQ(call.kind, c.kind);
        if (c.kind == DrawCall::Kind::BlitAtF) {
            EXPECT_FLOAT_EQ(call.x, 90.5f);
            EXPECT_FLOAT_EQ(call.y, 50.75f);
        }
        if (c.alpha >= 0) {
            EXPECT_EQ(call.color, Color(255, 255, 255, c.alpha));
        } else {
            EXPECT_EQ(call.color, Color::White);
        }
        EXPECT_FALSE(screen.g.GetColorizeImages());
    }
    for (const int steps : {0, 100}) {
        Info().mHitSteps = steps;
        Screen screen(false);
        PegLook::DrawGlow(screen.g, Info(), *peg);
        EXPECT_TRUE(screen.image.calls.empty()) << steps;
    }
}

TEST_F(PegInfoDrawTest, PulseCelsByKindAndTime)
{
    struct Case {
        int type;
        int kind;
        int steps;
        Image* image;
        int cel; // -1: nothing
    };
    const Case cases[] = {
        {PegTypeBlue, PegHighlightHit, 1, &pulseNormal, 0},
        {PegTypeOrange, PegHighlightHit, 7, &pulseGoal, 3},
        {PegTypePurple, PegHighlightHit, 19, &pulseScore, 9},
        {PegTypePurple, PegHighlightHit, 20, &pulseScore, -1},
        {PegTypePurple, PegHighlightCleared, 4, &pulse2Score, 2},
        {PegTypeGreen, PegHighlightDealt, 4, &pulse2Powerup, 7},
        {PegTypeGreen, PegHighlightHit, 4, &pulsePowerup, 2},
        {PegTypeOrange, PegHighlightDealt, 1, &pulseGoal, 9},
        {PegTypeOrange, PegHighlightAim, 30, nullptr, -1},
        {0, PegHighlightHit, 4, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " kind " << c.kind << " steps " << c.steps);
        Info().mPegType = c.type;
        Info().mHighlightKind = c.kind;
        Info().mHighlightSteps = c.steps;
        Screen screen(false);
        PegLook::DrawGlow(screen.g, Info(), *peg);
        if (c.cel < 0) {
            EXPECT_TRUE(screen.image.calls.empty());
            continue;
        }
        ASSERT_EQ(screen.image.calls.size(), 1u);
        const DrawCall& call = screen.image.calls[0];
        EXPECT_EQ(call.source, c.image);
        EXPECT_EQ(call.sourceRect, Rect(0, c.cel * 40, 40, 40));
        EXPECT_EQ(call.kind, DrawCall::Kind::BlitAt);
        EXPECT_FLOAT_EQ(call.x, 80.0f);
        EXPECT_FLOAT_EQ(call.y, 40.0f);
        EXPECT_EQ(call.drawMode, DrawMode::Additive);
        EXPECT_EQ(screen.g.GetDrawMode(), DrawMode::Normal);
        EXPECT_FALSE(screen.g.GetColorizeImages());
    }
}

TEST_F(PegInfoDrawTest, AnAnimatedPulseFollowsItsAnimationUntilItEnds)
{
    pulseGoal.animInfo = std::make_unique<AnimInfo>();
    pulseGoal.animInfo->type = AnimType::AnimOnce;
    pulseGoal.animInfo->frameDelay = 10;
    pulseGoal.animInfo->Compute(10, 0, 0);
    const int total = pulseGoal.animInfo->totalTime;
    ASSERT_GT(total, 0);
    Info().mPegType = PegTypeOrange;
    for (const int t : {1, total - 1, total}) {
        Screen screen(false);
        PegLook::DrawPulse(screen.g, t, PegTypeOrange - 1, 100, 60, PegHighlightHit);
        if (t >= total) {
            EXPECT_TRUE(screen.image.calls.empty()) << t;
            continue;
        }
        ASSERT_EQ(screen.image.calls.size(), 1u) << t;
        EXPECT_EQ(screen.image.calls[0].sourceRect, pulseGoal.GetCelRect(pulseGoal.animInfo->GetCel(t))) << t;
    }
}

} // namespace
} // namespace Kova
