#pragma once

#include <cstdint>

namespace Kova {

// Millisecond stopwatch on the high-resolution performance counter.
class PerfTimer {
public:
    void Start();
    void Stop();
    // While running, the time so far; after Stop, the time it ran.
    double GetDuration();

    // Processor cycles per second, measured once per run (never below 1).
    static std::int64_t GetCPUSpeed();
    // Replaces the cached speed (tests pin it); 0 measures again at the next ask.
    static void SetCPUSpeed(std::int64_t cyclesPerSecond);

private:
    void CalcDuration();

    std::int64_t mStartCount = 0;
    double mDuration = 0.0;
    bool mRunning = false;
};

// Cycles per second of the processor's cycle counter over 10 ms of the
// performance counter; 0 when there is no performance counter.
std::int64_t MeasureCPUSpeed();

} // namespace Kova
