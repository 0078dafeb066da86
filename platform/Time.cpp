#include "platform/Time.h"

#include <chrono>
#include <mutex>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace {

std::mutex gClockMutex;
std::function<DWORD()> gTickSource;
std::function<void(DWORD)> gSleepHandler;

std::int64_t MonotonicNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

namespace Platform {

void SetTickSource(std::function<DWORD()> source)
{
    std::lock_guard lock(gClockMutex);
    gTickSource = std::move(source);
}

void SetSleepHandler(std::function<void(DWORD)> handler)
{
    std::lock_guard lock(gClockMutex);
    gSleepHandler = std::move(handler);
}

std::uint64_t MonotonicMilliseconds()
{
    return static_cast<std::uint64_t>(MonotonicNanoseconds() / 1000000);
}

} // namespace Platform

DWORD GetTickCount()
{
    std::function<DWORD()> source;
    {
        std::lock_guard lock(gClockMutex);
        source = gTickSource;
    }
    if (source)
        return source();
    return static_cast<DWORD>(Platform::MonotonicMilliseconds());
}

DWORD timeGetTime()
{
    return GetTickCount();
}

void Sleep(DWORD milliseconds)
{
    std::function<void(DWORD)> handler;
    {
        std::lock_guard lock(gClockMutex);
        handler = gSleepHandler;
    }
    if (handler) {
        handler(milliseconds);
        return;
    }
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

BOOL QueryPerformanceCounter(std::int64_t* count)
{
    if (count == nullptr)
        return FALSE;
    *count = MonotonicNanoseconds();
    return TRUE;
}

BOOL QueryPerformanceFrequency(std::int64_t* frequency)
{
    if (frequency == nullptr)
        return FALSE;
    *frequency = 1000000000;
    return TRUE;
}

std::uint64_t ReadCycleCounter()
{
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return static_cast<std::uint64_t>(MonotonicNanoseconds());
#endif
}
