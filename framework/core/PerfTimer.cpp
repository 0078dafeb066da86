#include "framework/core/PerfTimer.h"

#include "platform/Threads.h"
#include "platform/Time.h"

namespace Kova {

namespace {
std::int64_t gCPUSpeed = 0;
}

void PerfTimer::Start()
{
    mRunning = true;
    QueryPerformanceCounter(&mStartCount);
}

void PerfTimer::CalcDuration()
{
    std::int64_t now = 0;
    std::int64_t frequency = 0;
    QueryPerformanceCounter(&now);
    if (!QueryPerformanceFrequency(&frequency) || frequency <= 0)
        return;
    mDuration = static_cast<double>((now - mStartCount) * 1000) / static_cast<double>(frequency);
}

void PerfTimer::Stop()
{
    if (!mRunning)
        return;
    CalcDuration();
    mRunning = false;
}

double PerfTimer::GetDuration()
{
    if (mRunning)
        CalcDuration();
    return mDuration;
}

std::int64_t PerfTimer::GetCPUSpeed()
{
    if (gCPUSpeed > 0)
        return gCPUSpeed;
    const std::int64_t measured = MeasureCPUSpeed();
    gCPUSpeed = measured > 0 ? measured : 1;
    return gCPUSpeed;
}

void PerfTimer::SetCPUSpeed(std::int64_t cyclesPerSecond)
{
    gCPUSpeed = cyclesPerSecond;
}

std::int64_t MeasureCPUSpeed()
{
    const int oldPriority = GetCurrentThreadPriority();
    SetCurrentThreadPriority(THREAD_PRIORITY_TIME_CRITICAL);

    std::int64_t frequency = 0;
    if (!QueryPerformanceFrequency(&frequency) || frequency <= 0) {
        SetCurrentThreadPriority(oldPriority);
        return 0;
    }
    std::int64_t now = 0;
    QueryPerformanceCounter(&now);
    const std::int64_t target = now + frequency / 100;
    const std::uint64_t startCycles = ReadCycleCounter();
    while (now < target)
        QueryPerformanceCounter(&now);
    const std::uint64_t ticks = ReadCycleCounter() - startCycles;

    SetCurrentThreadPriority(oldPriority);
    return static_cast<std::int64_t>(ticks * 100);
}

} // namespace Kova
