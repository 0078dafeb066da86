#include "framework/core/Profiler.h"

#include "framework/core/PerfTimer.h"
#include "platform/Time.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <vector>

namespace Kova {

namespace {

struct ProfileSection {
    int calls = 0;
    int depth = 0;
    std::uint64_t startCycles = 0;
    std::uint64_t totalCycles = 0;
    double totalMilliseconds = 0.0;
    // Cycles while running, milliseconds after Stop.
    double longest = 0.0;
};

struct ProfileEvent {
    std::string name;
    std::uint64_t cycles = 0;
    bool isStart = false;
};

struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const
    {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
    }
};

// Events wait in a batch of this size before they are processed.
constexpr std::size_t kMaxPendingEvents = 4096;

std::map<std::string, ProfileSection, CaseInsensitiveLess> gSections;
std::vector<ProfileEvent> gPendingEvents;
std::uint64_t gOverheadCycles = 0;
std::uint64_t gStartCycles = 0;
bool gRunning = false;
double gTotalTime = 0.0;
std::function<std::uint64_t()> gCycleCounter;

std::uint64_t Cycles()
{
    return gCycleCounter ? gCycleCounter() : ReadCycleCounter();
}

double CyclesToMilliseconds(double cycles, std::int64_t speed)
{
    return cycles * 1000.0 / static_cast<double>(speed);
}

void ProcessEvent(const ProfileEvent& event)
{
    if (event.isStart) {
        ProfileSection& section = gSections[event.name];
        ++section.calls;
        if (section.depth++ == 0)
            section.startCycles = event.cycles;
        return;
    }
    const auto found = gSections.find(event.name);
    if (found == gSections.end())
        return;
    ProfileSection& section = found->second;
    if (section.depth-- == 1) {
        const std::uint64_t elapsed = event.cycles - section.startCycles;
        section.totalCycles += elapsed;
        section.longest = std::max(section.longest, static_cast<double>(elapsed));
    }
}

void FlushEvents()
{
    const std::uint64_t begin = Cycles();
    for (const ProfileEvent& event : gPendingEvents)
        ProcessEvent(event);
    gPendingEvents.clear();
    gOverheadCycles += Cycles() - begin;
}

void AddEvent(const std::string& name, bool isStart)
{
    if (!gRunning)
        return;
    gPendingEvents.push_back({name, Cycles(), isStart});
    if (gPendingEvents.size() >= kMaxPendingEvents)
        FlushEvents();
}

// Tiny values get more decimals so they do not print as zero.
int DecimalsFor(double milliseconds)
{
    return milliseconds < 0.01 ? 6 : 3;
}

} // namespace

void Profiler::Start()
{
    gSections.clear();
    gPendingEvents.clear();
    gPendingEvents.reserve(kMaxPendingEvents);
    gOverheadCycles = 0;
    gTotalTime = 0.0;
    gRunning = true;
    gStartCycles = Cycles();
}

void Profiler::Stop()
{
    // A second Stop would scale the times again.
    if (!gRunning)
        return;
    const std::uint64_t end = Cycles();
    FlushEvents();
    gRunning = false;

    const std::int64_t speed = PerfTimer::GetCPUSpeed();
    const std::uint64_t elapsed = end - gStartCycles;
    const std::uint64_t measured = elapsed > gOverheadCycles ? elapsed - gOverheadCycles : 0;
    gTotalTime = CyclesToMilliseconds(static_cast<double>(measured), speed);
    for (auto& [name, section] : gSections) {
        section.totalMilliseconds = CyclesToMilliseconds(static_cast<double>(section.totalCycles), speed);
        section.longest = CyclesToMilliseconds(section.longest, speed);
    }
}

bool Profiler::IsRunning()
{
    return gRunning;
}

std::string Profiler::GetReport()
{
    char line[512];
    std::snprintf(line, sizeof line, "Total Time: %.2f\n", gTotalTime);
    std::string report = line;
    for (const auto& [name, section] : gSections) {
        // A zero-length run has no share to speak of.
        const double percent = gTotalTime > 0.0 ? section.totalMilliseconds / gTotalTime * 100.0 : 0.0;
        const double average = section.calls > 0 ? section.totalMilliseconds / section.calls : 0.0;
        std::snprintf(line, sizeof line, " (%d calls, %.2f%% time): %.*f (%.*f avg, %.*f longest)\n", section.calls,
                      percent, DecimalsFor(section.totalMilliseconds), section.totalMilliseconds,
                      DecimalsFor(average), average, DecimalsFor(section.longest), section.longest);
        report += name;
        report += line;
    }
    return report;
}

void Profiler::BeginSection(const std::string& name)
{
    AddEvent(name, true);
}

void Profiler::EndSection(const std::string& name)
{
    AddEvent(name, false);
}

void Profiler::SetCycleCounter(std::function<std::uint64_t()> counter)
{
    gCycleCounter = std::move(counter);
}

} // namespace Kova
