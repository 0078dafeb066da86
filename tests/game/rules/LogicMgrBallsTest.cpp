// The balls' trails, embers and slide streaks while a shot runs, on a fake board.

#include "game/rules/LogicMgr.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/MersenneTwister.h"
#include "game/physics/Ball.h"
#include "game/presentation/EffectMgr.h"
#include "tests/support/RulesFakeBoard.h"
#include "tests/support/RulesTestSeam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace Kova {
namespace {

class AccelerationFake : public RulesFakeBoard {
public:
    bool HasAcceleration() const override { return accelerated; }
    bool accelerated = true;
};

std::vector<const Effect*> OfType(const EffectMgr& effects, EffectType type)
{
    std::vector<const Effect*> found;
    for (int layer = EffectMgr::LowestLayer; layer <= EffectMgr::HighestLayer; ++layer)
        for (const Effect& effect : effects.GetLayer(layer))
            if (effect.type == type)
                found.push_back(&effect);
    return found;
}

bool IsHueIn(int color, int firstHue, int lastHue)
{
    for (int hue = firstHue; hue <= lastHue; ++hue)
        if (color == static_cast<int>(KovaAppBase::HSLToRGB(hue, 255, 128)))
            return true;
    return false;
}

// The rules in ball-in-play with one ball; each step moves the ball by its
// velocity (as the physics would) and runs the rules' ball update.
struct BallRules {
    explicit BallRules(bool accelerated = true, float vx = 4, float vy = 0, float y = 300)
    {
        SeedRandomNumbers(7);
        fake = std::make_unique<AccelerationFake>();
        fake->accelerated = accelerated;
        board = fake.get();
        logic = std::make_unique<LogicMgr>(RulesHost(*fake));
        logic->SetState(RulesBallInPlay);
        ball = board->AddBall(300, y);
        ball->SetVelocity(vx, vy);
    }
    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) {
            ++RulesTestSeam::FlowOf(*logic).mStateSteps;
            ball->SetPos(ball->mPos.x + ball->mVel.x, ball->mPos.y + ball->mVel.y);
            ASSERT_TRUE(logic->UpdateBalls());
        }
    }
    std::vector<const Effect*> Effects(EffectType type) const { return OfType(board->effects, type); }

    std::unique_ptr<AccelerationFake> fake;
    AccelerationFake* board = nullptr;
    std::unique_ptr<LogicMgr> logic;
    Ball* ball = nullptr;
};

TEST(LogicMgrBalls, TrailKindFollowsTheShotsState)
{
    enum Look { None, Rainbow, Zen, Super, Ultra, ZenAndUltra };
    const struct {
        const char* name;
        bool fever;
        bool slowMotionDone;
        bool zen;
        int bounceMode;
        Look look;
    } cases[] = {
        {"plain", false, false, false, BounceModeNormal, None},
        {"fever", true, false, false, BounceModeNormal, Rainbow},
        {"after slow motion", false, true, false, BounceModeNormal, Rainbow},
        {"fever outranks the Super shot", true, false, true, BounceModeSuper, Rainbow},
        {"zen", false, false, true, BounceModeNormal, Zen},
        {"Super shot", false, false, false, BounceModeSuper, Super},
        {"Ultra shot", false, false, false, BounceModeUltra, Ultra},
        {"zen and Ultra shot", false, false, true, BounceModeUltra, ZenAndUltra},
    };
    constexpr int Steps = 12; // speed 4: one dot a step
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BallRules rules;
        RulesTestSeam::FlowOf(*rules.logic).mFever = c.fever;
        RulesTestSeam::LevelOf(*rules.logic).mSlowMotionDone = c.slowMotionDone;
        RulesTestSeam::ShotOf(*rules.logic).mZenThisShot = c.zen;
        rules.ball->mBounceMode = c.bounceMode;
        rules.Step(Steps);

        const std::vector<const Effect*> dots = rules.Effects(EffectType::TrailGlow);
        const std::vector<const Effect*> sparkles = rules.Effects(EffectType::Spark);
        const std::size_t dotsPerStep = c.look == None ? 0 : c.look == ZenAndUltra ? 2 : 1;
        ASSERT_EQ(dots.size(), dotsPerStep * Steps);
        EXPECT_EQ(rules.Effects(EffectType::FireSmoke).size(), c.fever ? 8 * dots.size() : 0u);
        EXPECT_TRUE(rules.Effects(EffectType::Streak).empty());
        if (c.look == None) {
            EXPECT_TRUE(sparkles.empty());
            continue;
        }
        ASSERT_FALSE(sparkles.empty());
        for (std::size_t i = 0; i < dots.size(); ++i) {
            if (c.look == Rainbow) {
                const int tick = static_cast<int>(i) + 1;
                EXPECT_EQ(dots[i]->color, static_cast<int>(KovaAppBase::HSLToRGB(tick % 255, 255, 128)));
                EXPECT_EQ(dots[i]->variant & EffectMgr::ColourFlag, EffectMgr::ColourFlag);
            } else {
                EXPECT_EQ(dots[i]->color, 0);
                EXPECT_EQ(dots[i]->variant, 0);
            }
        }
        int zenSparkles = 0, superSparkles = 0, ultraSparkles = 0;
        for (const Effect* sparkle : sparkles) {
            if (sparkle->extra == EffectMgr::SparkleZen && sparkle->color == 0xFFFF88)
                ++zenSparkles;
            const bool curved = (sparkle->extra & ~EffectMgr::SparkleStar) == EffectMgr::SparkleCurve;
            if (curved && IsHueIn(sparkle->color, 130, 169))
                ++superSparkles;
            if (curved && IsHueIn(sparkle->color, 0, 39))
                ++ultraSparkles;
            if (c.look == Rainbow) {
                EXPECT_EQ(sparkle->extra, 0);
                EXPECT_EQ(sparkle->variant & EffectMgr::ColourFlag, EffectMgr::ColourFlag);
            }
        }
        const int all = static_cast<int>(sparkles.size());
        if (c.look == ZenAndUltra) {
            EXPECT_GT(zenSparkles, 0);
            EXPECT_GT(ultraSparkles, 0);
            EXPECT_EQ(zenSparkles + ultraSparkles, all);
        } else {
            EXPECT_EQ(zenSparkles, c.look == Zen ? all : 0) << "zen sparkles";
            EXPECT_EQ(superSparkles, c.look == Super ? all : 0) << "Super shot sparkles";
            EXPECT_EQ(ultraSparkles, c.look == Ultra ? all : 0) << "Ultra shot sparkles";
        }
    }
}

TEST(LogicMgrBalls, TrailDotsEveryFourUnitsLivingByAcceleration)
{
    const struct {
        bool accelerated;
        float vx;
        float y;
        int dotLife;
        int layer;
    } cases[] = {
        {true, 3, 300, 150, 0},
        {false, 3, 300, 75, 0},
        {true, 9, 100, 150, 2}, // above y 150 the dots lie over the board's edge
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vx);
        BallRules rules(c.accelerated, c.vx, 0, c.y);
        RulesTestSeam::LevelOf(*rules.logic).mSlowMotionDone = true;
        rules.Step(8);
        const std::vector<const Effect*> dots = rules.Effects(EffectType::TrailGlow);
        ASSERT_EQ(dots.size(), static_cast<std::size_t>(8 * c.vx / 4));
        float x = 300;
        for (const Effect* dot : dots) {
            x += 4;
            EXPECT_FLOAT_EQ(dot->x, x);
            EXPECT_FLOAT_EQ(dot->y, c.y);
            EXPECT_EQ(dot->life, c.dotLife);
            EXPECT_EQ(dot->layer, c.layer);
        }
        EXPECT_FLOAT_EQ(rules.ball->mTrailDistance, 8 * c.vx - 4 * static_cast<float>(dots.size()));
        // Sparkles on the dot outlive it by 25; the drifting ones go back along the path.
        int still = 0;
        for (const Effect* sparkle : rules.Effects(EffectType::Spark)) {
            EXPECT_EQ(sparkle->layer, c.layer);
            EXPECT_LE(std::abs(sparkle->y - c.y), 4.0f);
            if (sparkle->vx == 0 && sparkle->vy == 0 && sparkle->life == c.dotLife + 25) {
                ++still;
            } else {
                EXPECT_LE(sparkle->vx, 0.0f);
                EXPECT_GE(sparkle->life, 80);
                EXPECT_LE(sparkle->life, 159);
            }
        }
        EXPECT_GE(still, static_cast<int>(dots.size()));
    }
}

TEST(LogicMgrBalls, ShotPowerSparklesLiveAThird)
{
    BallRules rules;
    rules.ball->mBounceMode = BounceModeSuper;
    rules.Step(20);
    const std::vector<const Effect*> sparkles = rules.Effects(EffectType::Spark);
    ASSERT_FALSE(sparkles.empty());
    for (const Effect* sparkle : sparkles) {
        EXPECT_GE(sparkle->life, 80 / 3);
        EXPECT_LE(sparkle->life, 159 / 3);
    }
}

TEST(LogicMgrBalls, FeverSmokeAheadOfEachDot)
{
    BallRules rules(true, 4, 0);
    RulesTestSeam::FlowOf(*rules.logic).mFever = true;
    rules.Step();
    const std::vector<const Effect*> smoke = rules.Effects(EffectType::FireSmoke);
    ASSERT_EQ(smoke.size(), 8u);
    for (const Effect* puff : smoke) {
        EXPECT_EQ(puff->layer, 1);
        EXPECT_EQ(puff->life, 20);
        // the dot at the ball (304) plus three steps of velocity, jittered -6..5
        EXPECT_GE(puff->x, 304 + 12 - 6);
        EXPECT_LE(puff->x, 304 + 12 + 5);
        EXPECT_LE(std::abs(puff->vx), 1.5f);
        EXPECT_LE(std::abs(puff->vy), 1.5f);
    }
}

TEST(LogicMgrBalls, FireballEmbersByAccelerationAndSpeed)
{
    const struct {
        bool accelerated;
        float vx;
        EffectType type;
        std::size_t count; // in 60 sub-steps
    } cases[] = {
        {true, 0.5f, EffectType::Flame, 60},
        {false, 0.5f, EffectType::FireEmber, 2}, // every 30 below a squared speed of 1
        {false, 1.5f, EffectType::FireEmber, 5}, // every 12 below 4
        {false, 3.0f, EffectType::FireEmber, 10}, // every 6
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vx);
        BallRules rules(c.accelerated, c.vx, 0);
        rules.ball->mFireball = true;
        RulesTestSeam::FlowOf(*rules.logic).mFever = true; // a fireball gets no trail
        rules.Step(60);
        const std::vector<const Effect*> embers = rules.Effects(c.type);
        ASSERT_EQ(embers.size(), c.count);
        EXPECT_EQ(rules.board->effects.CountEffects(), static_cast<int>(c.count));
        for (const Effect* ember : embers) {
            if (c.accelerated) {
                EXPECT_EQ(ember->life, 60);
                EXPECT_GE(ember->param, 0);
                EXPECT_LT(ember->param, 360);
            } else {
                EXPECT_EQ(ember->life, 100);
                EXPECT_FLOAT_EQ(ember->gravity, DefaultBallGravity / 2);
                EXPECT_FLOAT_EQ(ember->angle, std::atan2(0.0f, c.vx) + 3.14159265f / 2);
            }
        }
    }
}

TEST(LogicMgrBalls, SlideStreakCadenceBySlideCount)
{
    const struct {
        int slideHits;
        int slideStrength;
        bool hitThisStep;
        float vx;
        std::size_t streaks; // in sub-steps 1 to 12
    } cases[] = {
        {1, 10, true, 2, 0},
        {2, 10, true, 2, 4}, // every 3
        {5, 10, true, 2, 6}, // every 2
        {8, 10, true, 2, 12}, // every one
        {13, 10, true, 2, 12},
        {8, 0, true, 2, 0},     // no slide window
        {8, 10, false, 2, 0},   // touched nothing in the step
        {8, 10, true, 1.5f, 0}, // too slow (2.25 squared)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slideHits);
        BallRules rules(true, c.vx, 0);
        rules.ball->mSlideHits = c.slideHits;
        rules.ball->mSlideStrength = c.slideStrength;
        rules.ball->mHitThisStep = c.hitThisStep;
        rules.ball->mContactNormal = {0, -1};
        rules.Step(12);
        const std::vector<const Effect*> streaks = rules.Effects(EffectType::Streak);
        ASSERT_EQ(streaks.size(), c.streaks);
        EXPECT_TRUE(rules.Effects(EffectType::TrailGlow).empty());
        for (const Effect* streak : streaks) {
            EXPECT_EQ(streak->life, 25);
            EXPECT_FLOAT_EQ(streak->gravity, DefaultBallGravity / 4);
            // thrown back against the ball's motion, off the surface below it
            EXPECT_LT(streak->vx, 0.0f);
            EXPECT_LE(streak->vx * streak->vx + streak->vy * streak->vy, 3.0f);
            EXPECT_GT(streak->y, 300.0f);
        }
    }
}

TEST(LogicMgrBalls, HeldBallGetsNothingAndTheRimPeakFollowsTheFirstTouch)
{
    BallRules rules(true, 4, 0);
    RulesTestSeam::FlowOf(*rules.logic).mFever = true;
    rules.ball->mFireball = true;
    rules.ball->mHoldSteps = 50;
    rules.ball->mRimFirstTick = 3;
    rules.Step(10);
    EXPECT_EQ(rules.board->effects.CountEffects(), 0);
    EXPECT_EQ(rules.logic->GetShot().mBallTrack.size(), 10u) << "still recorded";
    EXPECT_EQ(rules.ball->mRimPeakY, Ball::NoRimPeak);

    rules.ball->mHoldSteps = 0;
    rules.ball->SetVelocity(0, -1.5f);
    rules.Step(2);
    EXPECT_EQ(rules.ball->mRimPeakY, 297) << "after its first rim touch, before any counted one";
    EXPECT_FALSE(rules.Effects(EffectType::Flame).empty());
}

} // namespace
} // namespace Kova
