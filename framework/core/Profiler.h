#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Kova {

// Process-wide profiler of named sections on the processor's cycle counter.
// Entering and leaving only queue an event; the queue is processed in batches
// and the time that takes is left out of the total. Main thread only.
class Profiler {
public:
    static void Start();
    static void Stop();
    static bool IsRunning();
    // "Total Time" line, then one line per section ordered by name without regard to case.
    static std::string GetReport();

    // Record entering and leaving a section while the profiler runs. A section
    // entered again before it is left counts the call but times only the outer pair.
    static void BeginSection(const std::string& name);
    static void EndSection(const std::string& name);

    // Replaces the cycle counter (tests drive it by hand); an empty function
    // restores the processor's.
    static void SetCycleCounter(std::function<std::uint64_t()> counter);
};

} // namespace Kova
