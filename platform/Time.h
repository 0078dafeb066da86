#pragma once
// Tick clocks and sleeping: the stand-ins of GetTickCount, timeGetTime, Sleep
// and the high-resolution performance counter, all on the monotonic clock.
// The millisecond clocks wrap at 2^32 like their Windows models.

#include "platform/WinTypes.h"

#include <cstdint>
#include <functional>

DWORD GetTickCount();
DWORD timeGetTime();
void Sleep(DWORD milliseconds);

// Counts in nanoseconds; the frequency is therefore 1e9.
BOOL QueryPerformanceCounter(std::int64_t* count);
BOOL QueryPerformanceFrequency(std::int64_t* frequency);

// Reads the processor's cycle counter (a monotonic nanosecond count where
// the processor has none that user code may read).
std::uint64_t ReadCycleCounter();

namespace Platform {

// Tests replace the millisecond clock behind GetTickCount/timeGetTime and the
// sleep behind Sleep so that timing code can run on a fake clock. Passing an
// empty function restores the real one.
void SetTickSource(std::function<DWORD()> source);
void SetSleepHandler(std::function<void(DWORD)> handler);

// Milliseconds of the real monotonic clock, unaffected by SetTickSource.
std::uint64_t MonotonicMilliseconds();

} // namespace Platform
