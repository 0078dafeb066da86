// The hole: its size and bounds, the score flash, its settings and its
// stream form (with the stored sizes held to the settings' limits). Captures
// are tested with the ball scenes.

#include "game/physics/Hole.h"

#include "framework/resources/DataSync.h"
#include "game/physics/Ball.h"
#include "game/content/Edition.h"
#include "game/physics/LevelFile.h"
#include "game/physics/Line.h"
#include "tests/support/SyncBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace Kova {
namespace {

std::vector<std::uint8_t> Write(PhysObj& object)
{
    return Kova::Test::WriteBytes(StreamVersion, [&](DataSync& sync) { object.Sync(sync); });
}

void Read(const std::vector<std::uint8_t>& bytes, PhysObj& object)
{
    EXPECT_TRUE(Kova::Test::ReadBytes(bytes, StreamVersion, [&](DataSync& sync) { object.Sync(sync); }))
        << "every byte read";
}

void ExpectBounds(const Hole& hole, float left, float top, float right, float bottom)
{
    EXPECT_FLOAT_EQ(hole.mLeft, left);
    EXPECT_FLOAT_EQ(hole.mTop, top);
    EXPECT_FLOAT_EQ(hole.mRight, right);
    EXPECT_FLOAT_EQ(hole.mBottom, bottom);
}

bool SetNumber(PhysObj& object, const char* name, double value)
{
    return EditValObj::SetProperty(&object, name, EditValue::FromNumber(value));
}

double GetNumber(PhysObj& object, const char* name)
{
    EditValue value;
    EXPECT_TRUE(EditValObj::GetProperty(&object, name, value)) << name;
    return value.GetNumber();
}

// Byte offsets in the stream of a hole without peg, path or values: four
// bytes of common flags, the hole's flags, width, height, then the centre.
constexpr std::size_t HoleFlagsAt = 4;
constexpr std::size_t WidthAt = 5;
constexpr std::size_t HeightAt = 9;
constexpr std::size_t CenterAt = 13;

void PutInt(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    std::memcpy(bytes.data() + at, &value, sizeof(value)); // little-endian host
}

TEST(HoleTest, ANewHoleIsAHundredByTwentyAroundItsCentreAndMovesWithIt)
{
    RefPtr<Hole> hole(new Hole);
    EXPECT_EQ(hole->mShapeKind, ShapeKindHole);
    EXPECT_EQ(hole->GetType(), PhysObjTypeHole);
    ExpectBounds(*hole, -50, -10, 50, 10);

    hole->SetPos(200, 100);
    EXPECT_FLOAT_EQ(hole->GetCenterX(), 200);
    EXPECT_FLOAT_EQ(hole->GetCenterY(), 100);
    ExpectBounds(*hole, 150, 90, 250, 110);
    hole->OffsetBy(-10, 5);
    ExpectBounds(*hole, 140, 95, 240, 115);
    hole->SetSize(31, 7);
    ExpectBounds(*hole, 174.5f, 101.5f, 205.5f, 108.5f);

    hole->SetVelocity(1, 2);
    EXPECT_EQ(hole->mVelocity, (Vector2{1, 2}));
    EXPECT_FLOAT_EQ(hole->GetCenterX(), 190) << "the hole does not move by its velocity";
}

TEST(HoleTest, TheFlashIsLitFifteenStepsThenDarkFifteenStartingLit)
{
    RefPtr<Hole> hole(new Hole);
    hole->mFlashSteps = Hole::FlashLength;
    std::vector<int> litFrom;
    bool wasLit = false;
    for (int value = 100; value >= 0; --value) {
        EXPECT_EQ(hole->mFlashSteps, value);
        if (hole->IsLit() && !wasLit)
            litFrom.push_back(value);
        if (value == 100 || value == 90 || value == 74 || value == 60) {
            EXPECT_TRUE(hole->IsLit()) << value;
        }
        if (value == 89 || value == 75 || value == 59 || value == 0) {
            EXPECT_FALSE(hole->IsLit()) << value;
        }
        wasLit = hole->IsLit();
        hole->Update();
    }
    EXPECT_EQ(litFrom, (std::vector<int>{100, 74, 44, 14}));
    EXPECT_EQ(hole->mFlashSteps, 0) << "stays at 0";
}

TEST(HoleTest, SizesAreHeldToTheirLimitsAndRebuildTheBounds)
{
    RefPtr<Hole> hole(new Hole);
    hole->SetPos(0, 0);
    struct Case {
        const char* name;
        double value;
        int stored;
    };
    const Case cases[] = {
        {"poly_width", 0, 1}, {"poly_width", 250000, 100000}, {"poly_width", 41.9, 41},
        {"poly_height", -5, 1}, {"poly_height", 12, 12},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SetNumber(*hole, c.name, c.value)) << c.name;
        EXPECT_EQ(GetNumber(*hole, c.name), c.stored) << c.name << " " << c.value;
    }
    ExpectBounds(*hole, -20.5f, -6, 20.5f, 6);

    EXPECT_TRUE(SetNumber(*hole, "hole_circular", 1));
    EXPECT_TRUE(hole->mCircular);
    EXPECT_TRUE(SetNumber(*hole, "hole_score", 25000));
    EXPECT_EQ(hole->mScore, 25000);
    EXPECT_TRUE(SetNumber(*hole, "hole_outdelay", 30));
    EXPECT_EQ(hole->mOutDelay, 30);
    EXPECT_TRUE(SetNumber(*hole, "physobj_xpos", 70)) << "the base's names first";
    EXPECT_FLOAT_EQ(hole->mCenterX, 70);
    EXPECT_FALSE(SetNumber(*hole, "ball_radius", 3));
}

TEST(HoleTest, EveryFieldRoundTripsAndASharedLinkStaysShared)
{
    RefPtr<Hole> hole(new Hole);
    hole->SetPos(321.5f, 77.25f);
    hole->SetSize(64, 33);
    hole->mCircular = true;
    hole->mFlashSteps = 42;
    hole->mScore = 5000;
    hole->mOutDelay = 75;
    hole->SetVelocity(0, -1.5f);
    RefPtr<PhysObj> link(new Line(10, 20, 30, 40));
    hole->mLinked = link;

    // Two holes sharing one linked object, as one pass of a level.
    RefPtr<Hole> second(new Hole);
    second->mLinked = link;
    const std::vector<std::uint8_t> bytes = Kova::Test::WriteBytes(StreamVersion, [&](DataSync& sync) {
        hole->Sync(sync);
        second->Sync(sync);
    });
    RefPtr<Hole> readA(new Hole);
    RefPtr<Hole> readB(new Hole);
    EXPECT_TRUE(Kova::Test::ReadBytes(bytes, StreamVersion, [&](DataSync& sync) {
        readA->Sync(sync);
        readB->Sync(sync);
    }));

    EXPECT_TRUE(readA->mCircular);
    EXPECT_EQ(readA->mFlashSteps, 42);
    EXPECT_EQ(readA->mScore, 5000);
    EXPECT_EQ(readA->mOutDelay, 75);
    EXPECT_EQ(readA->mVelocity, (Vector2{0, -1.5f}));
    EXPECT_EQ(readA->mWidth, 64);
    EXPECT_EQ(readA->mHeight, 33);
    ExpectBounds(*readA, 289.5f, 60.75f, 353.5f, 93.75f);
    ASSERT_TRUE(readA->mLinked);
    EXPECT_EQ(readA->mLinked->GetType(), PhysObjTypeLine);
    EXPECT_FLOAT_EQ(readA->mLinked->GetCenterX(), 10);
    EXPECT_EQ(readA->mLinked.Get(), readB->mLinked.Get()) << "one object, referred to twice";

    EXPECT_EQ(Write(*readA), Write(*hole));
}

TEST(HoleTest, AReadResetsWhatTheStreamLeavesOut)
{
    RefPtr<Hole> plain(new Hole);
    const std::vector<std::uint8_t> bytes = Write(*plain);
    ASSERT_EQ(bytes.size(), CenterAt + 8);
    EXPECT_EQ(bytes[HoleFlagsAt], 0x04) << "only the centre bit";

    RefPtr<Hole> hole(new Hole);
    hole->mScore = 9;
    hole->mOutDelay = 9;
    hole->mFlashSteps = 9;
    hole->SetVelocity(3, 4);
    hole->mLinked = new Line;
    Read(bytes, *hole);
    EXPECT_EQ(hole->mScore, 0);
    EXPECT_EQ(hole->mOutDelay, 0);
    EXPECT_EQ(hole->mFlashSteps, 0);
    EXPECT_EQ(hole->mVelocity, (Vector2{}));
    EXPECT_FALSE(hole->mLinked);
}

TEST(HoleTest, WithoutItsCentreAHoleStaysPutOrFollowsItsPath)
{
    RefPtr<Hole> plain(new Hole);
    std::vector<std::uint8_t> bytes = Write(*plain);
    bytes[HoleFlagsAt] &= ~0x04;
    bytes.resize(CenterAt);

    RefPtr<Hole> hole(new Hole);
    hole->SetPos(30, 40);
    Read(bytes, *hole);
    EXPECT_FLOAT_EQ(hole->mCenterX, 30);
    EXPECT_FLOAT_EQ(hole->mCenterY, 40);
    ExpectBounds(*hole, -20, 30, 80, 50);

    RefPtr<Hole> moving(new Hole);
    moving->SetPos(100, 200);
    moving->EnsureMover();
    moving->mMover->mType = 1;
    moving->mMover->mRadius = 20;
    moving->ApplyMoverPosition();
    const float x = moving->mCenterX;
    const float y = moving->mCenterY;
    const std::vector<std::uint8_t> withPath = Write(*moving);
    EXPECT_EQ(withPath[HoleFlagsAt + 0] & 0x04, 0) << "the centre is not stored";

    RefPtr<Hole> copy(new Hole);
    Read(withPath, *copy);
    ASSERT_TRUE(copy->mMover);
    EXPECT_FLOAT_EQ(copy->mCenterX, x);
    EXPECT_FLOAT_EQ(copy->mCenterY, y);
}

TEST(HoleTest, StoredSizesAreHeldToTheSettingsLimits)
{
    RefPtr<Hole> plain(new Hole);
    const std::vector<std::uint8_t> good = Write(*plain);
    struct Case {
        std::int32_t width;
        std::int32_t height;
        int expectedWidth;
        int expectedHeight;
    };
    const Case cases[] = {
        {0, 1000000000, 1, 100000},
        {-7, 100000, 1, 100000},
        {INT32_MIN, INT32_MAX, 1, 100000},
        {1, 99999, 1, 99999},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        PutInt(bytes, WidthAt, c.width);
        PutInt(bytes, HeightAt, c.height);
        RefPtr<Hole> hole(new Hole);
        Read(bytes, *hole);
        EXPECT_EQ(hole->mWidth, c.expectedWidth) << c.width;
        EXPECT_EQ(hole->mHeight, c.expectedHeight) << c.height;
        EXPECT_FLOAT_EQ(hole->mRight - hole->mLeft, static_cast<float>(c.expectedWidth));
        EXPECT_FLOAT_EQ(hole->mBottom - hole->mTop, static_cast<float>(c.expectedHeight));
    }
}

TEST(HoleTest, AShortStreamThrows)
{
    RefPtr<Hole> plain(new Hole);
    std::vector<std::uint8_t> bytes = Write(*plain);
    bytes.pop_back();
    RefPtr<Hole> hole(new Hole);
    EXPECT_THROW(Read(bytes, *hole), DataReaderException);
}

} // namespace
} // namespace Kova
