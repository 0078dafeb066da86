#include "game/physics/CollisionMgr.h"

#include "game/physics/Ball.h"
#include "game/physics/Hole.h"
#include "game/physics/Mover.h"
#include "tests/support/ScriptedWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace Kova;

namespace {

// The serials of the objects a test makes, in the order it makes them; each test starts at 1.
RefPtr<SerialCounter> gSerials(new SerialCounter);

RefPtr<Ball> MakeBall(float x, float y, bool isStatic = false, float radius = StandardBallRadius)
{
    RefPtr<Ball> ball(new Ball(isStatic, gSerials.Get()));
    ball->SetRadius(radius);
    ball->Teleport(x, y);
    return ball;
}

RefPtr<Hole> MakeHole(float x, float y, int width, int height)
{
    RefPtr<Hole> hole(new Hole(gSerials.Get()));
    hole->SetPos(x, y);
    hole->SetSize(width, height);
    return hole;
}

// An object of a given shape kind and box, for the order of the pair set only
// (the narrow phase never sees it).
struct ShapeOnly : PhysObj {
    ShapeOnly(int kind, float left, float top, float right, float bottom) : PhysObj(gSerials.Get())
    {
        mShapeKind = kind;
        mLeft = left;
        mTop = top;
        mRight = right;
        mBottom = bottom;
    }
};

std::vector<std::pair<int, int>> PairSerials(const CollisionMgr& mgr)
{
    std::vector<std::pair<int, int>> serials;
    for (const CollisionPair& pair : mgr.mPairs)
        serials.emplace_back(pair.first->mSerial, pair.second->mSerial);
    return serials;
}

void SortBoth(CollisionMgr& mgr)
{
    mgr.SortAxis(mgr.mXEnds);
    mgr.SortAxis(mgr.mYEnds);
}

class CollisionMgrTest : public testing::Test {
protected:
    void SetUp() override { gSerials->Restart(); }
    CollisionMgr mMgr;
};

TEST_F(CollisionMgrTest, TwoMovingBallsPairOnlyWhenBothCollideWithBalls)
{
    struct Case {
        bool a, b, pairs;
    };
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                         Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.a << c.b);
        // Overlapping when registered ...
        CollisionMgr added;
        RefPtr<Ball> a = MakeBall(100, 100), b = MakeBall(105, 100);
        a->mCollidesWithBalls = c.a;
        b->mCollidesWithBalls = c.b;
        added.AddObject(a.Get());
        added.AddObject(b.Get());
        EXPECT_EQ(added.mPairs.size(), c.pairs ? 1u : 0u);

        // ... or moved into each other between two sorts.
        CollisionMgr crossed;
        RefPtr<Ball> far = MakeBall(300, 100);
        far->mCollidesWithBalls = c.b;
        crossed.AddObject(a.Get());
        crossed.AddObject(far.Get());
        ASSERT_TRUE(crossed.mPairs.empty());
        far->Teleport(105, 100);
        SortBoth(crossed);
        ASSERT_EQ(crossed.mPairs.size(), c.pairs ? 1u : 0u);
        if (c.pairs) {
            // The lower serial goes first.
            EXPECT_EQ(crossed.mPairs.begin()->first, a.Get());
            far->Teleport(300, 100);
            SortBoth(crossed);
            EXPECT_TRUE(crossed.mPairs.empty());
        }
    }
}

TEST_F(CollisionMgrTest, TouchingBoxesPairAndStaticObjectsNever)
{
    // The ball's right edge (106) on the peg's left edge (106).
    RefPtr<Ball> ball = MakeBall(100, 100);
    RefPtr<Ball> peg = MakeBall(112, 100, true);
    RefPtr<Ball> apart = MakeBall(100, 112.5f, true);
    mMgr.AddObject(peg.Get());
    mMgr.AddObject(apart.Get());
    mMgr.AddObject(ball.Get());
    ASSERT_EQ(mMgr.mPairs.size(), 1u);
    EXPECT_EQ(mMgr.mPairs.begin()->first, ball.Get());
    EXPECT_EQ(mMgr.mPairs.begin()->second, peg.Get());

    // Overlapping pegs and a hole over them: nothing pairs, nothing is reported.
    CollisionMgr statics;
    RefPtr<Ball> p1 = MakeBall(200, 200, true), p2 = MakeBall(204, 200, true);
    RefPtr<Hole> hole = MakeHole(200, 200, 100, 20);
    statics.AddObject(p1.Get());
    statics.AddObject(p2.Get());
    statics.AddObject(hole.Get());
    statics.Update();
    EXPECT_TRUE(statics.mPairs.empty());
    EXPECT_TRUE(statics.mContacts.empty());

    // A ball of no size has its own start and end on one value: it never
    // pairs with itself, however often they trade places.
    CollisionMgr single;
    RefPtr<Ball> point = MakeBall(300, 300, false, 0);
    single.AddObject(point.Get());
    for (int i = 0; i < 3; ++i)
        single.Update();
    EXPECT_TRUE(single.mPairs.empty());
    EXPECT_TRUE(single.mContacts.empty());
}

TEST_F(CollisionMgrTest, CrossingOnOneAxisOnlyPairsWhenBothAxesOverlap)
{
    RefPtr<Ball> ball = MakeBall(0, 0);
    RefPtr<Ball> peg = MakeBall(100, 100, true);
    mMgr.AddObject(ball.Get());
    mMgr.AddObject(peg.Get());
    ball->Teleport(100, 0); // x edges cross, y still apart
    SortBoth(mMgr);
    EXPECT_TRUE(mMgr.mPairs.empty());
    ball->Teleport(100, 95); // now the y edges cross too
    SortBoth(mMgr);
    EXPECT_EQ(mMgr.mPairs.size(), 1u);
    ball->Teleport(100, 0);
    SortBoth(mMgr);
    EXPECT_TRUE(mMgr.mPairs.empty());
}

TEST_F(CollisionMgrTest, PairsRunByBallSerialThenShapeKindThenSerial)
{
    const float l = 90, t = 90, r = 110, b = 110;
    RefPtr<PhysObj> poly(new ShapeOnly(ShapeKindPolygon, l, t, r, b)); // serial 1
    RefPtr<Ball> peg2 = MakeBall(100, 100, true);                      // 2
    RefPtr<Ball> ballB = MakeBall(100, 100);                           // 3
    RefPtr<PhysObj> line(new ShapeOnly(ShapeKindLine, l, t, r, b));    // 4
    RefPtr<Hole> hole = MakeHole(100, 100, 20, 20);                     // 5
    RefPtr<Ball> peg6 = MakeBall(101, 100, true);                      // 6
    RefPtr<Ball> ballA = MakeBall(102, 100);                           // 7
    RefPtr<PhysObj> emitterLike(new ShapeOnly(ShapeKindEmitter, l, t, r, b)); // 8
    for (PhysObj* o : {poly.Get(), static_cast<PhysObj*>(peg2.Get()), static_cast<PhysObj*>(ballB.Get()), line.Get(),
                       static_cast<PhysObj*>(hole.Get()), static_cast<PhysObj*>(peg6.Get()),
                       static_cast<PhysObj*>(ballA.Get()), emitterLike.Get()})
        mMgr.AddObject(o);
    const std::vector<std::pair<int, int>> expected = {
        {3, 5}, {3, 7}, {3, 2}, {3, 6}, {3, 4}, {3, 1}, {3, 8}, // ball B: hole, ball, circles, line, polygon, other
        {7, 5}, {7, 2}, {7, 6}, {7, 4}, {7, 1}, {7, 8},         // ball A: its pair with B stays under B
    };
    EXPECT_EQ(PairSerials(mMgr), expected);
}

TEST_F(CollisionMgrTest, EachBallMeetsHolesThenBallsThenOneSweep)
{
    RefPtr<Ball> peg = MakeBall(100, 111, true);
    RefPtr<Hole> hole = MakeHole(100, 100, 100, 20);
    RefPtr<Ball> first = MakeBall(100, 100);
    RefPtr<Ball> second = MakeBall(100, 89); // 11 apart: the balls overlap
    for (PhysObj* o : std::initializer_list<PhysObj*>{peg.Get(), hole.Get(), first.Get(), second.Get()})
        mMgr.AddObject(o);
    mMgr.Update();

    // The first ball is captured by the hole, pushed by the other ball and
    // still swept into the peg; the second ball sits above the hole's area.
    ASSERT_EQ(mMgr.mContacts.size(), 3u);
    EXPECT_EQ(mMgr.mContacts[0].mBall, first.Get());
    EXPECT_EQ(mMgr.mContacts[0].mObject, hole.Get());
    EXPECT_EQ(mMgr.mContacts[1].mBall, first.Get());
    EXPECT_EQ(mMgr.mContacts[1].mObject, second.Get());
    EXPECT_EQ(mMgr.mContacts[2].mBall, first.Get());
    EXPECT_EQ(mMgr.mContacts[2].mObject, peg.Get());
    EXPECT_EQ(hole->mFlashSteps, Hole::FlashLength);
    EXPECT_TRUE(first->mAdvanced);
    EXPECT_TRUE(second->mAdvanced);

    // The next step starts a new list.
    first->Teleport(400, 400);
    second->Teleport(500, 400);
    mMgr.Update();
    EXPECT_TRUE(mMgr.mContacts.empty());
}

// Removes an object from the manager when asked about it, as if a contact
// handler ran in the middle of the walk.
struct RemovingBall : Ball {
    CollisionMgr* mgr = nullptr;
    PhysObj* removeOnAsk = nullptr;
    mutable std::vector<PhysObj*> asked;

    bool CanCollideWith(const PhysObj& other) const override
    {
        asked.push_back(const_cast<PhysObj*>(&other));
        if (&other == removeOnAsk) {
            mgr->RemoveObject(removeOnAsk);
            return false;
        }
        return Ball::CanCollideWith(other);
    }
};

TEST_F(CollisionMgrTest, RemovalUnderTheCursorGoesOnWithTheNextPair)
{
    RefPtr<RemovingBall> ball(new RemovingBall());
    ball->Teleport(100, 100);
    RefPtr<Ball> p1 = MakeBall(100, 105, true), p2 = MakeBall(105, 100, true), p3 = MakeBall(95, 100, true);
    ball->mgr = &mMgr;
    ball->removeOnAsk = p1.Get();
    mMgr.AddObject(ball.Get());
    for (Ball* p : {p1.Get(), p2.Get(), p3.Get()})
        mMgr.AddObject(p);
    mMgr.Update();
    EXPECT_EQ(ball->asked, (std::vector<PhysObj*>{p1.Get(), p2.Get(), p3.Get()}));
    EXPECT_FALSE(mMgr.IsRegistered(*p1));
    EXPECT_EQ(mMgr.mPairs.size(), 2u);
}

TEST_F(CollisionMgrTest, EqualEdgesTogglePairOnAlternateSorts)
{
    RefPtr<Ball> peg = MakeBall(112, 100, true);
    RefPtr<Ball> ball = MakeBall(100, 100); // right edge 106 = peg's left edge
    mMgr.AddObject(peg.Get());
    mMgr.AddObject(ball.Get());
    ASSERT_EQ(mMgr.mPairs.size(), 1u);
    std::string seen;
    for (int i = 0; i < 4; ++i) {
        mMgr.SortAxis(mMgr.mXEnds);
        seen += mMgr.mPairs.empty() ? '-' : 'P';
    }
    EXPECT_EQ(seen, "P-P-");
}

// The rule's insertion sort taken literally, swap by swap.
void ReferenceSort(std::vector<AxisEnd>& list, CollisionPairSet& pairs)
{
    const auto kindsAllow = [](const PhysObj& a, const PhysObj& b) {
        const bool aBall = a.mShapeKind == ShapeKindMovingBall, bBall = b.mShapeKind == ShapeKindMovingBall;
        if (&a == &b)
            return false;
        if (aBall && bBall)
            return static_cast<const Ball&>(a).mCollidesWithBalls && static_cast<const Ball&>(b).mCollidesWithBalls;
        return aBall || bBall;
    };
    for (std::size_t i = 1; i < list.size(); ++i)
        for (std::size_t j = i; j > 0 && *list[j].value <= *list[j - 1].value; --j) {
            const AxisEnd& moving = list[j];
            const AxisEnd& passed = list[j - 1];
            if (moving.isStart != passed.isStart && kindsAllow(*moving.object, *passed.object)) {
                const CollisionPair pair = CollisionMgr::OrderedPair(moving.object, passed.object);
                if (passed.isStart)
                    pairs.erase(pair);
                else if (BoundsOverlap(*moving.object, *passed.object))
                    pairs.insert(pair);
            }
            std::swap(list[j], list[j - 1]);
        }
}

std::vector<std::pair<PhysObj*, bool>> Order(const std::vector<AxisEnd>& list)
{
    std::vector<std::pair<PhysObj*, bool>> order;
    for (const AxisEnd& end : list)
        order.emplace_back(end.object, end.isStart);
    return order;
}

TEST_F(CollisionMgrTest, SortsEqualCoordinatesExactlyAsSwappingOneByOne)
{
    // Pegs and balls on a coarse grid, so that many edges coincide.
    std::vector<RefPtr<Ball>> objects;
    unsigned seed = 5;
    const auto next = [&](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % range);
    };
    for (int i = 0; i < 80; ++i) {
        const bool moving = i % 4 == 0;
        RefPtr<Ball> ball = MakeBall(static_cast<float>(5 * next(20)), static_cast<float>(5 * next(16)), !moving, 5);
        if (moving) {
            ball->mVel = {static_cast<float>(next(5)) - 2, static_cast<float>(next(5)) - 2};
            ball->mCollidesWithBalls = i % 8 == 0;
        }
        objects.push_back(ball);
        mMgr.AddObject(ball.Get());
    }
    // Balls that share one path, as the search's candidates clamped to an angle limit.
    for (int i = 0; i < 6; ++i) {
        RefPtr<Ball> ball = MakeBall(50, 40, false, 5);
        ball->mVel = {1, -2};
        ball->mCollidesWithBalls = false;
        objects.push_back(ball);
        mMgr.AddObject(ball.Get());
    }
    std::vector<AxisEnd> xs = mMgr.mXEnds, ys = mMgr.mYEnds;
    CollisionPairSet pairs = mMgr.mPairs;
    for (int step = 0; step < 300; ++step) {
        for (const RefPtr<Ball>& ball : objects) {
            if (ball->IsStatic())
                continue;
            Vector2& v = ball->mVel;
            if (ball->mPos.x + v.x < 0 || ball->mPos.x + v.x > 100)
                v.x = -v.x;
            if (ball->mPos.y + v.y < 0 || ball->mPos.y + v.y > 80)
                v.y = -v.y;
            ball->Teleport(ball->mPos.x + v.x, ball->mPos.y + v.y);
        }
        SortBoth(mMgr);
        ReferenceSort(xs, pairs);
        ReferenceSort(ys, pairs);
        ASSERT_EQ(Order(mMgr.mXEnds), Order(xs)) << "step " << step;
        ASSERT_EQ(Order(mMgr.mYEnds), Order(ys)) << "step " << step;
        ASSERT_TRUE(std::equal(mMgr.mPairs.begin(), mMgr.mPairs.end(), pairs.begin(), pairs.end(),
                               [](const CollisionPair& a, const CollisionPair& b) {
                                   return a.first == b.first && a.second == b.second;
                               }))
            << "step " << step;
    }
    EXPECT_FALSE(pairs.empty());
}

TEST_F(CollisionMgrTest, ContactsAreRecordedBallFirstAndOnlyWithABall)
{
    RefPtr<Ball> ball = MakeBall(0, 0), peg = MakeBall(0, 0, true), peg2 = MakeBall(0, 0, true);
    mMgr.OnContact(*peg, *ball);
    mMgr.OnContact(*peg, *peg2);
    ASSERT_EQ(mMgr.mContacts.size(), 1u);
    EXPECT_EQ(mMgr.mContacts[0].mBall, ball.Get());
    EXPECT_EQ(mMgr.mContacts[0].mObject, peg.Get());
    const auto refs = ball->GetRefCount();
    mMgr.mContacts.clear();
    EXPECT_EQ(ball->GetRefCount(), refs - 1);
}

TEST_F(CollisionMgrTest, LookAheadGathersAgainOnlyOutsideTheNearBox)
{
    RefPtr<Ball> nearPeg = MakeBall(100, 140, true);
    RefPtr<Ball> farPeg = MakeBall(400, 140, true);
    mMgr.AddObject(nearPeg.Get());
    mMgr.AddObject(farPeg.Get());
    RefPtr<Ball> test = MakeBall(100, 100);
    test->mCollidesWithBalls = false;
    mMgr.GatherNearby(*test);
    EXPECT_EQ(mMgr.mNearObjects, std::vector<PhysObj*>{nearPeg.Get()});
    EXPECT_FLOAT_EQ(mMgr.mNearLeft, 100 - 6 - 75);

    // Within the near box the list is reused, even for an object added since.
    RefPtr<Ball> late = MakeBall(110, 140, true);
    mMgr.AddObject(late.Get());
    test->Teleport(120, 100);
    mMgr.CollideTestBall(*test, nullptr);
    EXPECT_EQ(mMgr.mNearObjects.size(), 1u);

    // Far outside it the look-ahead gathers around the new place first.
    test->Teleport(400, 100);
    mMgr.CollideTestBall(*test, nullptr);
    EXPECT_EQ(mMgr.mNearObjects, std::vector<PhysObj*>{farPeg.Get()});

    // Pegs are left out while the look-ahead ball passes through them.
    mMgr.mSkipPegs = true;
    farPeg->SetHasPegInfo(true);
    mMgr.GatherNearby(*test);
    EXPECT_TRUE(mMgr.mNearObjects.empty());
}

TEST_F(CollisionMgrTest, OnlyALinkedHoleCapturesTheLookAheadBall)
{
    RefPtr<Hole> plain = MakeHole(100, 100, 100, 20);
    RefPtr<Ball> anchor = MakeBall(300, 50, true);
    mMgr.AddObject(plain.Get());
    mMgr.AddObject(anchor.Get());
    RefPtr<Ball> test = MakeBall(100, 100);
    Vector2 out{-1, -1};
    EXPECT_FALSE(mMgr.CollideTestBall(*test, &out));
    EXPECT_FALSE(mMgr.mTestBallCaptured);

    // Linked: the ball goes to the linked object at once; without a running
    // Mover the step does not count as a contact.
    plain->mLinked = anchor.Get();
    test->Teleport(100, 100);
    EXPECT_FALSE(mMgr.CollideTestBall(*test, &out));
    EXPECT_TRUE(mMgr.mTestBallCaptured);
    EXPECT_FLOAT_EQ(test->mPos.y, 50 + test->mVel.y);

    // With a running Mover on the linked object it does, at the ball's centre.
    mMgr.mTestBallCaptured = false;
    anchor->EnsureMover();
    anchor->mMoving = true;
    test->Teleport(100, 100);
    test->mVel = {};
    EXPECT_TRUE(mMgr.CollideTestBall(*test, &out));
    EXPECT_EQ(out.x, anchor->GetCenterX());
    EXPECT_EQ(out.y, anchor->GetCenterY());
}

TEST_F(CollisionMgrTest, ClearForgetsTheNearList)
{
    RefPtr<Ball> test = MakeBall(100, 100);
    {
        RefPtr<Ball> old = MakeBall(100, 130, true);
        mMgr.AddObject(old.Get());
        mMgr.GatherNearby(*test);
        ASSERT_EQ(mMgr.mNearObjects.size(), 1u);
        mMgr.Clear();
    } // the old level's object is gone
    RefPtr<Ball> fresh = MakeBall(100, 125, true);
    mMgr.AddObject(fresh.Get());
    mMgr.CollideTestBall(*test, nullptr);
    EXPECT_EQ(mMgr.mNearObjects, std::vector<PhysObj*>{fresh.Get()});

    // An object taken out leaves the near list too.
    mMgr.RemoveObject(fresh.Get());
    EXPECT_TRUE(mMgr.mNearObjects.empty());
}

TEST_F(CollisionMgrTest, SweepAndPruneKeepsTheSamePairsAsTestingAllPairs)
{
    for (const int count : {200, 500}) {
        SCOPED_TRACE(count);
        DriftScene scene(count, 7);
        for (int step = 0; step < 150; ++step) {
            scene.Step();
            SortBoth(scene.mMgr);
            std::vector<std::pair<int, int>> naive;
            for (const CollisionPair& pair : NaivePairs(scene.Objects()))
                naive.emplace_back(pair.first->mSerial, pair.second->mSerial);
            ASSERT_EQ(PairSerials(scene.mMgr), naive) << "step " << step;
        }
    }
}

} // namespace

namespace {

// Sorts both managers' lists and compares their pairs.
void ExpectSamePairs(CollisionMgr& one, CollisionMgr& apart, int step)
{
    SortBoth(one);
    SortBoth(apart);
    ASSERT_EQ(PairSerials(apart), PairSerials(one)) << "step " << step;
}

} // namespace

TEST_F(CollisionMgrTest, PassThroughBallsKeptApartMakeTheSamePairsAsTheOneList)
{
    // Pegs and balls on a coarse grid, so that many edges coincide (also
    // between a ball and a peg); many balls that pass through balls (some of
    // them on one shared path), a few that collide with balls, and pegs that
    // move. The same objects are registered with both managers.
    CollisionMgr one;
    CollisionMgr apart(CollisionMgr::BroadPhase::SweepAndPruneApart);
    std::vector<RefPtr<Ball>> objects;
    unsigned seed = 11;
    const auto next = [&](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % range);
    };
    const auto add = [&](const RefPtr<Ball>& ball) {
        objects.push_back(ball);
        one.AddObject(ball.Get());
        apart.AddObject(ball.Get());
    };
    const auto addBall = [&](bool passesThrough) {
        RefPtr<Ball> ball = MakeBall(static_cast<float>(5 * next(20)), static_cast<float>(5 * next(16)), false, 5);
        ball->mVel = {static_cast<float>(next(5)) - 2, static_cast<float>(next(5)) - 2};
        ball->mCollidesWithBalls = !passesThrough;
        add(ball);
    };
    for (int i = 0; i < 60; ++i)
        add(MakeBall(static_cast<float>(5 * next(20)), static_cast<float>(5 * next(16)), true, 5));
    for (int i = 0; i < 70; ++i)
        addBall(i % 10 != 0);
    for (int i = 0; i < 8; ++i) {
        RefPtr<Ball> ball = MakeBall(50, 40, false, 5);
        ball->mVel = {1, -2};
        ball->mCollidesWithBalls = false;
        add(ball);
    }
    const auto move = [&](Ball& ball, Vector2& v) {
        if (ball.mPos.x + v.x < 0 || ball.mPos.x + v.x > 100)
            v.x = -v.x;
        if (ball.mPos.y + v.y < 0 || ball.mPos.y + v.y > 80)
            v.y = -v.y;
        ball.Teleport(ball.mPos.x + v.x, ball.mPos.y + v.y);
    };
    Vector2 pegVelocity = {1, 0};
    for (int step = 0; step < 300; ++step) {
        for (const RefPtr<Ball>& ball : objects)
            if (!ball->IsStatic())
                move(*ball, ball->mVel);
        // Two pegs move, as pegs on a mover do.
        move(*objects[0], pegVelocity);
        move(*objects[1], pegVelocity);
        ExpectSamePairs(one, apart, step);
        // Objects join between a sort and the next move, and leave.
        if (step % 25 == 5) {
            add(MakeBall(static_cast<float>(5 * next(20)), static_cast<float>(5 * next(16)), true, 5));
            addBall(true);
            addBall(false);
        }
        if (step % 40 == 20) {
            const RefPtr<Ball> leaving = objects[static_cast<std::size_t>(2 + next(50))];
            one.RemoveObject(leaving.Get());
            apart.RemoveObject(leaving.Get());
            std::erase(objects, leaving);
        }
    }
    EXPECT_FALSE(apart.mPairs.empty());
    one.Clear();
    apart.Clear();
}
