// Motion paths: positions of the path types, pauses and the cycle, following
// a parent, the "mover_" settings, the path the editor draws, and the stream.

#include "game/physics/Mover.h"

#include "framework/resources/DataSync.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace Kova {
namespace {

constexpr float Cx = 300;
constexpr float Cy = 200;

RefPtr<Mover> MakeMover(int type, int radius, int period)
{
    RefPtr<Mover> mover(new Mover);
    mover->mType = type;
    mover->mRadius = radius;
    mover->mPeriod = period;
    mover->MoveCenterTo(Cx, Cy);
    return mover;
}

std::vector<std::uint8_t> Write(Mover& mover)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(64);
    RefPtr<Mover> ref(&mover);
    SyncMoverRef(sync, ref);
    return std::vector<std::uint8_t>(writer.GetData() + 4, writer.GetData() + writer.GetDataLength());
}

RefPtr<Mover> Read(const std::vector<std::uint8_t>& form)
{
    std::vector<std::uint8_t> bytes = {1, 0, 0, 0};
    bytes.insert(bytes.end(), form.begin(), form.end());
    DataSync sync;
    sync.OpenReadMemory(bytes.data(), bytes.size(), false);
    RefPtr<Mover> mover;
    SyncMoverRef(sync, mover);
    return mover;
}

TEST(Mover, PathTypesPlaceTheObject)
{
    const struct {
        int type;
        int step;
        float x;
        float y;
    } cases[] = {
        {3, 50, Cx, Cy - 50},     // a quarter cycle: m = pi/2
        {-3, 50, Cx, Cy + 50},    // the other way round
        {3, 0, Cx + 50, Cy},
        {1, 50, Cx, Cy - 50},
        {2, 100, Cx - 50, Cy},
        {6, 0, Cx + 50, Cy},      // swing at angle 0
        {6, 100, Cx - 50, Cy},    // and at pi, half a cycle later
        {-6, 100, Cx - 50, Cy},
        {11, 50, Cx, Cy - 12.5f}, // sawtooth slides
        {-12, 50, Cx - 12.5f, Cy},
        {10, 50, 0, 0},           // stays where it was
    };
    for (const auto& c : cases) {
        RefPtr<Mover> mover = MakeMover(c.type, 50, 200);
        mover->mPosX = 0;
        mover->mPosY = 0;
        mover->Evaluate(c.step, 0);
        EXPECT_NEAR(mover->mPosX, c.x, 1e-4) << c.type << " at " << c.step;
        EXPECT_NEAR(mover->mPosY, c.y, 1e-4) << c.type << " at " << c.step;
    }
}

TEST(Mover, TheSwingIgnoresTheSign)
{
    RefPtr<Mover> forward = MakeMover(6, 40, 120);
    RefPtr<Mover> backward = MakeMover(-6, 40, 120);
    for (int step = 0; step < 240; step += 7) {
        forward->Evaluate(step, 0.25f);
        backward->Evaluate(step, 0.25f);
        EXPECT_EQ(forward->mPosX, backward->mPosX) << step;
        EXPECT_EQ(forward->mPosY, backward->mPosY) << step;
    }
}

TEST(Mover, RotationsOfTheTurningTypes)
{
    RefPtr<Mover> spin = MakeMover(8, 0, 200);
    spin->mBaseRotation = 1;
    spin->Evaluate(50, 0);
    EXPECT_FLOAT_EQ(spin->mCurRotation, 1 + 6.2831855f * 0.25f);
    spin->mMaxAngle = 0.5f;
    spin->mType = -8;
    spin->Evaluate(50, 0);
    EXPECT_FLOAT_EQ(spin->mCurRotation, 0.5f);
    EXPECT_EQ(spin->mPosX, Cx);

    // Along a circle the object turns with the path.
    RefPtr<Mover> circle = MakeMover(13, 50, 200);
    circle->Evaluate(50, 0);
    EXPECT_NEAR(circle->mCurRotation, 3.1415927f / 2, 1e-6);
}

TEST(Mover, NoMotionSitsOnTheCentreUnturned)
{
    for (const int type : {0, 3}) {
        RefPtr<Mover> mover = MakeMover(type, 50, type == 0 ? 200 : 0);
        mover->mBaseRotation = 0.3f;
        mover->mMoveRotation = 1.0f;
        mover->mPosX = 5;
        mover->Evaluate(77, 0.5f);
        EXPECT_EQ(mover->mPosX, Cx);
        EXPECT_EQ(mover->mPosY, Cy);
        EXPECT_EQ(mover->mCurRotation, 0.3f);
    }
    // With a path, the path rotation turns the position about the centre.
    RefPtr<Mover> turned = MakeMover(2, 50, 200);
    turned->mMoveRotation = 3.1415927f / 2;
    turned->Evaluate(0, 0);
    EXPECT_NEAR(turned->mPosX, Cx, 1e-4);
    EXPECT_NEAR(turned->mPosY, Cy - 50, 1e-4);
}

TEST(Mover, PausesHoldTheMotion)
{
    RefPtr<Mover> mover = MakeMover(2, 50, 100);
    mover->mPause1 = 30;
    mover->mPhase1 = 50;
    EXPECT_EQ(mover->GetCycleLength(), 130);
    for (int step = 0; step <= 50; ++step)
        EXPECT_FLOAT_EQ(mover->CyclePhase(step), step / 100.0f) << step;
    for (int step = 51; step <= 80; ++step)
        EXPECT_FLOAT_EQ(mover->CyclePhase(step), 0.5f) << step;
    EXPECT_FLOAT_EQ(mover->CyclePhase(81), 0.51f) << "continues with the motion of step 51";
    for (int step = 0; step < 130; step += 9)
        EXPECT_EQ(mover->CyclePhase(step + 130), mover->CyclePhase(step));
    // The post-delay phase shifts the whole cycle.
    mover->mPostDelayPhase = 0.5f;
    EXPECT_FLOAT_EQ(mover->CyclePhase(0), 0.5f);
    EXPECT_FLOAT_EQ(mover->CyclePhase(20), 0.55f);
}

TEST(Mover, StepsToAPhase)
{
    RefPtr<Mover> mover = MakeMover(2, 50, 200);
    mover->mOffset = 10;
    EXPECT_EQ(mover->StepsToPhase(0, 0.5f), 90);
    EXPECT_EQ(mover->StepsToPhase(90, 0.5f), 0);
    EXPECT_EQ(mover->StepsToPhase(290, 0.5f), 200) << "a negative whole cycle gives the period";
    EXPECT_EQ(mover->StepsToPhase(91, 0.5f), 199);
    // With pauses the count includes the pauses that lie before the phase.
    mover->mOffset = 0;
    mover->mPeriod = 100;
    mover->mPause1 = 30;
    mover->mPhase1 = 50;
    mover->mPause2 = 20;
    mover->mPhase2 = 80;
    EXPECT_EQ(mover->StepsToPhase(0, 0.25f), 25);
    EXPECT_EQ(mover->StepsToPhase(0, 0.75f), 105);
    EXPECT_EQ(mover->StepsToPhase(0, 0.9f), 140);
    EXPECT_EQ(mover->StepsToPhase(141, 0.9f), 149);
    mover->mPeriod = 0;
    EXPECT_EQ(mover->StepsToPhase(0, 0.5f), 0);
}

TEST(Mover, PositiveModuloInt)
{
    const struct {
        int a, b, result;
    } cases[] = {{-200, 200, 200}, {-1, 200, 199}, {0, 200, 0}, {199, 200, 199}, {450, 200, 50}, {INT_MIN, 7, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(PositiveModuloInt(c.a, c.b), c.result) << c.a << " % " << c.b;
}

TEST(Mover, FollowsItsParent)
{
    RefPtr<Mover> parent = MakeMover(0, 0, 200);
    RefPtr<Mover> child = MakeMover(0, 0, 200);
    ASSERT_TRUE(child->SetParent(parent.Get()));
    parent->MoveCenterBy(10, -4);
    child->Evaluate(0, 0);
    EXPECT_EQ(child->mCenterX, Cx + 10);
    EXPECT_EQ(child->mCenterY, Cy - 4);
    child->Evaluate(1, 0);
    EXPECT_EQ(child->mCenterX, Cx + 10) << "a parent that stays adds nothing";

    // Following in a circle is refused.
    EXPECT_FALSE(parent->SetParent(child.Get()));
    EXPECT_FALSE(parent->SetParent(parent.Get()));
    EXPECT_EQ(parent->GetParent(), nullptr);
}

TEST(Mover, Properties)
{
    const struct {
        const char* name;
        double set;
        double get;
    } cases[] = {
        {"mover_phase", 150, 50},
        {"mover_phase", -100, 100},
        {"mover_phase", -25, 75},
        {"mover_postdelayphase", -250, -100},
        {"mover_postdelayphase", 250, 100},
        {"mover_postdelayphase", 30, 30},
        {"mover_time", 5, 20},
        {"mover_time", 70000, 65000},
        {"mover_type", -3.7, -3},
        {"mover_pause2", 12, 12},
    };
    for (const auto& c : cases) {
        RefPtr<Mover> mover(new Mover);
        ASSERT_TRUE(EditValObj::SetProperty(mover.Get(), c.name, EditValue::FromNumber(c.set))) << c.name;
        EditValue value;
        ASSERT_TRUE(EditValObj::GetProperty(mover.Get(), c.name, value));
        EXPECT_NEAR(value.GetNumber(), c.get, 1e-4) << c.name << " " << c.set;
    }
    RefPtr<Mover> mover(new Mover);
    EditValObj::SetProperty(mover.Get(), "mover_phase", EditValue::FromNumber(150));
    EXPECT_EQ(mover->mPhase, 0.5f);
    EditValObj::SetProperty(mover.Get(), "mover_phase", EditValue::FromNumber(-100));
    EXPECT_EQ(mover->mPhase, 1.0f);
    EditValObj::SetProperty(mover.Get(), "mover_postdelayphase", EditValue::FromNumber(-250));
    EXPECT_EQ(mover->mPostDelayPhase, -1.0f);
    EditValObj::SetProperty(mover.Get(), "mover_rotation", EditValue::FromNumber(90));
    EXPECT_FLOAT_EQ(mover->mBaseRotation, 3.1415927f / 2);
    EditValue value;
    EXPECT_FALSE(EditValObj::GetProperty(mover.Get(), "mover_nothing", value));
}

TEST(Mover, PathSamplingLeavesTheMoverAsItWas)
{
    RefPtr<Mover> mover = MakeMover(3, 50, 200);
    mover->mPause1 = 40;
    mover->mMoveRotation = 0.25f;
    mover->Evaluate(33, 0);
    const float x = mover->mPosX;
    const float y = mover->mPosY;
    const float rotation = mover->mCurRotation;
    const std::vector<Vector2> points = mover->SamplePath();
    ASSERT_EQ(points.size(), 1000u);
    EXPECT_EQ(mover->mPosX, x);
    EXPECT_EQ(mover->mPosY, y);
    EXPECT_EQ(mover->mCurRotation, rotation);
    EXPECT_EQ(mover->mPause1, 40);
    // Whole-number points around the whole circle, without pauses.
    for (const Vector2& p : points) {
        EXPECT_EQ(p.x, std::trunc(p.x));
        EXPECT_LE(std::hypot(p.x - Cx, p.y - Cy), 52);
    }
    mover->mType = -3;
    EXPECT_TRUE(mover->SamplePath().empty()) << "negative types draw no path";
}

TEST(Mover, ADefaultMoverStreamsToThirteenBytes)
{
    RefPtr<Mover> mover(new Mover);
    const std::vector<std::uint8_t> expected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC8, 0, 0, 0};
    EXPECT_EQ(Write(*mover), expected);
    RefPtr<Mover> back = Read(expected);
    EXPECT_EQ(back->mPeriod, 200);
    EXPECT_EQ(back->mType, 0);
}

TEST(Mover, EveryFieldRoundTripsAndWideValuesDoNot)
{
    RefPtr<Mover> mover = MakeMover(-13, -70, 65000);
    mover->mOffset = -300;
    mover->mPhase = 0.25f;
    mover->mMoveRotation = 0.5f;
    mover->mRadius2 = 12;
    mover->mPause1 = 65535;
    mover->mPause2 = 3;
    mover->mPhase1 = -5;
    mover->mPhase2 = 99;
    mover->mPostDelayPhase = -0.5f;
    mover->mMaxAngle = 2;
    mover->mBaseRotation = 0.125f;
    mover->Evaluate(17, 0);
    RefPtr<Mover> parent = MakeMover(2, 10, 50);
    parent->mPosX = 1;
    mover->SetParent(parent.Get());
    const std::vector<std::uint8_t> bytes = Write(*mover);
    RefPtr<Mover> back = Read(bytes);
    EXPECT_EQ(Write(*back), bytes);
    EXPECT_EQ(back->mOffset, -300);
    EXPECT_EQ(back->mPause1, 65535);
    EXPECT_EQ(back->mPhase1, -5);
    EXPECT_EQ(back->mPosX, mover->mPosX);
    EXPECT_EQ(back->mCurRotation, mover->mCurRotation);
    ASSERT_NE(back->GetParent(), nullptr);
    EXPECT_EQ(back->GetParent()->mRadius, 10);
    EXPECT_EQ(back->mParentLastX, 1);

    // Stored in a signed byte, type 300 comes back as another type.
    RefPtr<Mover> wide = MakeMover(300, 0, 200);
    EXPECT_EQ(Read(Write(*wide))->mType, 44);
    // Without a stored position the Mover sits on its centre.
    RefPtr<Mover> still = MakeMover(0, 0, 200);
    EXPECT_EQ(Read(Write(*still))->mPosX, Cx);
}

TEST(Mover, AStreamThatFollowsInACircleIsRefused)
{
    // Mover A (id 3) whose parent is a new Mover whose parent is A again.
    const std::vector<std::uint8_t> parentOfA = {
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC8, 0, 0, 0x10, // B: type 0, centre, period, parent bit
        0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0,          // B's parent's last position, then A by id
    };
    std::vector<std::uint8_t> form = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC8, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    form.insert(form.end(), parentOfA.begin(), parentOfA.end());
    EXPECT_THROW(Read(form), DataReaderException);
    // A Mover may not name itself either.
    const std::vector<std::uint8_t> self = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC8, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0};
    EXPECT_THROW(Read(self), DataReaderException);
}

} // namespace
} // namespace Kova
