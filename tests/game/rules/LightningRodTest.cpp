#include "game/rules/LightningRod.h"

#include "framework/graphics/Graphics.h"
#include "game/content/ResourceIds.h"
#include "game/physics/Mover.h"
#include "platform/DebugOutput.h"
#include "tests/support/RecordingImage.h"
#include "tests/support/RulesFakeBoard.h"
#include "tests/support/RulesTestSeam.h"

#include <gtest/gtest.h>

#include <string>

namespace Kova {
namespace {

constexpr float BucketX = 400;

class LightningRodTest : public ::testing::Test {
protected:
    LightningRodTest() : board(*rules.board), rod(*rules.logic->GetLightningRod())
    {
        bucket = board.AddHole("freeball", BucketX, 560, 0);
        bucket->mBaseObj = true;
        ball = board.AddBall(300, 200);
        // The rod prints its swing to the debug log at every follow.
        Platform::SetDebugOutputSink([this](const std::string& text) { debugLog += text; });
    }
    ~LightningRodTest() override { Platform::SetDebugOutputSink({}); }

    void Charge(bool on) { ball->mElectrified = on; }
    void Step(int n)
    {
        for (int i = 0; i < n; ++i)
            rod.Update();
    }
    // Charged from rest until the rod hovers at the top.
    void RiseToTop()
    {
        Charge(true);
        Step(1 + 74);
        ASSERT_EQ(rod.mState, LightningRod::Hovering);
    }
    void StartZap()
    {
        rod.mX = rod.mZapX = static_cast<int>(BucketX);
        rod.mBaseY = rod.mY = 512;
        rod.mStateTicks = 0;
        rod.mState = LightningRod::Zap;
    }

    RulesOnFake rules;
    RulesFakeBoard& board;
    LightningRod& rod;
    Hole* bucket = nullptr;
    Ball* ball = nullptr;
    std::string debugLog;
};

TEST_F(LightningRodTest, ChargedBallRaisesTheRodIn74StepsThenItBobs)
{
    Charge(true);
    Step(1);
    EXPECT_EQ(rod.mState, LightningRod::Rising);
    EXPECT_FLOAT_EQ(rod.mY, 586);
    Step(73);
    EXPECT_EQ(rod.mState, LightningRod::Rising);
    EXPECT_FLOAT_EQ(rod.mY, 513);
    EXPECT_FLOAT_EQ(rod.mVelY, -1);
    Step(1);
    EXPECT_EQ(rod.mState, LightningRod::Hovering);
    EXPECT_FLOAT_EQ(rod.mY, 512);
    EXPECT_FLOAT_EQ(rod.mBaseY, 512);
    EXPECT_EQ(rod.mX, 400);
    EXPECT_EQ(rod.mZapX, 400);

    // A 5-unit bob with a period of 100.
    const struct {
        int steps;
        float y;
    } bob[] = {{1, 512}, {25, 514.4f}, {50, 516.9f}, {51, 517}, {76, 514.5f}, {101, 512}};
    int done = 0;
    for (const auto& point : bob) {
        Step(point.steps - done);
        done = point.steps;
        EXPECT_NEAR(rod.mY, point.y, 0.001f) << point.steps;
    }
}

TEST_F(LightningRodTest, ABallChargedInTheGunStartsTheRiseAtOnce)
{
    board.AddGun();
    board.gun->mLoadedBall = new Ball(false);
    board.gun->mLoadedBall->mElectrified = true;
    Step(2);
    EXPECT_EQ(rod.mState, LightningRod::Rising);
    EXPECT_FLOAT_EQ(rod.mY, 585);
}

TEST_F(LightningRodTest, RingsComeEvery25StepsAndLive90)
{
    Charge(true);
    Step(1);
    EXPECT_TRUE(rod.mRings.empty());
    // The first ring is made on the first rising step.
    Step(1);
    EXPECT_EQ(rod.mRings, std::vector<int>{90});
    Step(25);
    EXPECT_EQ(rod.mRings, (std::vector<int>{65, 90}));
    Step(64);
    EXPECT_EQ(rod.mRings, (std::vector<int>{1, 26, 51, 76}));
    Step(1);
    EXPECT_EQ(rod.mRings, (std::vector<int>{25, 50, 75}));

    // Without a board step (interpolation only) nothing moves.
    board.slow.mSkipPhysics = true;
    Step(5);
    EXPECT_EQ(rod.mRings, (std::vector<int>{25, 50, 75}));
}

TEST_F(LightningRodTest, LostChargeHolds60StepsThenSinksAndANewChargeRisesFromThere)
{
    RiseToTop();
    Charge(false);
    Step(1);
    EXPECT_EQ(rod.mState, LightningRod::ChargeLost);
    const float held = rod.mY;
    Step(60);
    EXPECT_EQ(rod.mState, LightningRod::ChargeLost);
    Step(1);
    EXPECT_EQ(rod.mState, LightningRod::Sinking);
    EXPECT_FLOAT_EQ(rod.mY, held);
    Step(10);
    EXPECT_FLOAT_EQ(rod.mY, held + 10);

    Charge(true);
    Step(1);
    EXPECT_EQ(rod.mState, LightningRod::Rising);
    EXPECT_FLOAT_EQ(rod.mY, held + 10);
    Step(1);
    EXPECT_FLOAT_EQ(rod.mY, held + 9);

    // Sunk all the way, it rests.
    Charge(false);
    Step(1);
    Step(61 + 586);
    EXPECT_EQ(rod.mState, LightningRod::Idle);
    EXPECT_FLOAT_EQ(rod.mY, 586);
}

TEST_F(LightningRodTest, AfterAZapItWaitsUntilTheBucketIsMoreThan100Away)
{
    StartZap();
    const int effectsBefore = board.effects.CountEffects();
    Step(51);
    EXPECT_EQ(rod.mState, LightningRod::Zap);
    EXPECT_NEAR(rod.mX, 400, 2);
    EXPECT_NEAR(rod.mY, 512, 2);
    // Three lightning sparks every zap step, pink or blue.
    EXPECT_EQ(board.effects.CountEffects() - effectsBefore, 51 * 3);
    const Effect& spark = board.effects.GetLayer(0).back();
    EXPECT_EQ(spark.type, EffectType::LightningSpark);
    EXPECT_EQ(spark.life, 130);
    EXPECT_FLOAT_EQ(spark.gravity, 0.001f);
    EXPECT_TRUE(spark.color == 0xFF88FF || spark.color == 0x8888FF);
    Step(1);
    EXPECT_EQ(rod.mState, LightningRod::AfterZap);

    Step(100);
    EXPECT_EQ(rod.mState, LightningRod::AfterZap);
    // Exactly 100 away is not enough.
    bucket->SetPos(static_cast<float>(rod.mX) + 100.5f, 560);
    Step(5);
    EXPECT_EQ(rod.mState, LightningRod::AfterZap);
    bucket->SetPos(static_cast<float>(rod.mX) + 101.5f, 560);
    Step(1);
    EXPECT_EQ(rod.mState, LightningRod::Falling);
    const int x = rod.mX;
    Step(1);
    EXPECT_FLOAT_EQ(rod.mVelY, 0.04f);
    Step(200);
    EXPECT_EQ(rod.mState, LightningRod::Idle);
    EXPECT_FLOAT_EQ(rod.mY, 586);
    EXPECT_EQ(rod.mX, x);
}

TEST_F(LightningRodTest, AfterAZapItStandsAtLeast15Steps)
{
    StartZap();
    bucket->SetPos(700, 560);
    Step(52);
    ASSERT_EQ(rod.mState, LightningRod::AfterZap);
    Step(15);
    EXPECT_EQ(rod.mState, LightningRod::AfterZap);
    Step(1);
    EXPECT_EQ(rod.mState, LightningRod::Falling);
}

TEST_F(LightningRodTest, AfterAZapTheBucketMustStayAway50StepsAhead)
{
    // The bucket swings 300 either side of the rod: far now, and in 50 steps
    // back over it with a period of 200, still 212 away with one of 400.
    const struct {
        int period;
        int state;
    } table[] = {{200, LightningRod::AfterZap}, {400, LightningRod::Falling}};
    for (const auto& row : table) {
        bucket->mMover = RefPtr<Mover>(new Mover);
        bucket->mMover->mType = 2;
        bucket->mMover->mRadius = 300;
        bucket->mMover->mPeriod = row.period;
        bucket->mMover->mCenterX = BucketX;
        bucket->mMoverTime = 0;
        bucket->SetPos(BucketX + 300, 560);
        rod.mX = static_cast<int>(BucketX);
        rod.mStateTicks = 20;
        rod.mState = LightningRod::AfterZap;
        rod.Update();
        EXPECT_EQ(rod.mState, row.state) << row.period;
    }
}

TEST_F(LightningRodTest, InTheFeverAZapFadesOutOver100Steps)
{
    RulesTestSeam::FlowOf(*rules.logic).mFever = true;
    StartZap();
    Step(52);
    EXPECT_EQ(rod.mState, LightningRod::FadingOut);
    Step(99);
    EXPECT_EQ(rod.mState, LightningRod::FadingOut);
    Step(1);
    EXPECT_EQ(rod.mState, LightningRod::Idle);
    EXPECT_FLOAT_EQ(rod.mY, 586);
}

TEST_F(LightningRodTest, NothingWithoutABucket)
{
    bucket->mBaseObj = false;
    Charge(true);
    Step(10);
    EXPECT_EQ(rod.mState, LightningRod::Idle);
    EXPECT_EQ(rod.mStateTicks, 0);
    EXPECT_EQ(rod.GetBucketX(nullptr), 0);
    EXPECT_EQ(rod.GetBucketTopY(nullptr), 0);
}

TEST_F(LightningRodTest, BucketXSwingsWithTheMoverPhase)
{
    EXPECT_FLOAT_EQ(rod.GetBucketTopY(nullptr), 560 - 44);
    // No mover: phase 0.
    EXPECT_FLOAT_EQ(rod.GetBucketX(nullptr), BucketX);
    bucket->mMover = RefPtr<Mover>(new Mover);
    bucket->mMover->mPeriod = 200;
    const struct {
        int time;
        float x;
    } table[] = {{0, 400}, {25, 384}, {50, 368}, {100, 400}, {150, 432}, {175, 416}, {350, 432}, {-50, 432}};
    for (const auto& row : table) {
        bucket->mMoverTime = row.time;
        EXPECT_FLOAT_EQ(rod.GetBucketX(bucket), row.x) << row.time;
    }
    // The swing goes to the debug log.
    bucket->mMoverTime = 50;
    debugLog.clear();
    rod.GetBucketX(bucket);
    EXPECT_EQ(debugLog, "-1.000\n\n");
    // A period of 0 is phase 0, not a division by zero.
    bucket->mMover->mPeriod = 0;
    EXPECT_FLOAT_EQ(rod.GetBucketX(bucket), BucketX);
}

class LightningRodDrawTest : public LightningRodTest {
protected:
    LightningRodDrawTest()
    {
        ringBack.width = ringFront.width = 60;
        ringBack.height = ringFront.height = 20;
        rodImage.width = rodOn.width = 40;
        rodImage.height = rodOn.height = 80;
        Res::IMAGE_LIGHTNING_ROD_RING_BACK = &ringBack;
        Res::IMAGE_LIGHTNING_ROD_RING_FRONT = &ringFront;
        Res::IMAGE_LIGHTNING_ROD = &rodImage;
        Res::IMAGE_LIGHTNING_ROD_ON = &rodOn;
        image.is3D = [] { return false; };
    }
    ~LightningRodDrawTest() override
    {
        Res::IMAGE_LIGHTNING_ROD_RING_BACK = Res::IMAGE_LIGHTNING_ROD_RING_FRONT = nullptr;
        Res::IMAGE_LIGHTNING_ROD = Res::IMAGE_LIGHTNING_ROD_ON = nullptr;
    }

    Image ringBack;
    Image ringFront;
    Image rodImage;
    Image rodOn;
    Kova::Test::RecordingImage image;
};

TEST_F(LightningRodDrawTest, RingsFadeInAndOutAndGrowAsTheyRise)
{
    rod.mZapX = 300;
    rod.mX = 305; // jittering: the rings stay at the followed x
    rod.mY = 520;
    const struct {
        int life;
        int alpha;
        int w;
        int h;
        int y;
    } table[] = {
        // p = 0, 0.2, 0.5, 0.8, 1
        {90, 0, 27, 9, 556},
        {72, 102, 31, 10, 546},
        {45, 205, 39, 13, 532},
        {18, 102, 46, 15, 517},
        {0, 0, 51, 17, 508},
    };
    for (const auto& row : table) {
        image.calls.clear();
        rod.mRings = {row.life};
        Graphics g(&image);
        rod.Draw(g);
        for (Image* ring : {&ringBack, &ringFront}) {
            const auto blits = image.BlitsOf(ring);
            if (row.alpha == 0) {
                // An invisible ring may be skipped by the drawing.
                for (const Kova::Test::DrawCall& blit : blits)
                    EXPECT_EQ(blit.Alpha(), 0);
                continue;
            }
            ASSERT_EQ(blits.size(), 1u) << row.life;
            const Kova::Test::DrawCall& blit = blits[0];
            EXPECT_EQ(blit.Alpha(), row.alpha) << row.life;
            EXPECT_EQ(blit.drawMode, DrawMode::Additive);
            EXPECT_EQ(blit.destRect, Rect(300 - row.w / 2, row.y, row.w, row.h)) << row.life;
        }
    }
}

TEST_F(LightningRodDrawTest, RodImageByStateAndTheFadeOut)
{
    rod.mX = 400;
    rod.mY = 520;
    const struct {
        int state;
        Image* image;
    } table[] = {{0, &rodOn}, {5, &rodImage}, {6, &rodImage}, {7, &rodImage}, {8, &rodImage}};
    for (const auto& row : table) {
        image.calls.clear();
        rod.mState = row.state;
        Graphics g(&image);
        rod.Draw(g);
        const auto blits = image.BlitsOf(row.image);
        ASSERT_EQ(blits.size(), 1u) << row.state;
        EXPECT_FLOAT_EQ(blits[0].x, 380);
        EXPECT_FLOAT_EQ(blits[0].y, 480);
        EXPECT_EQ(blits[0].Alpha(), 255);
    }

    image.calls.clear();
    rod.mState = LightningRod::FadingOut;
    rod.mStateTicks = 40;
    Graphics g(&image);
    rod.Draw(g);
    ASSERT_EQ(image.BlitsOf(&rodImage).size(), 1u);
    EXPECT_EQ(image.BlitsOf(&rodImage)[0].Alpha(), 255 - 40 * 255 / 100);

    // Sunk out of sight: nothing.
    image.calls.clear();
    rod.mY = 600;
    rod.Draw(g);
    EXPECT_TRUE(image.Blits().empty());
}

} // namespace
} // namespace Kova
