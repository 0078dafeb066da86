// Peg state: hits, touches and crumbling, the highlight counters, the glow
// and its sparks, the "peg_" settings and the stream form.

#include "game/physics/PegInfo.h"

#include "framework/resources/DataSync.h"
#include "game/physics/PhysObj.h"
#include "game/physics/BallSparks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Kova {
namespace {

std::vector<std::uint8_t> Write(PegInfo& peg)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(64);
    peg.Sync(sync);
    return std::vector<std::uint8_t>(writer.GetData(), writer.GetData() + writer.GetDataLength());
}

class PegInfoTest : public ::testing::Test {
protected:
    RefPtr<PhysObj> owner{new PhysObj};
    RefPtr<PegInfo> peg{new PegInfo};
};

TEST_F(PegInfoTest, AHitCountsItsSteps)
{
    peg->SetHitState(true);
    EXPECT_EQ(peg->mHitSteps, 1);
    peg->Step(*owner);
    EXPECT_EQ(peg->mHitSteps, 2);
    peg->SetHitState(false);
    EXPECT_EQ(peg->mHitSteps, 0);
    peg->Step(*owner);
    EXPECT_EQ(peg->mHitSteps, 0);
}

TEST_F(PegInfoTest, TouchesStopAtThree)
{
    EXPECT_EQ(peg->AddTouch(), 1);
    EXPECT_EQ(peg->AddTouch(), 2);
    EXPECT_EQ(peg->AddTouch(), 3);
    EXPECT_EQ(peg->AddTouch(), 3);
}

TEST_F(PegInfoTest, AHitCrumblingPegGoesOnTheNinetySeventhStep)
{
    peg->mCrumble = true;
    peg->SetHitState(true);
    peg->mTouches = 3;
    for (int step = 1; step <= 96; ++step) {
        peg->Step(*owner);
        ASSERT_TRUE(owner->mVisible && owner->mCollidable) << step;
    }
    peg->Step(*owner);
    EXPECT_FALSE(owner->mVisible);
    EXPECT_FALSE(owner->mCollidable);
    EXPECT_EQ(peg->mTouches, 100);

    // Without the crumble flag, or before it is hit, nothing counts on.
    RefPtr<PegInfo> plain(new PegInfo);
    plain->SetHitState(true);
    plain->mTouches = 3;
    RefPtr<PhysObj> other(new PhysObj);
    for (int step = 0; step < 200; ++step)
        plain->Step(*other);
    EXPECT_EQ(plain->mTouches, 3);
    EXPECT_TRUE(other->mVisible);
}

TEST_F(PegInfoTest, HighlightLengths)
{
    const struct {
        int kind;      // -1: the aim highlight with n = 2
        int lastStep;  // the step after which the counter is 0
    } cases[] = {
        {-1, 99},
        // From 1, the hundredth step would take the counter to 101 and ends it.
        {PegHighlightHit, 100},
        {PegHighlightCleared, 100},
        {PegHighlightDealt, 100},
    };
    for (const auto& c : cases) {
        RefPtr<PegInfo> p(new PegInfo);
        if (c.kind < 0)
            p->StartAimHighlight(2);
        else
            p->StartHighlight(c.kind);
        int steps = 0;
        while (p->mHighlightSteps != 0 && steps < 1000) {
            p->Step(*owner);
            ++steps;
        }
        EXPECT_EQ(steps, c.lastStep) << c.kind;
        EXPECT_EQ(p->mHighlightKind, c.kind < 0 ? PegHighlightHit : c.kind);
    }
}

TEST_F(PegInfoTest, TheGlowEasesAndTheTargetThrowsSparks)
{
    peg->mGlowTarget = PegInfo::SparkGlow;
    peg->Step(*owner);
    EXPECT_FLOAT_EQ(peg->mGlow, 0.04f);
    ASSERT_NE(peg->mSparks, nullptr);
    EXPECT_EQ(peg->mSparks->scale, 0.5f);
    for (int step = 0; step < 40; ++step)
        peg->Step(*owner);
    EXPECT_EQ(peg->mGlow, 1.0f) << "the glow stops at full strength";

    // Off target, the glow falls to the new target and the sparks die out.
    peg->mGlowTarget = 0.5f;
    for (int step = 0; step < 100; ++step)
        peg->Step(*owner);
    EXPECT_EQ(peg->mGlow, 0.5f);
    EXPECT_EQ(peg->mSparks, nullptr);
    peg->ResetTimers();
    EXPECT_EQ(peg->mGlow, 0);
    EXPECT_EQ(peg->mGlowTarget, 0);
}

TEST_F(PegInfoTest, Properties)
{
    EXPECT_TRUE(EditValObj::SetProperty(peg.Get(), "peg_type", EditValue::FromNumber(2.9)));
    EXPECT_EQ(peg->mPegType, PegTypeOrange);
    EXPECT_TRUE(EditValObj::SetProperty(peg.Get(), "peg_variable", EditValue::FromNumber(0)));
    EXPECT_FALSE(peg->mVariable);
    EXPECT_TRUE(EditValObj::SetProperty(peg.Get(), "peg_crumble", EditValue::FromText("1")));
    EXPECT_TRUE(peg->mCrumble);
    EditValue value;
    EXPECT_TRUE(EditValObj::GetProperty(peg.Get(), "peg_type", value));
    EXPECT_EQ(value.GetText(), "2");
    EXPECT_FALSE(EditValObj::GetProperty(peg.Get(), "peg_other", value));
}

TEST_F(PegInfoTest, StreamForm)
{
    EXPECT_EQ(Write(*peg), (std::vector<std::uint8_t>{0x01, 0x02})) << "a default blue peg";

    peg->mPegType = PegTypeGreen;
    peg->SetHitState(true);
    peg->mHitSteps = 300;
    peg->mCrumble = true;
    peg->mFlower = true;
    peg->StartAimHighlight(3);
    peg->mTouches = 2;
    peg->mGlow = 0.5f;
    const std::vector<std::uint8_t> bytes = Write(*peg);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x04, 0xFF, 0x2C, 0x01, 0, 0, 0x95, 0, 0, 0, 10, 2}));

    RefPtr<PegInfo> back(new PegInfo);
    back->mHighlightSteps = 7; // reading starts the counters from 0
    DataSync sync;
    sync.OpenReadMemory(bytes.data(), bytes.size(), false);
    back->Sync(sync);
    EXPECT_EQ(Write(*back), bytes);
    EXPECT_EQ(back->mGlow, 0) << "the glow is not streamed";

    const std::vector<std::uint8_t> plain = {0x03, 0x00};
    sync.OpenReadMemory(plain.data(), plain.size(), false);
    back->Sync(sync);
    EXPECT_EQ(back->mHighlightSteps, 0);
    EXPECT_EQ(back->mTouches, 0);
    EXPECT_FALSE(back->mHit);
    EXPECT_FALSE(back->mVariable);

    const std::vector<std::uint8_t> shortForm = {0x01, 0x04};
    sync.OpenReadMemory(shortForm.data(), shortForm.size(), false);
    EXPECT_THROW(back->Sync(sync), DataReaderException);
}

} // namespace
} // namespace Kova
