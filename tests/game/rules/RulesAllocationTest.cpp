// The board's sub-step with its rules allocates nothing once a level is under
// way: a counting global operator new watches the aiming and ball-in-play
// sub-steps of the second shot on a level of data/.

#include "game/rules/LogicMgr.h"

#include "game/board/Board.h"
#include "game/physics/Ball.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/FloatingTextMgr.h"
#include "tests/support/RulesHarness.h"
#include "tests/support/RulesTestSeam.h"
#include "tests/support/RulesInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {

// Only the test's own thread counts, and only while asked to.
thread_local bool tCounting = false;
thread_local int tAllocations = 0;

void* Allocate(std::size_t size)
{
    if (tCounting)
        ++tAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    if (tCounting)
        ++tAllocations;
    const auto align = static_cast<std::size_t>(alignment);
    if (void* p = std::aligned_alloc(align, (size + align - 1) / align * align))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try {
        return AllocateAligned(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try {
        return AllocateAligned(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

namespace Kova::Test {
namespace {

// The allocations of one board sub-step.
int CountStep(RulesHarness& harness)
{
    tAllocations = 0;
    tCounting = true;
    harness.Step();
    tCounting = false;
    return tAllocations;
}

float Radians(float degrees)
{
    return degrees * 3.14159265f / 180;
}

// Waits for the next ball to sit in the launcher.
void WaitForLoadedBall(RulesHarness& harness)
{
    for (int i = 0; i < 500 && harness.Logic().GetAim().mLoadDelay != 0; ++i)
        harness.Step();
    ASSERT_EQ(harness.Logic().GetAim().mLoadDelay, 0);
}

void Fire(RulesHarness& harness, float degrees)
{
    RulesTestSeam::AimOf(harness.Logic()).mAimAngle = Radians(degrees);
    Press(harness.Logic(), 320, 300, 1);
    ASSERT_TRUE(harness.RunUntilState(RulesBallInPlay, 20));
}

// The first shot grows the buffers a level needs (the ball track, the broad
// phase's pairs, the guide's points). Then the aim guide is worked out at
// changing angles, and the second shot flies: a peg hit makes its score text
// and list entries, and a catch its effects, so a sub-step that hit a peg or
// added a text or an effect is left out; every other one must allocate nothing.
TEST(RulesAllocation, SubStepsAllocateNothingAfterTheFirstShot)
{
    RulesHarness harness;
    ASSERT_TRUE(harness.LoadDataLevel("levels/first_light.dat"));
    LogicMgr& logic = harness.Logic();
    Board& board = harness.GetBoard();
    logic.SkipIntro();
    ASSERT_TRUE(harness.RunUntilState(RulesAiming, 2000));
    harness.Scene().sounds.reserve(100000); // the harness's own record
    WaitForLoadedBall(harness);
    Fire(harness, 280);
    ASSERT_TRUE(harness.RunUntilState(RulesAiming, 9000));
    WaitForLoadedBall(harness);

    for (int i = 0; i < 300; ++i) {
        RulesTestSeam::AimOf(logic).mAimAngle = Radians(250 + static_cast<float>(i % 60));
        ASSERT_EQ(CountStep(harness), 0) << "aiming sub-step " << i;
        ASSERT_EQ(logic.GetFlow().mState, RulesAiming);
    }

    Fire(harness, 265);
    int quiet = 0;
    while (logic.GetFlow().mState == RulesBallInPlay && logic.GetFlow().mStateSteps < 3000) {
        const int effects = board.mMatch.GetEffects().CountEffects();
        const std::size_t texts = board.mMatch.GetTexts().GetTexts().size();
        const int hits = logic.GetShot().mPegsHitThisShot;
        const int allocations = CountStep(harness);
        const bool spawned = logic.GetShot().mPegsHitThisShot != hits || board.mMatch.GetEffects().CountEffects() > effects ||
                             board.mMatch.GetTexts().GetTexts().size() > texts || logic.GetFlow().mState != RulesBallInPlay;
        if (spawned)
            continue;
        ++quiet;
        ASSERT_EQ(allocations, 0) << "ball-in-play sub-step " << logic.GetFlow().mStateSteps;
    }
    EXPECT_GT(logic.GetShot().mPegsHitThisShot, 0) << "the shot flew among the pegs";
    EXPECT_GT(quiet, 100);
}

} // namespace
} // namespace Kova::Test
