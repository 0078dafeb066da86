// The polygon collider: outlines (rectangles, closing, winding, convexity),
// lazy moves and rotations, the ball test with its inside push and angular
// push, the toggle logic, showing and hiding, the editor's handles and
// settings, and the stream form by version and purpose.

#include "game/physics/Poly.h"

#include "framework/resources/DataSync.h"
#include "game/content/Edition.h"
#include "game/match/EffectMgrWorldEffects.h"
#include "game/physics/Turns.h"
#include "game/physics/World.h"
#include "game/presentation/EffectMgr.h"
#include "tests/support/FuzzSeeds.h"
#include "tests/support/SyncBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace Kova {
namespace {

constexpr float Pi = 3.1415927f;

std::vector<std::uint8_t> Write(PhysObj& object, int version = StreamVersion, int purpose = SyncPurposeState)
{
    return Kova::Test::WriteBytes(version, [&](DataSync& s) { object.Sync(s); }, purpose);
}

void Read(const std::vector<std::uint8_t>& bytes, PhysObj& object, int version = StreamVersion,
          int purpose = SyncPurposeState)
{
    EXPECT_TRUE(Kova::Test::ReadBytes(bytes, version, [&](DataSync& s) { object.Sync(s); }, purpose))
        << "every byte read";
}

double GetNumber(PhysObj& object, const std::string& name)
{
    EditValue value;
    EXPECT_TRUE(EditValObj::GetProperty(&object, name, value)) << name;
    return value.GetNumber();
}

bool SetNumber(PhysObj& object, const std::string& name, double number)
{
    return EditValObj::SetProperty(&object, name, EditValue::FromNumber(number));
}

RefPtr<Poly> Outline(const std::vector<Vector2>& points)
{
    RefPtr<Poly> poly = new Poly;
    for (const Vector2& p : points)
        poly->AddPoint(p.x, p.y);
    poly->RebuildEdges();
    return poly;
}

class PolyTest : public ::testing::Test {
protected:
    RefPtr<Poly> rect = Poly::PolyFromRect(100, 50, 21, 11);
};

TEST_F(PolyTest, SetRectBuildsAFivePointRectangle)
{
    EXPECT_EQ(rect->mCenterX, 110);
    EXPECT_EQ(rect->mCenterY, 55);
    const std::vector<Vector2> expected = {{-10, -5}, {-10, 5}, {10, 5}, {10, -5}, {-10, -5}};
    EXPECT_EQ(rect->mPoints, expected);
    ASSERT_EQ(rect->mEdges.size(), 4u);
    EXPECT_EQ(rect->mEdgeOffsets.size(), 4u);
    EXPECT_TRUE(rect->mClosedLoop);
    EXPECT_TRUE(rect->mConvex);
    EXPECT_TRUE(rect->mEdges[0]->mOneSided);
    EXPECT_EQ(rect->mLeft, 100);
    EXPECT_EQ(rect->mBottom, 60);

    Rect axis;
    ASSERT_TRUE(rect->GetAxisRect(axis));
    EXPECT_EQ(axis, Rect(100, 50, 20, 10));
    EXPECT_EQ(GetNumber(*rect, "poly_width"), 21);
    EXPECT_EQ(GetNumber(*rect, "poly_height"), 11);

    // The normals of the outline point outward.
    EXPECT_EQ(rect->mEdges[0]->mNormal, (Vector2{-1, 0}));
    EXPECT_EQ(rect->mEdges[1]->mNormal, (Vector2{0, 1}));
    EXPECT_EQ(rect->mEdges[2]->mNormal, (Vector2{1, 0}));
    EXPECT_EQ(rect->mEdges[3]->mNormal, (Vector2{0, -1}));
}

TEST_F(PolyTest, RectangleSizeSettingsKeepThePivot)
{
    EXPECT_TRUE(SetNumber(*rect, "poly_width", 31));
    EXPECT_EQ(rect->mCenterX, 110);
    EXPECT_EQ(rect->mCenterY, 55);
    EXPECT_EQ(rect->mLeft, 95);
    EXPECT_EQ(rect->mRight, 125);
    EXPECT_EQ(GetNumber(*rect, "poly_height"), 11);
    EXPECT_TRUE(SetNumber(*rect, "poly_height", 0));
    EXPECT_EQ(GetNumber(*rect, "poly_height"), 1) << "at least 1";

    RefPtr<Poly> triangle = Outline({{0, 0}, {10, 0}, {0, 10}, {0, 0}});
    EditValue value;
    EXPECT_FALSE(EditValObj::GetProperty(triangle.Get(), "poly_width", value));
    EXPECT_FALSE(SetNumber(*triangle, "poly_height", 5));
}

TEST_F(PolyTest, NormalDirectionSetting)
{
    EXPECT_TRUE(SetNumber(*rect, "poly_normaldir", -1));
    EXPECT_EQ(rect->mNormalDir, -1);
    EXPECT_EQ(rect->mPoints[1], (Vector2{10, -5})) << "point order reversed";
    EXPECT_EQ(rect->mEdges[0]->mNormal, (Vector2{0, 1})) << "facing inward";

    EXPECT_TRUE(SetNumber(*rect, "poly_normaldir", 0));
    EXPECT_EQ(rect->mNormalDir, 0);
    EXPECT_EQ(rect->mPoints[1], (Vector2{10, -5})) << "not reordered";
    for (const RefPtr<Line>& edge : rect->mEdges)
        EXPECT_FALSE(edge->mOneSided);

    EXPECT_TRUE(SetNumber(*rect, "poly_normaldir", 7));
    EXPECT_EQ(GetNumber(*rect, "poly_normaldir"), 1) << "clamped";
}

TEST_F(PolyTest, ConvexityAndClosure)
{
    struct Case {
        std::vector<Vector2> points;
        bool closed;
        bool convex;
    };
    const Case cases[] = {
        {{{0, 0}, {10, 0}, {0, 10}, {0, 0}}, true, true},
        {{{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}, {0, 0}}, true, false},
        {{{0, 0}, {10, 0}, {10, 10}}, false, false},
        // Collinear points never count against convexity.
        {{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 0}}, true, true},
    };
    for (const Case& c : cases) {
        RefPtr<Poly> poly = Outline(c.points);
        EXPECT_EQ(poly->mClosedLoop, c.closed) << c.points.size();
        EXPECT_EQ(poly->mConvex, c.convex) << c.points.size();
        EXPECT_EQ(poly->mEdges.size(), c.points.size() - 1);
    }
    RefPtr<Poly> single = Outline({{3, 4}});
    EXPECT_TRUE(single->mEdges.empty());
    EXPECT_GT(single->mLeft, single->mRight) << "no edges: inverted bounds";
}

TEST_F(PolyTest, ClosePolygonSnapsBelowTenUnits)
{
    RefPtr<Poly> snapped = Outline({{0, 0}, {50, 0}, {50, 50}, {0, 9}});
    snapped->ClosePolygon();
    ASSERT_EQ(snapped->mPoints.size(), 4u);
    EXPECT_EQ(snapped->mPoints.back(), (Vector2{0, 0}));
    EXPECT_TRUE(snapped->mClosedLoop);

    RefPtr<Poly> appended = Outline({{0, 0}, {50, 0}, {50, 50}, {0, 10}});
    appended->ClosePolygon();
    ASSERT_EQ(appended->mPoints.size(), 5u);
    EXPECT_EQ(appended->mPoints.back(), (Vector2{0, 0}));
    EXPECT_EQ(appended->mEdges.size(), 4u);
}

TEST_F(PolyTest, NormalizeWindingMakesNormalsPointOutward)
{
    RefPtr<Poly> clockwise = Outline({{0, 0}, {10, 0}, {0, 10}, {0, 0}});
    clockwise->NormalizeWinding();
    const std::vector<Vector2> expected = {{0, 0}, {0, 10}, {10, 0}, {0, 0}};
    EXPECT_EQ(clockwise->mPoints, expected);
    EXPECT_EQ(clockwise->mEdges[0]->mNormal, (Vector2{-1, 0}));
    // Already counter-clockwise: unchanged.
    clockwise->NormalizeWinding();
    EXPECT_EQ(clockwise->mPoints, expected);
}

TEST_F(PolyTest, ComputeCenterCountsTheClosingPointOnce)
{
    RefPtr<Poly> triangle = Outline({{0, 0}, {30, 0}, {0, 30}, {0, 0}});
    triangle->mImageDX = 1;
    triangle->ComputeCenter();
    EXPECT_EQ(triangle->mCenterX, 10);
    EXPECT_EQ(triangle->mCenterY, 10);
    EXPECT_EQ(triangle->mPoints[1], (Vector2{20, -10}));
    EXPECT_EQ(triangle->mImageDX, -9) << "the image stays where it was";
    EXPECT_EQ(triangle->mEdges[1]->mStartX, 30) << "the outline stays where it was";

    // A lone point is its own closing point: nothing to average, no NaN pivot.
    RefPtr<Poly> single = Outline({{3, 4}});
    single->ComputeCenter();
    EXPECT_EQ(single->mCenterX, 0);
    EXPECT_EQ(single->mPoints[0], (Vector2{3, 4}));
}

TEST_F(PolyTest, MovesReachTheEdgesLazily)
{
    rect->SetPos(210, 155);
    EXPECT_EQ(rect->mLeft, 200) << "bounds are always current";
    EXPECT_EQ(rect->mTop, 150);
    EXPECT_TRUE(rect->mMoveDirty);
    EXPECT_EQ(rect->mEdges[0]->mStartX, 100) << "edges not yet";
    EXPECT_TRUE(rect->ContainsPoint(205, 152));
    EXPECT_FALSE(rect->mMoveDirty);
    EXPECT_EQ(rect->mEdges[0]->mStartX, 200);

    rect->SetRotation(Pi / 2);
    EXPECT_NEAR(rect->mRight - rect->mLeft, 10, 1e-4f);
    EXPECT_NEAR(rect->mBottom - rect->mTop, 20, 1e-4f);
    Rect axis;
    EXPECT_FALSE(rect->GetAxisRect(axis)) << "rotated";
    EXPECT_NEAR(GetNumber(*rect, "poly_rotation"), 90, 1e-4);
}

TEST_F(PolyTest, ABallInsideAClosedConvexPolygonIsPushedOut)
{
    RefPtr<Poly> box = Poly::PolyFromRect(0, 0, 101, 51);
    float time = 1;
    Vector2 contact;
    Vector2 normal;
    Vector2 edgeVelocity;
    Vector2 extra;
    bool slideStop = false;
    ASSERT_TRUE(
        PolyCollideBall({50, 10}, *box, {0, 1}, 6, time, contact, normal, edgeVelocity, extra, slideStop));
    EXPECT_EQ(time, 0);
    EXPECT_EQ(normal, (Vector2{0, -1})) << "through the edge of least depth";
    EXPECT_FLOAT_EQ(contact.x, 50);
    EXPECT_FLOAT_EQ(contact.y, -6) << "radius plus depth beyond it";
    EXPECT_EQ(extra, (Vector2{}));

    box->SetNormalDir(0);
    time = 1;
    EXPECT_FALSE(PolyCollideBall({50, 10}, *box, {0, 1}, 6, time, contact, normal, edgeVelocity, extra, slideStop))
        << "two-sided outlines have no inside test";
}

TEST_F(PolyTest, AConcavePolygonCountsCrossings)
{
    // An L: a ball in its notch is outside, one in its foot inside.
    RefPtr<Poly> ell = Outline({{0, 0}, {0, 100}, {100, 100}, {100, 60}, {40, 60}, {40, 0}, {0, 0}});
    ASSERT_FALSE(ell->mConvex);
    float time = 1;
    Vector2 contact;
    Vector2 normal;
    Vector2 edgeVelocity;
    Vector2 extra;
    bool slideStop = false;
    EXPECT_FALSE(
        PolyCollideBall({80, 20}, *ell, {0, 0.5f}, 5, time, contact, normal, edgeVelocity, extra, slideStop));
    ASSERT_TRUE(
        PolyCollideBall({80, 70}, *ell, {0, 0.5f}, 5, time, contact, normal, edgeVelocity, extra, slideStop));
    EXPECT_EQ(time, 0);
    EXPECT_EQ(normal, (Vector2{0, -1}));
    EXPECT_FLOAT_EQ(contact.y, 60 - 5);
}

TEST_F(PolyTest, ARotatingPolygonAddsItsSurfaceSpeed)
{
    RefPtr<Poly> box = Poly::PolyFromRect(0, 0, 101, 51);
    box->mAngularVelocity = 0.1f;
    float time = 1;
    Vector2 contact;
    Vector2 normal;
    Vector2 edgeVelocity;
    Vector2 extra{1, 1};
    bool slideStop = false;
    ASSERT_TRUE(
        PolyCollideBall({60, -10}, *box, {0, 10}, 6, time, contact, normal, edgeVelocity, extra, slideStop));
    EXPECT_NEAR(time, 0.401f, 1e-5f);
    // Relative to the pivot (50, 25): (10, -30.99).
    EXPECT_NEAR(extra.x, 1 + 0.1f * (contact.y - 25), 1e-5f);
    EXPECT_NEAR(extra.y, 1 - 0.1f * 10, 1e-5f);
}

TEST_F(PolyTest, UpdateTakesTheMoversRotationAsAngularVelocity)
{
    rect->mMover = new Mover;
    rect->mMover->MoveCenterTo(110, 55);
    rect->mMover->mPosX = 110;
    rect->mMover->mPosY = 55;
    rect->mMoving = false;
    rect->mRotation = 3.0f;
    rect->mMover->mCurRotation = -3.0f;
    rect->Update();
    EXPECT_NEAR(rect->mAngularVelocity, -6.0f + 6.2831855f, 1e-6f) << "the short way round";
    EXPECT_EQ(rect->mRotation, -3.0f);
    EXPECT_EQ(rect->mDrawRotation, -3.0f);
    EXPECT_TRUE(rect->mRotationDirty);
    rect->Update();
    EXPECT_EQ(rect->mAngularVelocity, 0);

    // A rotation that is not a number ends the step instead of wrapping forever.
    rect->mMover->mCurRotation = INFINITY;
    rect->Update();
    EXPECT_EQ(rect->mRotation, INFINITY);
}

TEST_F(PolyTest, AHugeRotationFromDamagedDataEndsTheStep)
{
    // Ordinary turns come off one at a time, as they always did.
    const auto loop = [](float delta) {
        while (delta > Pi)
            delta -= 2 * Pi;
        while (delta < -Pi)
            delta += 2 * Pi;
        return delta;
    };
    for (const float delta : {0.5f, -6.0f, 7.0f, 100.5f, -100.5f, 6000.25f, -6000.25f})
        EXPECT_EQ(WrapHalfTurn(delta), loop(delta)) << delta;

    // A saved rotation of 1e30 (the object stream's fuzz target found it).
    rect->EnsureMover();
    rect->mMoving = false;
    rect->mMover->mCurRotation = 1e30f;
    SaveFuzzSeed("PhysObjStream", "poly_huge_rotation", [&] {
        std::vector<std::uint8_t> seed{static_cast<std::uint8_t>(2 << 3), static_cast<std::uint8_t>(StreamVersion)};
        const std::vector<std::uint8_t> stream = Write(*rect);
        seed.insert(seed.end(), stream.begin(), stream.end());
        return seed;
    }());
    for (const float rotation : {1e30f, -1e30f}) {
        rect->mRotation = 0;
        rect->mMover->mCurRotation = rotation;
        rect->Update();
        EXPECT_EQ(rect->mRotation, rotation);
        EXPECT_LE(std::fabs(rect->mAngularVelocity), Pi) << rotation;
    }
}

TEST_F(PolyTest, ASavedGameKeepsTheRotationThatLagsItsMover)
{
    // A flipper stepped to its stop: the Mover has moved on, the polygon follows at its next update.
    rect->mMover = new Mover;
    rect->mMover->mPosX = 110;
    rect->mMover->mPosY = 55;
    rect->mRotation = 0.1f;
    rect->mMover->mCurRotation = -0.5f;
    for (const int purpose : {int(SyncPurposeState), int(SyncPurposeLevelFile)}) {
        const std::vector<std::uint8_t> bytes = Write(*rect, StreamVersion, purpose);
        RefPtr<Poly> copy = new Poly;
        Read(bytes, *copy, StreamVersion, purpose);
        EXPECT_EQ(copy->mRotation, purpose == SyncPurposeState ? 0.1f : -0.5f) << "purpose " << purpose;
        if (purpose == SyncPurposeState) {
            EXPECT_EQ(Write(*copy, StreamVersion, purpose), bytes);
        }
    }
}

class MoveToggleTest : public PolyTest {
protected:
    void SetUp() override
    {
        rect->mLogic = "movetoggle";
        rect->mMover = new Mover;
        rect->mMover->mPeriod = 40;
        rect->mMoving = false;
        rect->mImageDX = 4;
        world.SetEffects(std::make_unique<EffectMgrWorldEffects>(effects));
        world.AddObject(rect.Get());
    }

    int Bubbles() const
    {
        const std::list<Effect>& layer = effects.GetLayer(0);
        return static_cast<int>(layer.size());
    }

    EffectMgr effects;
    // The splashes play through the polygon's world.
    World world;
};

TEST_F(MoveToggleTest, ATouchEarlyInTheCycleUnmirrorsAndTravelsToTheHalf)
{
    rect->mImageMirror = true;
    rect->mMoverTime = 45;
    rect->OnCollision(nullptr);
    EXPECT_FALSE(rect->mImageMirror);
    EXPECT_EQ(rect->mImageDX, -4);
    EXPECT_TRUE(rect->mMoving);
    EXPECT_EQ(rect->mMoverStepsLeft, 15) << "from step 5 of 40 to step 20";

    EXPECT_GE(Bubbles(), 2);
    EXPECT_LE(Bubbles(), 4);
    for (const Effect& bubble : effects.GetLayer(0)) {
        EXPECT_EQ(bubble.type, EffectType::Bubble);
        EXPECT_LE(bubble.age, 0);
        EXPECT_GE(bubble.age, -19);
        EXPECT_GE(bubble.x, 90) << "at the left edge when not mirrored";
        EXPECT_LE(bubble.x, 110);
    }

    // Moving already: a touch does nothing.
    const int before = Bubbles();
    rect->OnCollision(nullptr);
    EXPECT_EQ(Bubbles(), before);
}

TEST_F(MoveToggleTest, ATouchLateInTheCycleMirrorsAndTravelsHome)
{
    rect->mMoverTime = 55;
    rect->OnCollision(nullptr);
    EXPECT_TRUE(rect->mImageMirror);
    EXPECT_EQ(rect->mImageDX, -4);
    EXPECT_EQ(rect->mMoverStepsLeft, 25);
}

TEST_F(MoveToggleTest, TheImageFlipsFortyStepsBeforeTheStop)
{
    rect->mMoving = true;
    rect->mMoverStepsLeft = 41;
    rect->Update();
    EXPECT_TRUE(rect->mImageMirror);
    EXPECT_EQ(rect->mImageDX, -4);
    EXPECT_GE(Bubbles(), 2);
    rect->Update();
    EXPECT_TRUE(rect->mImageMirror) << "once";
}

TEST_F(MoveToggleTest, LookAheadCopiesMakeNoSplash)
{
    rect->mLookAheadFlag = true;
    rect->mMoverTime = 45;
    rect->OnCollision(nullptr);
    EXPECT_EQ(rect->mMoverStepsLeft, 15);
    EXPECT_EQ(Bubbles(), 0);
}

TEST_F(PolyTest, HidingStaysDrawnButNotCollidableForTwentySteps)
{
    rect->SetActive(false);
    EXPECT_FALSE(rect->mCollidable);
    for (int step = 1; step < Poly::FadeSteps; ++step) {
        rect->Update();
        EXPECT_TRUE(rect->mVisible) << step;
        EXPECT_FALSE(rect->mCollidable) << step;
    }
    rect->Update();
    EXPECT_FALSE(rect->mVisible);
    EXPECT_EQ(rect->mFadeCounter, 0);

    rect->mGrowType |= Poly::GrowFlash;
    rect->SetActive(true);
    EXPECT_TRUE(rect->mCollidable) << "collidable at once";
    EXPECT_TRUE(rect->mVisible);
    EXPECT_EQ(rect->mGrowType & Poly::GrowHiding, 0);
    for (int step = 0; step < Poly::FadeSteps; ++step)
        rect->Update();
    EXPECT_EQ(rect->mFlashCounter, Poly::FlashSteps - 1) << "the flash starts when the showing ends";

    // Showing what is shown changes nothing.
    rect->SetActive(true);
    EXPECT_EQ(rect->mFadeCounter, 0);
}

TEST_F(PolyTest, HitTestAndHandles)
{
    EXPECT_TRUE(rect->HitTest(110, 55, false)) << "the pivot";
    EXPECT_TRUE(rect->HitTest(103, 52, false)) << "inside, near the edges";
    EXPECT_TRUE(rect->HitTest(98, 55, false)) << "near an edge";
    EXPECT_FALSE(rect->HitTest(90, 55, false));
    EXPECT_TRUE(rect->HitTest(90, 55, true));

    struct Case {
        Vector2 at;
        int handle;
    };
    const Case cases[] = {
        {{110, 55}, -1}, {{101, 51}, 1}, {{110, 0}, 2}, {{121, 50}, 3}, {{0, 55}, 4},
        {{500, 55}, 5},  {{100, 60}, 6}, {{110, 300}, 7}, {{125, 65}, 8}, {{300, 300}, 0},
    };
    for (const Case& c : cases) {
        rect->BeginHandleDrag(c.at.x, c.at.y, VertexModeNone);
        EXPECT_EQ(rect->mDragHandle, c.handle) << c.at.x << "," << c.at.y;
    }

    rect->BeginHandleDrag(120, 60, VertexModeNone);
    rect->DragHandle(130, 70);
    Rect axis;
    ASSERT_TRUE(rect->GetAxisRect(axis));
    EXPECT_EQ(axis, Rect(100, 50, 30, 20));
    // Dragging a corner past the opposite side orders the sides.
    rect->BeginHandleDrag(100, 50, VertexModeNone);
    rect->DragHandle(140, 80);
    ASSERT_TRUE(rect->GetAxisRect(axis));
    EXPECT_EQ(axis, Rect(130, 70, 10, 10));

    rect->BeginHandleDrag(135, 75, VertexModeNone);
    ASSERT_EQ(rect->mDragHandle, -1);
    rect->DragHandle(0, 0);
    EXPECT_EQ(rect->mCenterX, 0);
    EXPECT_EQ(rect->mLeft, 130) << "moving the pivot leaves the outline";
}

TEST_F(PolyTest, VertexHandlesAndVertexModes)
{
    RefPtr<Poly> triangle = Outline({{0, 0}, {40, 0}, {0, 40}, {0, 0}});
    // The pivot out of the way; the outline stays.
    triangle->MovePivotTo(100, 100);
    triangle->BeginHandleDrag(1, 1, VertexModeNone);
    ASSERT_EQ(triangle->mDragHandle, 1);
    triangle->DragHandle(-10, -10);
    EXPECT_EQ(triangle->mPoints.front(), (Vector2{-110, -110}));
    EXPECT_EQ(triangle->mPoints.back(), (Vector2{-110, -110})) << "the closing point follows";
    EXPECT_TRUE(triangle->mClosedLoop);
    EXPECT_EQ(triangle->mEdges[0]->mStartX, -10);

    triangle->BeginHandleDrag(40, 0, VertexModeInsert);
    EXPECT_EQ(triangle->mDragHandle, 0);
    ASSERT_EQ(triangle->mPoints.size(), 5u);
    EXPECT_EQ(triangle->mEdges[2]->mStartX, 20) << "halfway to the next point";
    EXPECT_EQ(triangle->mEdges[2]->mStartY, 20);

    triangle->BeginHandleDrag(20, 20, VertexModeDelete);
    EXPECT_EQ(triangle->mDragHandle, 0);
    EXPECT_EQ(triangle->mPoints.size(), 4u);
    EXPECT_EQ(triangle->mEdges.size(), 3u);
}

TEST_F(PolyTest, MirrorKeepsTheWinding)
{
    RefPtr<Poly> ramp = Outline({{0, 0}, {0, 10}, {30, 10}, {0, 0}});
    ramp->Mirror(0, 0, true, true);
    EXPECT_EQ(ramp->mCenterX, 0);
    const std::vector<Vector2> expected = {{0, 0}, {-30, 10}, {0, 10}, {0, 0}};
    EXPECT_EQ(ramp->mPoints, expected);
    EXPECT_EQ(ramp->mEdges[1]->mNormal, (Vector2{0, 1})) << "still outward";
}

TEST_F(PolyTest, RotationAndMoverSettings)
{
    EXPECT_TRUE(SetNumber(*rect, "poly_rotation", 90));
    EXPECT_FLOAT_EQ(rect->mRotation, Pi / 2);
    EXPECT_TRUE(SetNumber(*rect, "mover_type", 1));
    ASSERT_TRUE(rect->mMover);
    EXPECT_EQ(rect->mMover->mBaseRotation, rect->mRotation) << "a new Mover starts at the rotation";

    EXPECT_TRUE(SetNumber(*rect, "poly_scale", 2));
    EXPECT_EQ(rect->mPoints[0], (Vector2{-20, -10}));
    EXPECT_TRUE(SetNumber(*rect, "poly_scale", -1));
    EXPECT_EQ(GetNumber(*rect, "poly_scale"), 2) << "not positive: ignored";
    EXPECT_TRUE(SetNumber(*rect, "poly_scale", NAN));
    EXPECT_EQ(rect->mPoints[0], (Vector2{-20, -10})) << "not a number: ignored";
    EXPECT_TRUE(SetNumber(*rect, "poly_imagetile", 1));
    EXPECT_TRUE(rect->mImageTile);
}

TEST_F(PolyTest, StreamRoundTripsAtTheVersionGates)
{
    rect->SetNormalDir(-1);
    rect->mImageMirror = true;
    rect->mFadeCounter = 7;
    rect->mGrowType = 0x1105;
    rect->mFlashCounter = 300;
    rect->mFlashOnShow = false;
    rect->mAngularVelocity = 0.25f;

    const std::vector<std::uint8_t> bytes = Write(*rect);
    RefPtr<Poly> copy = new Poly;
    Read(bytes, *copy);
    EXPECT_EQ(copy->mPoints, rect->mPoints);
    EXPECT_EQ(copy->mNormalDir, -1);
    EXPECT_EQ(copy->mCenterX, 110);
    EXPECT_TRUE(copy->mIsRect);
    EXPECT_EQ(copy->mFadeCounter, 7);
    EXPECT_EQ(copy->mGrowType, 0x1105);
    EXPECT_EQ(copy->mFlashCounter, 300);
    EXPECT_FALSE(copy->mFlashOnShow);
    EXPECT_EQ(copy->mAngularVelocity, 0.25f);
    EXPECT_EQ(copy->mEdges.size(), 4u);
    EXPECT_EQ(Write(*copy), bytes);

    // Before version 35 there is no second flag byte and no fade values.
    const std::vector<std::uint8_t> old = Write(*rect, 34);
    EXPECT_EQ(old.size() + 1 + 1 + 4 + 2, bytes.size());
    RefPtr<Poly> oldCopy = new Poly;
    Read(old, *oldCopy, 34);
    EXPECT_EQ(oldCopy->mFadeCounter, 0);
    EXPECT_EQ(oldCopy->mGrowType, 0);
    EXPECT_TRUE(oldCopy->mFlashOnShow);
    EXPECT_EQ(Write(*oldCopy, 34), old);
}

TEST_F(PolyTest, ARotationWithoutAMoverSurvivesSaving)
{
    EXPECT_TRUE(SetNumber(*rect, "poly_rotation", 30));
    RefPtr<Poly> copy = new Poly;
    Read(Write(*rect), *copy);
    EXPECT_EQ(copy->mRotation, rect->mRotation);
    EXPECT_EQ(copy->mDrawRotation, rect->mRotation);
    EXPECT_EQ(copy->mLeft, rect->mLeft) << "the edges follow the rotation";
    EXPECT_EQ(copy->mEdges[1]->mStartY, rect->mEdges[1]->mStartY);
}

TEST_F(PolyTest, ThePivotIsStoredOnlyWithoutAMover)
{
    const std::size_t withoutMover = Write(*rect).size();
    rect->EnsureMover();
    rect->mMover->mPosX = 300;
    rect->mMover->mPosY = 200;
    rect->mMover->mCurRotation = 0.5f;
    rect->mRotation = 0.25f;
    const std::vector<std::uint8_t> bytes = Write(*rect);

    RefPtr<Poly> copy = new Poly;
    Read(bytes, *copy);
    ASSERT_TRUE(copy->mMover);
    EXPECT_EQ(copy->mCenterX, 300) << "the Mover supplies the pivot";
    EXPECT_EQ(copy->mCenterY, 200);
    EXPECT_EQ(copy->mRotation, 0.25f) << "a saved state keeps its own rotation (level files take the Mover's)";
    EXPECT_EQ(copy->mDrawRotation, 0.25f);
    EXPECT_EQ(Write(*copy).size(), bytes.size());

    RefPtr<Poly> still = new Poly;
    rect->mMover = nullptr;
    rect->mRotation = 0;
    const std::vector<std::uint8_t> plain = Write(*rect);
    EXPECT_EQ(plain.size(), withoutMover);
    Read(plain, *still);
    EXPECT_EQ(still->mCenterX, 110) << "without a Mover the pivot is stored";
}

TEST_F(PolyTest, TheScaleIsStoredInLevelFilesOnly)
{
    rect->SetScale(2);
    const std::size_t state = Write(*rect).size();
    const std::vector<std::uint8_t> level = Write(*rect, StreamVersion, SyncPurposeLevelFile);
    EXPECT_EQ(level.size(), state + 4);
    RefPtr<Poly> copy = new Poly;
    Read(level, *copy, StreamVersion, SyncPurposeLevelFile);
    EXPECT_EQ(copy->mScale, 2);
    EXPECT_EQ(copy->mPoints, rect->mPoints);
}

TEST_F(PolyTest, LookAheadCopiesCarryTheEdges)
{
    rect->SetRotation(0.3f);
    rect->SetVelocity(1, 2);
    rect->SetPos(150, 80);
    const std::vector<std::uint8_t> bytes = Write(*rect, StreamVersion, SyncPurposeLookAhead);
    EXPECT_FALSE(rect->mMoveDirty) << "the writer brings the edges up to date";

    RefPtr<Poly> copy = new Poly;
    Read(bytes, *copy, StreamVersion, SyncPurposeLookAhead);
    ASSERT_EQ(copy->mEdges.size(), 4u);
    EXPECT_EQ(copy->mEdgeOffsets, rect->mEdgeOffsets);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(copy->mEdges[i]->mStartX, rect->mEdges[i]->mStartX);
        EXPECT_EQ(copy->mEdges[i]->mNormal, rect->mEdges[i]->mNormal);
        EXPECT_EQ(copy->mEdges[i]->mVelocity, (Vector2{1, 2}));
    }
    EXPECT_EQ(copy->mLeft, rect->mLeft);
    EXPECT_EQ(copy->mBottom, rect->mBottom);
    EXPECT_EQ(Write(*copy, StreamVersion, SyncPurposeLookAhead), bytes);

    // Edges that do not pair up with the points and offsets are refused.
    rect->mEdgeOffsets.push_back({});
    const std::vector<std::uint8_t> bad = Write(*rect, StreamVersion, SyncPurposeLookAhead);
    RefPtr<Poly> refused = new Poly;
    const auto read = [&](DataSync& s) { refused->Sync(s); };
    EXPECT_THROW(Kova::Test::ReadBytes(bad, StreamVersion, read, SyncPurposeLookAhead), DataReaderException);
}

} // namespace
} // namespace Kova
