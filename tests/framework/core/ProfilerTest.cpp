#include "framework/core/PerfTimer.h"
#include "framework/core/Profiler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Kova;

namespace {

// One cycle is one microsecond: 1000 cycles make a millisecond.
constexpr std::int64_t kCyclesPerSecond = 1000000;

class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PerfTimer::SetCPUSpeed(kCyclesPerSecond);
        Profiler::SetCycleCounter([this] { return mNow; });
    }
    void TearDown() override
    {
        Profiler::SetCycleCounter({});
        PerfTimer::SetCPUSpeed(0);
    }

    void At(std::uint64_t cycles) { mNow = cycles; }

    std::uint64_t mNow = 0;
};

} // namespace

TEST_F(ProfilerTest, ReportOfNestedSections)
{
    At(0);
    Profiler::Start();
    EXPECT_TRUE(Profiler::IsRunning());

    // "Draw" entered twice before it is left: 2 calls, timed from 1000 to 13500.
    At(1000);
    Profiler::BeginSection("Draw");
    At(2000);
    Profiler::BeginSection("draw");
    At(3000);
    Profiler::EndSection("DRAW");
    At(13500);
    Profiler::EndSection("Draw");
    // Never started: ignored.
    Profiler::EndSection("Ghost");

    // Two short calls of 4 and 2 cycles: 0.006 ms in all, 0.003 ms average.
    At(20000);
    Profiler::BeginSection("audio");
    At(20004);
    Profiler::EndSection("audio");
    At(30000);
    Profiler::BeginSection("audio");
    At(30002);
    Profiler::EndSection("audio");

    At(50000);
    Profiler::Stop();
    EXPECT_FALSE(Profiler::IsRunning());

    EXPECT_EQ(Profiler::GetReport(), "Total Time: 50.00\n"
                                     "audio (2 calls, 0.01% time): 0.006000 (0.003000 avg, 0.004000 longest)\n"
                                     "Draw (2 calls, 25.00% time): 12.500 (6.250 avg, 12.500 longest)\n");

    // A second Stop changes nothing.
    At(90000);
    const std::string report = Profiler::GetReport();
    Profiler::Stop();
    EXPECT_EQ(Profiler::GetReport(), report);
}

TEST_F(ProfilerTest, ProcessingTimeIsLeftOutOfTheTotal)
{
    // The counter moves 100 cycles at every read, so flushing at Stop costs 100.
    Profiler::SetCycleCounter([this] { return mNow += 100; });
    Profiler::Start();           // start 100
    Profiler::BeginSection("a"); // 200
    Profiler::EndSection("a");   // 300
    Profiler::Stop();            // end 400, flush 500..600
    EXPECT_EQ(Profiler::GetReport(), "Total Time: 0.20\n"
                                     "a (1 calls, 50.00% time): 0.100 (0.100 avg, 0.100 longest)\n");
}

TEST_F(ProfilerTest, EmptyAndZeroLengthRuns)
{
    At(500);
    Profiler::Start();
    Profiler::Stop();
    EXPECT_EQ(Profiler::GetReport(), "Total Time: 0.00\n");

    // Nothing elapsed: shares are 0, not NaN.
    Profiler::Start();
    Profiler::BeginSection("x");
    Profiler::EndSection("x");
    Profiler::Stop();
    EXPECT_EQ(Profiler::GetReport(), "Total Time: 0.00\n"
                                     "x (1 calls, 0.00% time): 0.000000 (0.000000 avg, 0.000000 longest)\n");

    // Start empties the previous run's sections; events outside a run are dropped.
    Profiler::BeginSection("y");
    Profiler::Start();
    Profiler::EndSection("y");
    Profiler::Stop();
    EXPECT_EQ(Profiler::GetReport(), "Total Time: 0.00\n");
}

TEST(PerfTimer, StopKeepsItsDuration)
{
    PerfTimer timer;
    EXPECT_EQ(timer.GetDuration(), 0.0);
    timer.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const double running = timer.GetDuration();
    EXPECT_GE(running, 2.0);
    timer.Stop();
    const double stopped = timer.GetDuration();
    EXPECT_GE(stopped, running);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(timer.GetDuration(), stopped);
    timer.Stop();
    EXPECT_EQ(timer.GetDuration(), stopped);
}

TEST(PerfTimer, CPUSpeedIsMeasuredOnceAndNeverZero)
{
    PerfTimer::SetCPUSpeed(0);
    const std::int64_t speed = PerfTimer::GetCPUSpeed();
    EXPECT_GT(speed, 0);
    EXPECT_EQ(PerfTimer::GetCPUSpeed(), speed);
    PerfTimer::SetCPUSpeed(-5);
    EXPECT_GT(PerfTimer::GetCPUSpeed(), 0);
    PerfTimer::SetCPUSpeed(0);
}
