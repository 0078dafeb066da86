// The ball's own step (gravity, speed cap, stuck test, holding, the hat), its
// collision rules, the ball-ball and circle tests, the loop sounds, its
// settings and its stream form at every version gate. Sweeps against lines,
// polygons and pegs are in BallSceneTest.

#include "game/physics/Ball.h"

#include "framework/resources/DataSync.h"
#include "game/content/ResourceIds.h"
#include "game/content/Edition.h"
#include "game/match/SoundMgrWorldSounds.h"
#include "game/physics/Hole.h"
#include "game/physics/LevelFile.h"
#include "game/physics/Line.h"
#include "game/physics/Poly.h"
#include "game/physics/World.h"
#include "game/presentation/SoundMgr.h"
#include "tests/game/presentation/PresentationTestSupport.h"
#include "tests/support/SilentSoundManager.h"
#include "tests/support/SyncBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Kova {
namespace {

std::vector<std::pair<PhysObj*, PhysObj*>> gReports;

struct RecordContacts final : ContactListener {
    void OnContact(PhysObj& a, PhysObj& b) override { gReports.emplace_back(&a, &b); }
} gRecorder;

class BallTest : public ::testing::Test {
protected:
    void SetUp() override { gReports.clear(); }
};

RefPtr<Ball> MovingBall(float x, float y, float vx = 0, float vy = 0)
{
    RefPtr<Ball> ball(new Ball(false));
    ball->Teleport(x, y);
    ball->SetVelocity(vx, vy);
    return ball;
}

RefPtr<Ball> Peg(float x, float y, float radius = 10)
{
    RefPtr<Ball> peg(new Ball(true));
    peg->SetRadius(radius);
    peg->SetPos(x, y);
    return peg;
}

// One step as the board runs it for a ball with no candidates.
void Step(Ball& ball)
{
    ball.Update();
    if (!ball.mAdvanced)
        ball.MoveByVelocity();
}

TEST_F(BallTest, NewBallsAreCirclesOfTheStandardRadius)
{
    RefPtr<Ball> ball(new Ball(false));
    RefPtr<Ball> peg(new Ball(true));
    EXPECT_EQ(ball->mShapeKind, ShapeKindMovingBall);
    EXPECT_EQ(ball->GetType(), PhysObjTypeMovingBall);
    EXPECT_EQ(peg->mShapeKind, ShapeKindStaticCircle);
    EXPECT_EQ(peg->GetType(), PhysObjTypeStaticBall);
    EXPECT_EQ(ball->mBallId, ball->mSerial);
    EXPECT_FLOAT_EQ(ball->mRadius, StandardBallRadius);

    ball->SetPos(10, 20);
    EXPECT_FLOAT_EQ(ball->mLeft, 4);
    EXPECT_FLOAT_EQ(ball->mBottom, 26);
    ball->OffsetBy(1, -1);
    EXPECT_EQ(ball->mPos, (Vector2{11, 19}));
    EXPECT_FLOAT_EQ(ball->mRight, 17);
    ball->SetRadius(8);
    EXPECT_FLOAT_EQ(ball->mTop, 11);
    EXPECT_FLOAT_EQ(ball->GetCenterX(), 11);
    EXPECT_FLOAT_EQ(ball->GetCenterY(), 19);
}

TEST_F(BallTest, FreeFallGainsGravityEachStepAndIsCutToExactlyFifteen)
{
    RefPtr<Ball> ball = MovingBall(100, 0);
    Step(*ball);
    EXPECT_FLOAT_EQ(ball->mVel.y, 0.05f);
    EXPECT_FLOAT_EQ(ball->mPos.y, 0.05f);
    for (int i = 0; i < 400; ++i)
        Step(*ball);
    EXPECT_EQ(ball->mVel.y, 15.0f) << "exactly";
    EXPECT_EQ(ball->mVel.x, 0.0f);

    // A slanted speed keeps its direction.
    RefPtr<Ball> slanted = MovingBall(0, 0, 12, 12);
    slanted->Update();
    EXPECT_NEAR(std::hypot(slanted->mVel.x, slanted->mVel.y), 15, 1e-5);
    EXPECT_NEAR(slanted->mVel.x / slanted->mVel.y, 12 / 12.05, 1e-6);
}

TEST_F(BallTest, TheBoundsCoverTheWholePathOfTheStep)
{
    RefPtr<Ball> ball = MovingBall(100, 100, -3, 0);
    ball->mGravity = 0;
    ball->Update();
    EXPECT_FLOAT_EQ(ball->mLeft, 91);
    EXPECT_FLOAT_EQ(ball->mRight, 106);
    EXPECT_FLOAT_EQ(ball->mTop, 94);
    EXPECT_FLOAT_EQ(ball->mBottom, 106);
    EXPECT_FALSE(ball->mAdvanced);
    EXPECT_EQ(ball->mDrawPos, ball->mPos);
}

TEST_F(BallTest, ARestingBallReachesTheStuckLimitInFiftySteps)
{
    RefPtr<Ball> ball = MovingBall(50, 50);
    ball->mGravity = 0;
    for (int i = 0; i < 49; ++i)
        Step(*ball);
    EXPECT_EQ(ball->mStuckCounter, 49);
    Step(*ball);
    EXPECT_EQ(ball->mStuckCounter, Ball::StuckLimit);
    EXPECT_EQ(ball->mStuckSamples[4], (Vector2{50, 50}));
}

// Before the steps whose count is a multiple of 10 (the tests) the ball is
// put where `placeAtTest` says; gives the counter after each test.
std::vector<int> CountersAtTests(Ball& ball, int tests, const std::function<float(int)>& placeAtTest)
{
    std::vector<int> counters;
    for (int test = 0; static_cast<int>(counters.size()) < tests;) {
        if ((ball.mStuckCounter + 1) % 10 == 0)
            ball.SetPos(placeAtTest(test++), 0);
        const bool isTest = (ball.mStuckCounter + 1) % 10 == 0;
        Step(ball);
        if (isTest)
            counters.push_back(ball.mStuckCounter);
    }
    return counters;
}

TEST_F(BallTest, TheStuckTestResetsAtTwoUnitsAndCreepingCostsFiveEveryOtherTest)
{
    // Creeping: alternately 0 and 0.5 units from the first sample.
    RefPtr<Ball> creeping = MovingBall(0, 0);
    creeping->mGravity = 0;
    const std::vector<int> creep =
        CountersAtTests(*creeping, 10, [](int test) { return test % 2 == 1 ? 0.5f : 0.0f; });
    EXPECT_EQ(creep, (std::vector<int>{10, 15, 20, 25, 30, 35, 40, 45, 50, 55}));

    // Resting until the fourth test, which finds the ball 2 units away.
    RefPtr<Ball> moved = MovingBall(0, 0);
    moved->mGravity = 0;
    const std::vector<int> jump = CountersAtTests(*moved, 5, [](int test) { return test >= 3 ? 2.0f : 0.0f; });
    EXPECT_EQ(jump, (std::vector<int>{10, 20, 30, 0, 10}));

    // Just under 2 units and just under 0.2 units.
    RefPtr<Ball> nearly = MovingBall(0, 0);
    nearly->mGravity = 0;
    const std::vector<int> under =
        CountersAtTests(*nearly, 4, [](int test) { return test == 1 ? 1.99f : test == 3 ? 0.19f : 0.0f; });
    EXPECT_EQ(under, (std::vector<int>{10, 15, 20, 30}));
}

TEST_F(BallTest, TouchingAStopResetObjectClearsTheStuckCounter)
{
    RefPtr<Ball> ball = MovingBall(100, 89, 0, 1);
    ball->mStuckCounter = 40;
    RefPtr<Ball> peg = Peg(100, 100, 5);
    peg->mBallStopReset = true;
    std::vector<PhysObj*> candidates{peg.Get()};
    EXPECT_TRUE(Ball::SweepBall(*ball, candidates, nullptr, &gRecorder));
    EXPECT_EQ(ball->mStuckCounter, 0);
}

TEST_F(BallTest, AHeldBallReappearsAtTheHolderOnTheThirdStepWithThatStepsGravity)
{
    RefPtr<Ball> ball = MovingBall(10, 10, 1, 2);
    ball->mStuckCounter = 30;
    RefPtr<Line> holder(new Line(300, 40, 310, 40));
    ball->HoldIn(holder.Get(), 3);
    EXPECT_FALSE(ball->mCollidable);
    EXPECT_FALSE(ball->mVisible);

    for (int step = 1; step <= 2; ++step) {
        Step(*ball);
        EXPECT_FALSE(ball->mVisible) << step;
        EXPECT_TRUE(ball->mAdvanced) << step;
        EXPECT_EQ(ball->mStuckCounter, 0);
        EXPECT_EQ(ball->mVel, (Vector2{1, 2})) << "no gravity while held";
        EXPECT_EQ(ball->mPos, (Vector2{10, 10}));
    }
    ball->Update();
    EXPECT_TRUE(ball->mVisible);
    EXPECT_TRUE(ball->mCollidable);
    EXPECT_EQ(ball->mPos, (Vector2{300, 40})) << "the holder's centre (a line's start)";
    EXPECT_EQ(ball->mPrevPos, ball->mPos);
    EXPECT_FLOAT_EQ(ball->mVel.y, 2.05f);
    EXPECT_FALSE(ball->mHolder);
    EXPECT_EQ(holder->GetRefCount(), 1) << "the holder was let go";

    RefPtr<Ball> atOnce = MovingBall(0, 0);
    atOnce->HoldIn(holder.Get(), 0);
    EXPECT_EQ(atOnce->mPos, (Vector2{300, 40}));
    EXPECT_TRUE(atOnce->mVisible);
}

TEST_F(BallTest, StaticCirclesStepOnlyTheirPath)
{
    RefPtr<Ball> peg = Peg(100, 100);
    peg->Update();
    EXPECT_TRUE(peg->mAdvanced);
    EXPECT_EQ(peg->mPos, (Vector2{100, 100}));
    EXPECT_EQ(peg->mVel, (Vector2{}));
    EXPECT_EQ(peg->mStuckCounter, 0);
}

TEST_F(BallTest, AHatSwoopsInFromTheFarSideAndItsBallWaitsTenStepsForUnlitPegs)
{
    RefPtr<Ball> ball = MovingBall(100, 300);
    ball->AttachHelperBall(true);
    ASSERT_TRUE(ball->mHat);
    Ball& hat = *ball->mHat;
    EXPECT_TRUE(ball->mWearsHat);
    EXPECT_TRUE(hat.mIsHat);
    EXPECT_TRUE(hat.mFireball);
    EXPECT_FALSE(hat.mCollidable);
    EXPECT_FLOAT_EQ(hat.mRadius, Ball::HatBallRadius);
    EXPECT_EQ(ball->mHatTarget, (Vector2{300, 100}));

    ball->mGravity = 0;
    ball->Update();
    // min(100, 302) = 100, then a quarter of the way to the ball.
    EXPECT_EQ(ball->mHatTarget, (Vector2{250, 150}));
    EXPECT_EQ(hat.mPos, (Vector2{250, 129}));

    RefPtr<Ball> right = MovingBall(400, 300);
    right->AttachHelperBall(false);
    EXPECT_TRUE(right->mWearsHat);
    EXPECT_FALSE(right->mHat);

    RefPtr<Ball> unlit = Peg(0, 0);
    unlit->SetHasPegInfo(true);
    RefPtr<Ball> lit = Peg(0, 0);
    lit->SetHasPegInfo(true);
    lit->mPegInfo->SetHitState(true);
    RefPtr<Ball> plain = Peg(0, 0);
    for (int step = 1; step <= 10; ++step) {
        hat.Update();
        EXPECT_FALSE(hat.CanCollideWith(*unlit)) << step;
    }
    EXPECT_EQ(hat.mMoverTime, 10);
    hat.Update();
    EXPECT_TRUE(hat.CanCollideWith(*unlit));
    EXPECT_FALSE(hat.CanCollideWith(*lit));
    EXPECT_FALSE(hat.CanCollideWith(*plain));
    unlit->mCollidable = false;
    EXPECT_FALSE(hat.CanCollideWith(*unlit));
}

TEST_F(BallTest, WhoCollidesWithWhom)
{
    RefPtr<Ball> ball = MovingBall(0, 0);
    RefPtr<Ball> other = MovingBall(0, 0);
    RefPtr<Ball> peg = Peg(0, 0);
    RefPtr<Ball> peg2 = Peg(0, 0);
    RefPtr<Line> line(new Line(0, 0, 10, 0));
    EXPECT_TRUE(ball->CanCollideWith(*peg));
    EXPECT_TRUE(ball->CanCollideWith(*line));
    EXPECT_TRUE(peg->CanCollideWith(*ball));
    EXPECT_FALSE(peg->CanCollideWith(*peg2)) << "circles meet moving balls only";
    EXPECT_FALSE(peg->CanCollideWith(*line));
    other->mCollidable = false;
    EXPECT_FALSE(ball->CanCollideWith(*other));
    EXPECT_FALSE(peg->CanCollideWith(*other));
    ball->mCollidable = false;
    EXPECT_FALSE(ball->CanCollideWith(*peg));
    peg->mCollidable = false;
    EXPECT_FALSE(peg->CanCollideWith(*MovingBall(0, 0)));
}

TEST_F(BallTest, TwoMovingBallsMeetAtTheRadiusSumLessASkin)
{
    RefPtr<Ball> a = MovingBall(0, 0, 1, 0);
    RefPtr<Ball> b = MovingBall(12.0f - 0.01f, 0, -1, 0);
    ASSERT_TRUE(Ball::CollideBalls(*a, *b, &gRecorder));
    // n = (-1, 0), s = 2, j = 3.8: each gets half along n.
    EXPECT_NEAR(a->mVel.x, -0.9f, 1e-6);
    EXPECT_NEAR(b->mVel.x, 0.9f, 1e-6);
    EXPECT_NEAR(a->mImpactSpeed, 3.8f, 1e-6);
    EXPECT_NEAR(b->mImpactSpeed, 3.8f, 1e-6);
    EXPECT_NEAR(a->mPos.x, -0.005f, 1e-5) << "the overlap is shared";
    EXPECT_NEAR(b->mPos.x, 11.995f, 1e-5);
    ASSERT_EQ(gReports.size(), 1u);
    EXPECT_EQ(gReports[0], (std::pair<PhysObj*, PhysObj*>{b.Get(), a.Get()}));

    RefPtr<Ball> c = MovingBall(0, 0, 1, 0);
    RefPtr<Ball> d = MovingBall(12.0f, 0, -1, 0);
    EXPECT_FALSE(Ball::CollideBalls(*c, *d, &gRecorder)) << "0.01 further apart";
    EXPECT_EQ(c->mVel.x, 1);

    // Separating balls are pushed together all the same.
    RefPtr<Ball> e = MovingBall(0, 0, -1, 0);
    RefPtr<Ball> f = MovingBall(10, 0, 1, 0);
    ASSERT_TRUE(Ball::CollideBalls(*e, *f, &gRecorder));
    EXPECT_NEAR(e->mVel.x, 0.9f, 1e-6);
}

TEST_F(BallTest, ABallMeetingAStaticBallGetsTheCircleResponse)
{
    RefPtr<Ball> peg = Peg(0, 11.5f, 6);
    RefPtr<Ball> ball = MovingBall(0, 0, 0, 2);
    ASSERT_TRUE(Ball::CollideBalls(*peg, *ball, &gRecorder));
    EXPECT_NEAR(ball->mVel.y, -1.6f, 1e-6);
    EXPECT_EQ(ball->mContactNormal, (Vector2{-0.0f, -1}));
    ASSERT_EQ(gReports.size(), 1u);
    EXPECT_EQ(gReports[0].first, ball.Get());

    RefPtr<Ball> peg2 = Peg(0, 0, 6);
    EXPECT_TRUE(Ball::CollideBalls(*peg, *peg2, &gRecorder)) << "resolved, and nothing happens";
    EXPECT_EQ(peg2->mPos, (Vector2{0, 0}));
}

TEST_F(BallTest, TheCircleSweepFindsTheFirstTouchWithinTheLimit)
{
    struct Case {
        const char* name;
        Vector2 p;
        Vector2 v;
        float limit;
        bool hit;
        float time;
        Vector2 contact;
    };
    // Ball radius 6 against a circle of radius 5 at (0, 0): they touch at 10.99.
    const Case cases[] = {
        {"approaching", {0, -15}, {0, 8}, 1, true, (15 - 10.99f) / 8, {0, -10.99f}},
        {"too far for the step", {0, -20}, {0, 8}, 1, false, 1, {}},
        {"beyond the limit", {0, -15}, {0, 8}, 0.5f, false, 0.5f, {}},
        {"overlapping", {0, -10}, {0, 0}, 1, true, 0, {0, -10}},
        {"leaving", {0, -11}, {0, -1}, 1, false, 1, {}},
        {"passing by", {11, -15}, {0, 8}, 1, false, 1, {}},
        {"at rest", {0, -11}, {0, 0}, 1, false, 1, {}},
    };
    for (const Case& c : cases) {
        float time = c.limit;
        Vector2 contact{-1, -1};
        EXPECT_EQ(Ball::SweepCircle(c.p, c.v, 6, {0, 0}, 5, time, contact), c.hit) << c.name;
        EXPECT_NEAR(time, c.time, 1e-5) << c.name;
        if (c.hit) {
            EXPECT_NEAR(contact.x, c.contact.x, 1e-4) << c.name;
            EXPECT_NEAR(contact.y, c.contact.y, 1e-4) << c.name;
        }
    }
}

TEST_F(BallTest, WouldHitObjectAsksPolygonsAndCirclesOnly)
{
    RefPtr<Ball> ball = MovingBall(0, -20, 0, 5);
    RefPtr<Ball> peg = Peg(0, 0, 5);
    EXPECT_FALSE(ball->WouldHitObject(*peg, 1, 0)) << "touches at 10.99, 20 away, 5 a step";
    EXPECT_TRUE(ball->WouldHitObject(*peg, 1, 5));
    EXPECT_FALSE(ball->WouldHitObject(*peg, 0.1f, 5));
    RefPtr<Line> line(new Line(-50, -15, 50, -15));
    EXPECT_FALSE(ball->WouldHitObject(*line, 1, 0)) << "lines are not asked";
}

TEST_F(BallTest, AReachTestAlongAWallAnswersTheSameWhateverSweepRanBefore)
{
    // Moving exactly down, a hair outside the box's left edge: the reach test
    // is a first pass of its own, in which the wall stops the slide.
    RefPtr<Poly> box = Poly::PolyFromRect(100, 0, 50, 200);
    RefPtr<Ball> probe = MovingBall(94.005f, 50, 0, 5);

    // A sweep whose slide along a wall was stopped, then one that met nothing.
    RefPtr<Line> wall(new Line(300, 0, 300, 200));
    RefPtr<Ball> slider = MovingBall(294.005f, 50, 0, 5);
    std::vector<PhysObj*> walls{wall.Get()};
    ASSERT_TRUE(Ball::SweepBall(*slider, walls));
    const bool afterStoppedSlide = probe->WouldHitObject(*box, 1, 0);
    RefPtr<Ball> alone = MovingBall(500, 50, 0, 5);
    std::vector<PhysObj*> nothing;
    ASSERT_FALSE(Ball::SweepBall(*alone, nothing));
    const bool afterFreeFall = probe->WouldHitObject(*box, 1, 0);

    EXPECT_TRUE(afterStoppedSlide);
    EXPECT_TRUE(afterFreeFall);
}

using LoopInstance = Kova::Test::RecordingSoundInstance;

// Hands out instances that remember how they were played.
class LoopSounds : public Kova::Test::SilentSoundManager {
public:
    std::vector<std::unique_ptr<LoopInstance>> instances;
    SoundInstance* GetSoundInstance(unsigned int id) override
    {
        instances.push_back(std::make_unique<LoopInstance>());
        instances.back()->soundId = static_cast<int>(id);
        return instances.back().get();
    }
};

class LoopApp : public Kova::Test::PresentationApp {
public:
    LoopSounds sounds;
    SoundManager* GetSoundManager() override { return &sounds; }
};

class BallLoopTest : public BallTest {
protected:
    BallLoopTest()
    {
        Res::SOUND_FIREBALLLOOP = 31;
        Res::SOUND_LIGHTNING_LOOP = 32;
    }
    ~BallLoopTest() override
    {
        Res::SOUND_FIREBALLLOOP = 0;
        Res::SOUND_LIGHTNING_LOOP = 0;
    }

    Kova::Test::PresentationEnvironment environment;
    LoopApp app;
};

TEST_F(BallLoopTest, AFireballLoopsItsSoundOnceAndFadesItThroughItsWorldsQueue)
{
    SoundMgr queue;
    World world;
    world.SetSounds(std::make_unique<SoundMgrWorldSounds>(queue));
    RefPtr<Ball> ball = MovingBall(0, 0);
    world.AddObject(ball.Get());
    ball->MakeFireball();
    EXPECT_TRUE(ball->mFireball);
    EXPECT_FLOAT_EQ(ball->mRadius, Ball::FireballRadius);
    EXPECT_FLOAT_EQ(ball->mRight, Ball::FireballRadius);
    ASSERT_EQ(app.sounds.instances.size(), 1u);
    LoopInstance& loop = *app.sounds.instances[0];
    EXPECT_EQ(loop.soundId, 31);
    EXPECT_TRUE(loop.playing);
    EXPECT_TRUE(loop.looping);
    ball->StartFireballLoop();
    EXPECT_EQ(app.sounds.instances.size(), 1u) << "made once";

    loop.volume = 1;
    ball->StopFireballLoop();
    EXPECT_EQ(ball->mFireballLoop, nullptr);
    EXPECT_TRUE(loop.playing) << "fading, not cut";
    queue.Update();
    EXPECT_NEAR(loop.volume, 0.95, 1e-9);

    // A ball that leaves the world fades its loops out as it goes.
    ball->SetSpecialState(true, 0);
    ASSERT_EQ(app.sounds.instances.size(), 2u);
    LoopInstance& lightning = *app.sounds.instances[1];
    lightning.volume = 1;
    world.RemoveObject(ball.Get());
    EXPECT_EQ(ball->mLightningLoop, nullptr);
    EXPECT_TRUE(lightning.playing);
    queue.Update();
    EXPECT_NEAR(lightning.volume, 0.95, 1e-9);
}

TEST_F(BallLoopTest, ALightningLoopStartsAfterItsDelayAndStopsWithTheState)
{
    RefPtr<Ball> ball = MovingBall(0, 0);
    ball->SetSpecialState(true, 3);
    ball->Update();
    ball->Update();
    EXPECT_TRUE(app.sounds.instances.empty());
    ball->Update();
    ASSERT_EQ(app.sounds.instances.size(), 1u);
    LoopInstance& loop = *app.sounds.instances[0];
    EXPECT_EQ(loop.soundId, 32);
    EXPECT_TRUE(loop.playing);
    EXPECT_TRUE(ball->mSparks != nullptr);

    ball->SetSpecialState(false, 0);
    EXPECT_TRUE(loop.released) << "no board queue: stopped at once";
    EXPECT_EQ(ball->mLightningLoop, nullptr);
    for (int i = 0; i < 100 && ball->mSparks; ++i)
        ball->Update();
    EXPECT_FALSE(ball->mSparks) << "freed once the last spark is gone";
}

TEST_F(BallLoopTest, SimulatedBallsStaySilentAndABallStopsItsLoopsWhenItGoes)
{
    RefPtr<Ball> quiet = MovingBall(0, 0);
    quiet->mSoundsOn = false;
    quiet->MakeFireball();
    quiet->SetSpecialState(true, 0);
    EXPECT_TRUE(app.sounds.instances.empty());

    RefPtr<Ball> ball = MovingBall(0, 0);
    ball->MakeFireball();
    ball->SetSpecialState(true, 0);
    ASSERT_EQ(app.sounds.instances.size(), 2u);
    ball = nullptr;
    EXPECT_TRUE(app.sounds.instances[0]->released);
    EXPECT_TRUE(app.sounds.instances[1]->released);
}

TEST_F(BallTest, TheRadiusSettingIsHeldToTwoToTwoHundredAndMovingBallsTakeNoPath)
{
    RefPtr<Ball> ball = MovingBall(50, 50);
    struct Case {
        double value;
        float stored;
    };
    for (const Case c : {Case{1, 2}, Case{250, 200}, Case{7.5, 7.5f}}) {
        EXPECT_TRUE(EditValObj::SetProperty(ball.Get(), "ball_radius", EditValue::FromNumber(c.value)));
        EXPECT_FLOAT_EQ(ball->mRadius, c.stored);
        EXPECT_FLOAT_EQ(ball->mRight, 50 + c.stored) << "bounds follow";
    }
    EditValue value;
    EXPECT_TRUE(EditValObj::GetProperty(ball.Get(), "ball_radius", value));
    EXPECT_EQ(value.GetNumber(), 7.5);
    EXPECT_TRUE(EditValObj::SetProperty(ball.Get(), "physobj_bouncy", EditValue::FromNumber(0.5)));
    EXPECT_FALSE(EditValObj::SetProperty(ball.Get(), "mover_type", EditValue::FromNumber(1)));
    EXPECT_FALSE(ball->mMover);
    EXPECT_FALSE(EditValObj::SetProperty(ball.Get(), "poly_width", EditValue::FromNumber(1)));

    RefPtr<Ball> peg = Peg(50, 50);
    EXPECT_TRUE(EditValObj::SetProperty(peg.Get(), "mover_type", EditValue::FromNumber(1)));
    EXPECT_TRUE(peg->mMover);
}

std::vector<std::uint8_t> Write(Ball& ball, int version)
{
    return Kova::Test::WriteBytes(version, [&](DataSync& sync) { ball.Sync(sync); });
}

RefPtr<Ball> Read(const std::vector<std::uint8_t>& bytes, int version, RefPtr<Ball> into = nullptr)
{
    if (!into)
        into = new Ball(false);
    EXPECT_TRUE(Kova::Test::ReadBytes(bytes, version, [&](DataSync& sync) { into->Sync(sync); }))
        << "every byte read";
    return into;
}

// A moving ball with every streamed field away from its default.
RefPtr<Ball> BusyBall()
{
    RefPtr<Ball> ball = MovingBall(123.5f, 45.25f, 1.5f, -2.5f);
    ball->SetRadius(7);
    ball->mPrevPos = {120, 44};
    ball->mDrawPos = {121, 44.5f};
    ball->mStuckCounter = 27;
    for (int i = 0; i < 5; ++i)
        ball->mStuckSamples[i] = {static_cast<float>(i), static_cast<float>(-i)};
    ball->mStepsSinceCircle = 12;
    ball->mStepsSinceRoll = 34;
    ball->mSpooky = true;
    ball->mSoundsOn = false;
    ball->mHoldSteps = 5;
    ball->mHolder = new Line(1, 2, 3, 4);
    ball->mStuckNudged = true;
    ball->mHasHit = true;
    ball->mSlideStrength = 8;
    ball->mLastBrickHitTick = 777;
    ball->mSlideHits = 3;
    ball->mHitThisStep = true;
    ball->mTouchedFlipper = true;
    ball->mBurnedCover = true;
    ball->mBallId = 4242;
    ball->mSpookyReturned = true;
    ball->mIsHat = true;
    ball->mRimFirstTick = 900;
    ball->mRimCount = 2;
    ball->mRimPeakY = 333;
    ball->mTouchedBumperHole = true;
    ball->AttachHelperBall(true);
    ball->mBounceMode = BounceModeUltra;
    ball->mWallFirstTick = 55;
    ball->mWallCount = 6;
    return ball;
}

TEST_F(BallTest, StreamsRoundTripByteExactlyAtEveryVersionGate)
{
    // Each version adds fields; the ones just below each gate lack them.
    const int versions[] = {11, 12, 13, 23, 24, 29, 30, 62, 63, 66, 67, 74, 75, 81, 82};
    std::size_t previous = 0;
    for (const int v : versions) {
        RefPtr<Ball> ball = BusyBall();
        const std::vector<std::uint8_t> bytes = Write(*ball, v);
        EXPECT_GE(bytes.size(), previous) << v;
        previous = bytes.size();
        RefPtr<Ball> copy = Read(bytes, v);
        EXPECT_EQ(Write(*copy, v), bytes) << v;

        EXPECT_EQ(copy->mPos, ball->mPos) << v;
        EXPECT_EQ(copy->mVel, ball->mVel) << v;
        EXPECT_FLOAT_EQ(copy->mRadius, 7) << v;
        EXPECT_FLOAT_EQ(copy->mLeft, 116.5f) << v;
        EXPECT_EQ(copy->mHatTarget, copy->mPos) << v;
        EXPECT_EQ(copy->mStepsSinceCircle, 12) << v;
        EXPECT_EQ(copy->mHoldSteps, 5) << v;
        ASSERT_TRUE(copy->mHolder) << v;
        EXPECT_EQ(copy->mHolder->GetType(), PhysObjTypeLine) << v;
        EXPECT_EQ(copy->mStuckSamples[1], v >= 12 ? (Vector2{1, -1}) : Vector2{}) << v;
        EXPECT_EQ(copy->mSlideStrength, v >= 13 ? 8 : 0) << v;
        EXPECT_EQ(copy->mLastBrickHitTick, v >= 13 ? 777 : Ball::NoBrickHitTick) << v;
        EXPECT_EQ(copy->mHitThisStep, v >= 13) << v;
        EXPECT_EQ(copy->mBallId == 4242, v >= 24) << v;
        EXPECT_EQ(copy->mWearsHat, v >= 30) << v;
        EXPECT_EQ(static_cast<bool>(copy->mHat), v >= 30) << v;
        EXPECT_EQ(copy->mRimCount, v >= 30 ? 2 : 0) << v;
        EXPECT_EQ(copy->mRimPeakY, v >= 63 ? 333 : Ball::NoRimPeak) << v;
        EXPECT_EQ(copy->mBounceMode, v >= 67 ? BounceModeUltra : BounceModeNormal) << v;
        EXPECT_EQ(copy->mWallCount, v >= 75 ? 6 : 0) << v;
        EXPECT_EQ(copy->mStepsSinceRoll, v >= 82 ? 34 : Ball::NeverSteps) << v;
    }
}

TEST_F(BallTest, AStaticBallStopsAfterItsRadiusWithNoPresenceBits)
{
    RefPtr<Ball> peg = Peg(40, 60, 10);
    // Values that only a moving ball stores.
    peg->mStepsSinceCircle = 3;
    peg->mStepsSinceRoll = 4;
    peg->mHoldSteps = 2;
    peg->mHolder = new Line;
    peg->mVel = {1, 1};
    const std::vector<std::uint8_t> bytes = Write(*peg, StreamVersion);
    const std::vector<std::uint8_t> expected{0xE0, 0x00, 0x00, 0x40, 0x13, 0x00, 0, 0, 0x20, 0x42, 0, 0, 0x70, 0x42,
                                             0, 0, 0x20, 0x41};
    EXPECT_EQ(bytes, expected) << "static, no path, sounds on; nothing present";

    RefPtr<Ball> copy = Read(bytes, StreamVersion, new Ball(false));
    EXPECT_TRUE(copy->mStatic);
    EXPECT_EQ(copy->mShapeKind, ShapeKindStaticCircle);
    EXPECT_EQ(copy->GetType(), PhysObjTypeStaticBall);
    EXPECT_EQ(copy->mPos, (Vector2{40, 60}));
    EXPECT_FLOAT_EQ(copy->mBottom, 70);
}

TEST_F(BallTest, APathSuppliesThePositionAndAMissingPathThrows)
{
    RefPtr<Ball> peg = Peg(100, 100);
    peg->EnsureMover();
    peg->mMover->mType = 1;
    peg->mMover->mRadius = 30;
    peg->SetMoverTime(17);
    const Vector2 where = peg->mPos;
    const std::vector<std::uint8_t> bytes = Write(*peg, StreamVersion);
    RefPtr<Ball> copy = Read(bytes, StreamVersion, new Ball(true));
    EXPECT_EQ(copy->mPos, where);

    // The same ball without its path claims one it does not have.
    RefPtr<Ball> bare = Peg(0, 0);
    std::vector<std::uint8_t> claim = Write(*bare, StreamVersion);
    claim[4] &= ~0x02;
    claim.erase(claim.begin() + 6, claim.begin() + 14);
    RefPtr<Ball> target(new Ball(true));
    EXPECT_THROW(Kova::Test::ReadBytes(claim, StreamVersion, [&](DataSync& sync) { target->Sync(sync); }),
                 DataReaderException);
}

TEST_F(BallTest, AReadResetsTheStepCountersAndRestartsTheLoops)
{
    RefPtr<Ball> plain = MovingBall(5, 5);
    const std::vector<std::uint8_t> bytes = Write(*plain, StreamVersion);
    RefPtr<Ball> ball = BusyBall();
    ball->mTrackRestored = true;
    ball->mImpactSpeed = 3;
    Read(bytes, StreamVersion, ball);
    EXPECT_EQ(ball->mStepsSinceCircle, Ball::NeverSteps);
    EXPECT_EQ(ball->mStepsSinceRoll, Ball::NeverSteps);
    EXPECT_EQ(ball->mHoldSteps, 0);
    EXPECT_FALSE(ball->mHolder);
    EXPECT_EQ(ball->mLastBrickHitTick, Ball::NoBrickHitTick);
    EXPECT_FALSE(ball->mSpooky);
    EXPECT_FALSE(ball->mTrackRestored);
    EXPECT_EQ(ball->mImpactSpeed, 0);
    EXPECT_FALSE(ball->mWearsHat);
}

// Loops of holders, hats and hole links would never be freed: a stream that
// closes one is refused (written here from a loop made in memory).
TEST_F(BallTest, AStreamWhoseLinksLeadBackIsRefused)
{
    struct Case {
        const char* name;
        std::function<RefPtr<PhysObj>()> makeLoop; // answers the object to write; the caller breaks the loop
        std::function<void(PhysObj&)> breakLoop;
    };
    const Case cases[] = {
        {"a ball that wears itself",
         [] {
             RefPtr<Ball> ball = MovingBall(0, 0);
             ball->mWearsHat = true;
             ball->mHat = ball;
             return RefPtr<PhysObj>(ball);
         },
         [](PhysObj& o) { static_cast<Ball&>(o).mHat = nullptr; }},
        {"a ball held by a hole that links to it",
         [] {
             RefPtr<Ball> ball = MovingBall(0, 0);
             RefPtr<Hole> hole(new Hole);
             hole->mLinked = ball;
             ball->mHolder = hole;
             ball->mHoldSteps = 4;
             return RefPtr<PhysObj>(ball);
         },
         [](PhysObj& o) { static_cast<Ball&>(o).mHolder = nullptr; }},
        {"a hole linked to itself",
         [] {
             RefPtr<Hole> hole(new Hole);
             hole->mLinked = hole;
             return RefPtr<PhysObj>(hole);
         },
         [](PhysObj& o) { static_cast<Hole&>(o).mLinked = nullptr; }},
    };
    for (const Case& c : cases) {
        RefPtr<PhysObj> object = c.makeLoop();
        const std::vector<std::uint8_t> bytes =
            Kova::Test::WriteBytes(StreamVersion, [&](DataSync& sync) { SyncPhysObjRef(sync, object); });
        c.breakLoop(*object);
        RefPtr<PhysObj> read;
        EXPECT_THROW(Kova::Test::ReadBytes(bytes, StreamVersion, [&](DataSync& sync) { SyncPhysObjRef(sync, read); }),
                     DataReaderException)
            << c.name;
    }
    // Leak checking of the test build tells whether the refused graphs were freed.
}

} // namespace
} // namespace Kova
