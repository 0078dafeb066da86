// The segment collider: its swept-ball test (overlap, interior, end caps, the
// leaving threshold, one- and two-sided normals, the parallel first-pass
// touch), distances and rectangle tests for the editor, and its stream form.

#include "game/physics/Line.h"

#include "framework/core/Rect.h"
#include "framework/resources/DataSync.h"
#include "game/content/Edition.h"
#include "tests/support/SyncBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Kova {
namespace {

struct Sweep {
    bool hit = false;
    float t = 1;
    Vector2 contact;
    Vector2 normal;
    Vector2 surface;
};

// Outside a sweep's first pass unless `slideStop` says otherwise; the flag comes back.
Sweep Probe(const Line& line, Vector2 p, Vector2 v, float r, bool endCap = true, float limit = 1,
            bool* slideStop = nullptr)
{
    Sweep s;
    s.t = limit;
    bool outside = false;
    s.hit = SweepLine(line, p, v, r, s.t, s.contact, s.normal, s.surface, endCap,
                      slideStop != nullptr ? *slideStop : outside);
    return s;
}

class LineTest : public ::testing::Test {
protected:
    // Horizontal, its normal pointing down the screen (+y).
    RefPtr<Line> floor = new Line(0, 100, 100, 100);
};

TEST_F(LineTest, DerivedFieldsFollowThePoints)
{
    const Line line(10, 20, 10, 80);
    EXPECT_EQ(line.mDir, (Vector2{0, 60}));
    EXPECT_EQ(line.mNormal, (Vector2{-1, 0}));
    EXPECT_FLOAT_EQ(line.mLineConst, 10);
    EXPECT_TRUE(line.mSteep);
    EXPECT_EQ(line.mTop, 20);
    EXPECT_EQ(line.mBottom, 80);
    EXPECT_EQ(line.GetCenterX(), 10) << "the start point, not the middle";
    EXPECT_EQ(line.GetCenterY(), 20);
    EXPECT_EQ(line.GetType(), PhysObjTypeLine);
    EXPECT_EQ(line.mShapeKind, ShapeKindLine);
}

TEST_F(LineTest, SetPosMovesRigidly)
{
    Line line(0, 0, 30, 40);
    const Vector2 normal = line.mNormal;
    line.SetPos(100, 50);
    EXPECT_EQ(line.mEndX, 130);
    EXPECT_EQ(line.mEndY, 90);
    EXPECT_EQ(line.mNormal, normal);
    EXPECT_FLOAT_EQ(line.DistanceTo(100, 50), 0);
    line.OffsetBy(-100, -50);
    EXPECT_EQ(line.mStartX, 0);
    EXPECT_EQ(line.mRight, 30);
    EXPECT_EQ(line.mBottom, 40);
}

TEST_F(LineTest, AnOverlappingBallIsPushedToItsRadius)
{
    // Centre 5 from the interior, radius 6: moved 1 unit out along the normal.
    const Sweep s = Probe(*floor, {50, 95}, {0, 3}, 6);
    ASSERT_TRUE(s.hit);
    EXPECT_EQ(s.t, 0);
    EXPECT_FLOAT_EQ(s.contact.x, 50);
    EXPECT_FLOAT_EQ(s.contact.y, 94);
    EXPECT_EQ(s.normal, (Vector2{0, -1})) << "turned towards the ball";
}

TEST_F(LineTest, AnApproachingBallStopsJustShortOfItsRadius)
{
    const Sweep s = Probe(*floor, {50, 90}, {0, 10}, 6);
    ASSERT_TRUE(s.hit);
    EXPECT_NEAR(s.t, 0.401f, 1e-5f);
    EXPECT_NEAR(100 - s.contact.y, 5.99f, 1e-4f);
    EXPECT_EQ(s.normal, (Vector2{0, -1}));

    // A step too short to reach it finds nothing.
    EXPECT_FALSE(Probe(*floor, {50, 90}, {0, 10}, 6, true, 0.4f).hit);
}

TEST_F(LineTest, TheSurfaceVelocityIsTheNormalPartOfTheLinesMotion)
{
    floor->SetVelocity(3, -2);
    const Sweep s = Probe(*floor, {50, 90}, {0, 10}, 6);
    ASSERT_TRUE(s.hit);
    EXPECT_FLOAT_EQ(s.surface.x, 0);
    EXPECT_FLOAT_EQ(s.surface.y, -2);
}

TEST_F(LineTest, ABallLeavingSlowlyIsStillTested)
{
    // A short segment inside the ball's reach, the ball 5.9 above it and
    // drifting away: the interior test runs up to a leaving speed of 0.2.
    const Line shortLine(49, 100, 51, 100);
    const Sweep slow = Probe(shortLine, {50, 94.1f}, {0, -0.15f}, 6);
    ASSERT_TRUE(slow.hit);
    EXPECT_NEAR(slow.t, 0.6f, 1e-3f);
    EXPECT_NEAR(slow.contact.y, 94.01f, 1e-3f);
    EXPECT_FALSE(Probe(shortLine, {50, 94.1f}, {0, -0.25f}, 6).hit);
}

TEST_F(LineTest, OneSidedAndTwoSidedNormalsFromBehind)
{
    // The ball overlaps from above, behind the line's own normal.
    const Sweep twoSided = Probe(*floor, {50, 95}, {0, 1}, 6);
    EXPECT_EQ(twoSided.normal, (Vector2{0, -1}));
    EXPECT_FLOAT_EQ(twoSided.contact.y, 94);

    floor->mOneSided = true;
    const Sweep oneSided = Probe(*floor, {50, 95}, {0, 1}, 6);
    ASSERT_TRUE(oneSided.hit);
    EXPECT_EQ(oneSided.normal, (Vector2{0, 1}));
    EXPECT_FLOAT_EQ(oneSided.contact.y, 106) << "pushed through to the front";

    // Approaching from behind a one-sided line counts as leaving it.
    EXPECT_FALSE(Probe(*floor, {50, 80}, {0, 10}, 6).hit);
}

TEST_F(LineTest, AParallelTouchOfAVerticalLineOnlyInTheFirstPass)
{
    const Line wall(100, 0, 100, 200);
    const Vector2 p{94.005f, 50};
    bool slideStop = true;
    const Sweep first = Probe(wall, p, {0, 5}, 6, true, 1, &slideStop);
    ASSERT_TRUE(first.hit);
    EXPECT_EQ(first.t, 0);
    EXPECT_EQ(first.contact, p);
    EXPECT_EQ(first.normal, (Vector2{-1, 0}));
    EXPECT_EQ(first.surface, (Vector2{}));
    EXPECT_FALSE(slideStop) << "the report clears the flag";
    EXPECT_FALSE(Probe(wall, p, {0, 5}, 6, true, 1, &slideStop).hit);

    // A horizontal line is never stopped by parallel motion.
    slideStop = true;
    EXPECT_FALSE(Probe(*floor, {50, 94.005f}, {5, 0}, 6, true, 1, &slideStop).hit);
    EXPECT_TRUE(slideStop);
}

TEST_F(LineTest, HittingAnEndPointHeadOn)
{
    const Sweep capped = Probe(*floor, {120, 100}, {-20, 0}, 6);
    ASSERT_TRUE(capped.hit);
    EXPECT_EQ(capped.normal, (Vector2{1, 0}));
    // 5.99 from the end point, then backed off 0.01 along the path.
    EXPECT_NEAR(capped.contact.x, 106, 1e-3f);
    EXPECT_FLOAT_EQ(capped.contact.y, 100);
    EXPECT_NEAR(capped.t, (120 - 106) / 20.0f, 1e-4f);

    EXPECT_FALSE(Probe(*floor, {120, 100}, {-20, 0}, 6, false).hit) << "polygon edges leave the end to the next edge";
    EXPECT_TRUE(Probe(*floor, {-20, 100}, {20, 0}, 6, false).hit) << "the start is always capped";
}

TEST_F(LineTest, AnEndPointInsideTheBallPushesItOffTheCorner)
{
    // The end (100, 100) lies inside the ball; the far side of the circle
    // crosses the segment once.
    const Sweep s = Probe(*floor, {103, 97}, {0, 0}, 6);
    ASSERT_TRUE(s.hit);
    EXPECT_EQ(s.t, 0);
    EXPECT_GT(s.normal.x, 0);
    EXPECT_LT(s.normal.y, 0);
    EXPECT_NEAR(s.normal.x * s.normal.x + s.normal.y * s.normal.y, 1, 1e-5f);
}

TEST_F(LineTest, FarBallsAreRejectedByTheBoundsTest)
{
    EXPECT_FALSE(Probe(*floor, {50, 40}, {0, 100}, 6).hit);
    EXPECT_TRUE(Probe(*floor, {50, 80}, {0, 100}, 6).hit);
}

TEST_F(LineTest, DistanceHitTestAndHandles)
{
    EXPECT_FLOAT_EQ(floor->DistanceTo(50, 90), 10);
    EXPECT_FLOAT_EQ(floor->DistanceTo(103, 104), 5) << "beyond the end: to the end point";
    EXPECT_TRUE(floor->HitTest(50, 104.9f, false));
    EXPECT_FALSE(floor->HitTest(50, 105, false));
    EXPECT_TRUE(floor->HitTest(50, 119, true));
    EXPECT_FALSE(floor->HitTest(50, 120, true));

    floor->BeginHandleDrag(50, 100, VertexModeNone);
    EXPECT_EQ(floor->mDragHandle, 2) << "halfway picks the end point";
    floor->BeginHandleDrag(49, 100, VertexModeNone);
    EXPECT_EQ(floor->mDragHandle, 1);
    floor->DragHandle(0, -50);
    EXPECT_EQ(floor->mStartY, -50);
    EXPECT_TRUE(floor->mSteep);
    EXPECT_EQ(floor->mTop, -50);
}

TEST_F(LineTest, SegmentMeetsRect)
{
    struct Case {
        Line line;
        Rect rect;
        bool meets;
    };
    const Case cases[] = {
        {Line(5, 5, 50, 50), Rect(0, 0, 10, 10), true},       // an end inside
        {Line(-10, 5, 20, 5), Rect(0, 0, 10, 10), true},      // crossing through
        {Line(-10, -10, -5, 20), Rect(0, 0, 10, 10), false},  // both left of it
        {Line(-5, 8, 8, 25), Rect(0, 0, 10, 10), false},      // passes the corner outside
        {Line(-5, 4, 6, 15), Rect(0, 0, 10, 10), true},       // clips the corner
        {Line(-5, 10, 15, 10), Rect(0, 0, 10, 10), true},     // along the edge
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.line.SegmentMeetsRect(c.rect), c.meets) << c.line.mStartX << "," << c.line.mStartY;
    EXPECT_TRUE(floor->IntersectsRect(Rect(40, 95, 10, 10)));
}

TEST_F(LineTest, MirrorExchangesTheEnds)
{
    Line line(10, 0, 30, 20);
    line.Mirror(0, 0, true, true);
    // The start point is the centre: moved to x -10, then x exchanged.
    EXPECT_EQ(line.mStartX, 10);
    EXPECT_EQ(line.mEndX, -10);
    EXPECT_EQ(line.mStartY, 0);
    EXPECT_EQ(line.mEndY, 20);

    Line vertical(0, 10, 20, 30);
    vertical.Mirror(0, 0, false, true);
    EXPECT_EQ(vertical.mStartY, 10);
    EXPECT_EQ(vertical.mEndY, -10);
}

std::vector<std::uint8_t> Write(PhysObj& object, int purpose = SyncPurposeState)
{
    return Kova::Test::WriteBytes(StreamVersion, [&](DataSync& s) { object.Sync(s); }, purpose);
}

void Read(const std::vector<std::uint8_t>& bytes, PhysObj& object, int purpose = SyncPurposeState)
{
    EXPECT_TRUE(Kova::Test::ReadBytes(bytes, StreamVersion, [&](DataSync& s) { object.Sync(s); }, purpose))
        << "every byte read";
}

TEST_F(LineTest, StreamRoundTrips)
{
    Line line(1.5f, 2, 40, 60);
    line.SetVelocity(0, -3);
    line.mOneSided = true;
    const std::vector<std::uint8_t> bytes = Write(line);
    // Base form (4 bytes), the flag byte, four points and one velocity component.
    EXPECT_EQ(bytes.size(), 4u + 1 + 16 + 4);

    Line copy;
    copy.SetVelocity(7, 7);
    Read(bytes, copy);
    EXPECT_EQ(copy.mVelocity, (Vector2{0, -3}));
    EXPECT_TRUE(copy.mOneSided);
    EXPECT_EQ(copy.mNormal, line.mNormal);
    EXPECT_EQ(copy.mLineConst, line.mLineConst);
    EXPECT_EQ(copy.mRight, 40);
    EXPECT_EQ(Write(copy), bytes);
}

TEST_F(LineTest, LookAheadCopiesKeepTheExactDirectionAndNormal)
{
    Line line(0, 0, 10, 10);
    line.SetPos(5, 5);
    // Direction and normal that the end points alone would not give back.
    line.mNormal = {0.6f, -0.8f};
    line.mDir = {10.25f, 9.75f};
    line.SetPos(5, 5);
    const std::vector<std::uint8_t> bytes = Write(line, SyncPurposeLookAhead);
    EXPECT_EQ(bytes.size(), 4u + 1 + 16 + 16 + 1);

    Line copy;
    Read(bytes, copy, SyncPurposeLookAhead);
    EXPECT_EQ(copy.mNormal, line.mNormal);
    EXPECT_EQ(copy.mDir, line.mDir);
    EXPECT_EQ(copy.mEndX, 15.25f);
    EXPECT_EQ(copy.mLineConst, line.mLineConst);
    EXPECT_EQ(Write(copy, SyncPurposeLookAhead), bytes);
}

TEST_F(LineTest, AVectorOfLinesSharesRepeatedEdges)
{
    std::vector<RefPtr<Line>> lines = {new Line(0, 0, 1, 1), nullptr};
    lines[1] = lines[0];
    const std::vector<std::uint8_t> bytes =
        Kova::Test::WriteBytes(StreamVersion, [&](DataSync& s) { SyncLineRefVector(s, lines); });

    std::vector<RefPtr<Line>> back;
    EXPECT_TRUE(Kova::Test::ReadBytes(bytes, StreamVersion, [&](DataSync& s) { SyncLineRefVector(s, back); }));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].Get(), back[1].Get());
    EXPECT_EQ(back[0]->mEndX, 1);

    // A count above the limit is refused before any element.
    const std::vector<std::uint8_t> huge = {0xA1, 0x86, 0x01, 0x00};
    EXPECT_THROW(Kova::Test::ReadBytes(huge, StreamVersion, [&](DataSync& s) { SyncLineRefVector(s, back); }),
                 DataReaderException);
}

} // namespace
} // namespace Kova
