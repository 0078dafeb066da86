// The brick: outlines of every type built from its parameters, its settings
// (with the subdivision clamp), joining and anchoring in the editor, and its
// stream form with the doubled right angle and the look-ahead extras.

#include "game/physics/Brick.h"

#include "framework/core/MathUtils.h"
#include "framework/resources/DataSync.h"
#include "game/content/Edition.h"
#include "tests/support/SyncBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Kova {
namespace {

std::vector<std::uint8_t> Write(PhysObj& object, int purpose = SyncPurposeState)
{
    return Kova::Test::WriteBytes(StreamVersion, [&](DataSync& s) { object.Sync(s); }, purpose);
}

void Read(const std::vector<std::uint8_t>& bytes, PhysObj& object, int purpose = SyncPurposeState)
{
    EXPECT_TRUE(Kova::Test::ReadBytes(bytes, StreamVersion, [&](DataSync& s) { object.Sync(s); }, purpose))
        << "every byte read";
}

bool SetNumber(PhysObj& object, const std::string& name, double number)
{
    return EditValObj::SetProperty(&object, name, EditValue::FromNumber(number));
}

double GetNumber(PhysObj& object, const std::string& name)
{
    EditValue value;
    EXPECT_TRUE(EditValObj::GetProperty(&object, name, value)) << name;
    return value.GetNumber();
}

float Length(const Vector2& a, const Vector2& b)
{
    return Distance(a.x, a.y, b.x, b.y);
}

std::array<Vector2, 4> Corners(Brick& brick)
{
    std::array<Vector2, 4> corners;
    EXPECT_TRUE(brick.GetCorners(corners));
    return corners;
}

void ExpectNear(const Vector2& a, const Vector2& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

RefPtr<Brick> Built(int type = Brick::ArcArc, int subdiv = 2)
{
    RefPtr<Brick> brick = new Brick;
    brick->mBrickType = type;
    brick->mSubdiv = subdiv;
    brick->BuildOutline();
    return brick;
}

class BrickTest : public ::testing::Test {};

TEST_F(BrickTest, TheDefaultBrick)
{
    RefPtr<Brick> brick = Built();
    EXPECT_EQ(brick->GetType(), PhysObjTypeBrick);
    EXPECT_EQ(brick->mShapeKind, ShapeKindPolygon);
    ASSERT_EQ(brick->mPoints.size(), 9u);
    EXPECT_EQ(brick->mInnerEndIndex, 3);
    EXPECT_EQ(brick->mOuterStartIndex, 4);
    EXPECT_EQ(brick->mInnerStartIndex, 0);
    EXPECT_EQ(brick->mOuterEndIndex, 7);
    EXPECT_EQ(brick->mPoints[8], brick->mPoints[0]);
    EXPECT_TRUE(brick->mClosedLoop);
    EXPECT_FALSE(brick->mConvex) << "the inner arc curves into the body";

    // The pivot sits in the middle of the body; the ends are 20 apart.
    EXPECT_NEAR(brick->mPoints[0].x, -brick->mPoints[3].x, 1e-4f);
    const std::array<Vector2, 4> c = Corners(*brick);
    EXPECT_NEAR(Length(c[0], c[1]), 20, 1e-4f);
    EXPECT_NEAR(Length(c[2], c[3]), 20, 1e-4f);
    EXPECT_LT(c[0].x, c[2].x) << "rotation -90: the low end on the left";
    // The normals point outward: the inner side faces up.
    EXPECT_LT(brick->mEdges[1]->mNormal.y, 0);
}

TEST_F(BrickTest, PointCountsByType)
{
    struct Case {
        int type;
        int subdiv;
        std::size_t points;
        int innerEnd;
        int outerStart;
        int outerEnd;
        bool convex; // an inner arc curves into the body
    };
    const Case cases[] = {
        {Brick::ChordArc, 2, 7, 1, 2, 5, true},  {Brick::ShiftedChordArc, 2, 7, 1, 2, 5, true},
        {Brick::ArcChord, 2, 7, 3, 4, 5, false}, {Brick::ArcShiftedChord, 3, 8, 4, 5, 6, false},
        {Brick::Straight, 4, 5, 1, 2, 3, true},  {Brick::ArcArc, -3, 5, 1, 2, 3, true},
    };
    for (const Case& c : cases) {
        RefPtr<Brick> brick = Built(c.type, c.subdiv);
        EXPECT_EQ(brick->mPoints.size(), c.points) << c.type;
        EXPECT_EQ(brick->mInnerEndIndex, c.innerEnd) << c.type;
        EXPECT_EQ(brick->mOuterStartIndex, c.outerStart) << c.type;
        EXPECT_EQ(brick->mOuterEndIndex, c.outerEnd) << c.type;
        EXPECT_EQ(brick->mPoints.back(), brick->mPoints.front()) << c.type;
        EXPECT_EQ(brick->mConvex, c.convex) << c.type;
    }
}

TEST_F(BrickTest, AStraightBrickIsCappedAt600)
{
    RefPtr<Brick> brick = new Brick;
    brick->mBrickType = Brick::Straight;
    brick->mBrickRadius = 800;
    brick->BuildOutline();
    EXPECT_EQ(brick->mBrickRadius, 600);
    EXPECT_NEAR(brick->mRight - brick->mLeft, 600, 1e-3f);
    EXPECT_NEAR(brick->mBottom - brick->mTop, 20, 1e-3f);
    EXPECT_EQ(brick->mPoints[0].y, brick->mPoints[1].y) << "snapped level";
    EXPECT_EQ(brick->mPoints[2].y, brick->mPoints[3].y);

    // Slanted ends lean the outer corners.
    brick->mLeftAngle = 45;
    brick->BuildOutline();
    const std::array<Vector2, 4> c = Corners(*brick);
    EXPECT_NEAR(Length(c[0], c[1]), 20, 1e-3f);
    EXPECT_NEAR(c[1].x - c[0].x, 20 * std::sin(45 * 3.14159265 / 180), 1e-3f);
}

TEST_F(BrickTest, Settings)
{
    RefPtr<Brick> brick = Built();
    EXPECT_TRUE(SetNumber(*brick, "brick_subdiv", 200));
    EXPECT_EQ(brick->mSubdiv, Brick::MaxSubdiv);
    EXPECT_EQ(brick->mPoints.size(), 5u + 2 * Brick::MaxSubdiv) << "rebuilt";
    EXPECT_TRUE(SetNumber(*brick, "brick_subdiv", -5));
    EXPECT_EQ(brick->mSubdiv, 0);
    EXPECT_EQ(brick->mPoints.size(), 5u);

    EXPECT_TRUE(SetNumber(*brick, "brick_radius", 3));
    EXPECT_EQ(brick->mBrickRadius, 10);
    EXPECT_TRUE(SetNumber(*brick, "brick_thickness", 1));
    EXPECT_EQ(brick->mBrickThickness, 5);
    EXPECT_TRUE(SetNumber(*brick, "poly_convex", 0)) << "the polygon's names first";

    brick->mJoinedHigh = true;
    EXPECT_TRUE(SetNumber(*brick, "brick_leftangle", 10));
    EXPECT_FALSE(brick->mJoinedHigh);

    EXPECT_TRUE(SetNumber(*brick, "brick_anchor", 3));
    EXPECT_TRUE(brick->mJoinedLow);
    EXPECT_TRUE(brick->mJoinedHigh);
    EXPECT_EQ(GetNumber(*brick, "brick_anchor"), 3);
    const std::vector<Vector2> before = brick->mPoints;
    EXPECT_FALSE(brick->Reanchor()) << "both ends joined";
    EXPECT_TRUE(SetNumber(*brick, "brick_angle", 60));
    EXPECT_EQ(brick->mPoints, before) << "nothing moves";
    EXPECT_FALSE(SetNumber(*brick, "brick_unknown", 1));
}

TEST_F(BrickTest, JoiningEndToEnd)
{
    RefPtr<Brick> first = Built();
    first->SetPos(200, 200);
    const std::array<Vector2, 4> a = Corners(*first);

    RefPtr<Brick> second = new Brick;
    first->JoinToPoint(*second, a[2].x + 1, a[2].y, false);
    EXPECT_TRUE(first->mJoinedHigh);
    EXPECT_TRUE(second->mJoinedLow);
    const std::array<Vector2, 4> b = Corners(*second);
    ExpectNear(b[0], a[2], "inner corners meet");
    ExpectNear(b[1], a[3], "outer corners meet");
    EXPECT_GT(b[2].x, a[2].x) << "the chain continues to the right";

    EXPECT_EQ(second->SharedEnd(*first), 1);
    EXPECT_EQ(first->SharedEnd(*second), 2);
    RefPtr<Brick> loose = Built();
    EXPECT_EQ(Brick::LinkIfShared(*loose, *second), 0);
    EXPECT_EQ(Brick::LinkIfShared(*first, *second), 1);

    // A parameter change keeps the joined end where it was.
    EXPECT_TRUE(SetNumber(*second, "brick_angle", 60));
    const std::array<Vector2, 4> bent = Corners(*second);
    ExpectNear(bent[0], a[2], "the joined end stays");
    ExpectNear(bent[1], a[3], "the joined end stays");
    EXPECT_GT(Length(bent[2], b[2]), 1) << "the free end moves";

    second->BeginHandleDrag(0, 0, VertexModeNone);
    EXPECT_EQ(second->mDragHandle, -2) << "one end joined: bend";
    first->mJoinedHigh = false;
    first->BeginHandleDrag(first->mCenterX + 3, first->mCenterY, VertexModeNone);
    EXPECT_EQ(first->mDragHandle, -1);
    first->BeginHandleDrag(first->mCenterX + 30, first->mCenterY, VertexModeNone);
    EXPECT_EQ(first->mDragHandle, 0);
}

TEST_F(BrickTest, FindJoinCornerLaysAWholeEndOntoAnother)
{
    RefPtr<Brick> first = Built();
    RefPtr<Brick> second = new Brick;
    first->JoinToPoint(*second, 100, 0, false);
    second->Translate(50, 0);
    Vector2 offset;
    float best = 100000000;
    ASSERT_TRUE(first->FindJoinCorner(*second, offset, best));
    EXPECT_NEAR(offset.x, 50, 1e-3f);
    EXPECT_NEAR(offset.y, 0, 1e-3f);
    EXPECT_NEAR(best, 2500, 0.5f);
    float tight = 100;
    EXPECT_FALSE(first->FindJoinCorner(*second, offset, tight));
}

TEST_F(BrickTest, DraggingThePivotKeepsTheBody)
{
    RefPtr<Brick> brick = Built();
    const std::array<Vector2, 4> before = Corners(*brick);
    brick->BeginHandleDrag(brick->mCenterX, brick->mCenterY, VertexModeNone);
    ASSERT_EQ(brick->mDragHandle, -1);
    brick->DragHandle(brick->mCenterX + 10, brick->mCenterY - 4);
    EXPECT_EQ(brick->mPivotOffsetX, 10);
    EXPECT_EQ(brick->mPivotOffsetY, -4);
    brick->BuildOutline();
    const std::array<Vector2, 4> after = Corners(*brick);
    for (int i = 0; i < 4; ++i)
        ExpectNear(after[i], before[i], "rebuilt in place");
}

TEST_F(BrickTest, MirrorTurnsTheRotation)
{
    RefPtr<Brick> brick = Built();
    brick->Mirror(0, 0, true, true);
    EXPECT_EQ(brick->mBrickRotation, WrapDegrees(270));
    brick->mBrickRotation = -90;
    brick->Mirror(0, 0, false, true);
    EXPECT_EQ(brick->mBrickRotation, 450);
}

TEST_F(BrickTest, StreamRoundTrips)
{
    RefPtr<Brick> brick = new Brick;
    brick->mBrickType = Brick::Straight;
    brick->mLeftAngle = 10;
    brick->mBrickThickness = 25;
    brick->mPivotOffsetX = 3;
    brick->mTexFlip = true;
    brick->mJoinedLow = true;
    brick->BuildOutline();
    const std::vector<std::uint8_t> bytes = Write(*brick);

    RefPtr<Brick> copy = new Brick;
    copy->mRightAngle = 7;
    copy->mBrickAngle = 45;
    Read(bytes, *copy);
    EXPECT_EQ(copy->mBrickType, Brick::Straight);
    EXPECT_EQ(copy->mLeftAngle, 10);
    EXPECT_EQ(copy->mRightAngle, 0) << "absent values read as written";
    EXPECT_EQ(copy->mBrickThickness, 25);
    EXPECT_EQ(copy->mPivotOffsetX, 3);
    EXPECT_TRUE(copy->mTexFlip);
    EXPECT_TRUE(copy->mJoinedLow);
    EXPECT_FALSE(copy->mJoinedHigh);
    EXPECT_EQ(copy->mPoints, brick->mPoints) << "rebuilt from the parameters";
    EXPECT_EQ(Write(*copy), bytes);
}

TEST_F(BrickTest, TheRightAngleIsWrittenTwice)
{
    RefPtr<Brick> brick = Built();
    const std::size_t plain = Write(*brick).size();
    brick->mRightAngle = 12.5f;
    const std::vector<std::uint8_t> bytes = Write(*brick);
    ASSERT_EQ(bytes.size(), plain + 8);
    std::uint8_t angle[4];
    std::memcpy(angle, &brick->mRightAngle, 4);
    int copies = 0;
    for (std::size_t i = 0; i + 8 <= bytes.size(); ++i) {
        if (std::memcmp(&bytes[i], angle, 4) == 0 && std::memcmp(&bytes[i + 4], angle, 4) == 0)
            ++copies;
    }
    EXPECT_EQ(copies, 1) << "two copies side by side";

    RefPtr<Brick> copy = new Brick;
    Read(bytes, *copy);
    EXPECT_EQ(copy->mRightAngle, 12.5f);
}

TEST_F(BrickTest, LookAheadCopiesCarryThePointsAndClampTheSubdivisions)
{
    RefPtr<Brick> brick = Built(Brick::ArcArc, 200);
    ASSERT_EQ(brick->mPoints.size(), 405u);
    const std::vector<std::uint8_t> bytes = Write(*brick, SyncPurposeLookAhead);

    RefPtr<Brick> copy = new Brick;
    Read(bytes, *copy, SyncPurposeLookAhead);
    EXPECT_EQ(copy->mSubdiv, Brick::MaxSubdiv);
    EXPECT_EQ(copy->mPoints, brick->mPoints) << "the points come from the stream";
    EXPECT_EQ(copy->mEdges.size(), 404u);

    // Elsewhere a stored 200 is read as it is and the corners recomputed.
    RefPtr<Brick> level = new Brick;
    Read(Write(*brick), *level);
    EXPECT_EQ(level->mSubdiv, 200);
    EXPECT_EQ(level->mInnerEndIndex, 201);
    EXPECT_EQ(level->mOuterStartIndex, 202);
    EXPECT_EQ(level->mOuterEndIndex, 403);
    EXPECT_EQ(level->mPoints, brick->mPoints);
}

TEST_F(BrickTest, LookAheadCopiesKeepTheirCornerIndices)
{
    RefPtr<Brick> brick = Built(Brick::ChordArc, 5);
    const std::vector<std::uint8_t> bytes = Write(*brick, SyncPurposeLookAhead);
    RefPtr<Brick> copy = new Brick;
    Read(bytes, *copy, SyncPurposeLookAhead);
    EXPECT_EQ(copy->mInnerEndIndex, 1);
    EXPECT_EQ(copy->mOuterStartIndex, 2);
    EXPECT_EQ(copy->mOuterEndIndex, 8);
    const std::array<Vector2, 4> a = Corners(*brick);
    const std::array<Vector2, 4> b = Corners(*copy);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a[i], b[i]);
    // An edge's end is start + direction in a copy; a copy of a copy is exact.
    const std::vector<std::uint8_t> once = Write(*copy, SyncPurposeLookAhead);
    RefPtr<Brick> again = new Brick;
    Read(once, *again, SyncPurposeLookAhead);
    EXPECT_EQ(Write(*again, SyncPurposeLookAhead), once);
}

} // namespace
} // namespace Kova
