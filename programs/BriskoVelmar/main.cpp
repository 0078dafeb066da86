// The entry point of BriskoVelmar: one application object for the whole run.
// Started with the crash reporter's switch, the program is the reporter of a
// crashed run instead. With KOVA_BENCH_START=1 in the environment it measures
// its start-up: the time from the process's start to the first presented
// frame of the main menu is printed, and the program ends.

#include "framework/app/CrashHandler.h"
#include "framework/app/CrashReport.h"
#include "framework/core/Debug.h"
#include "game/app/OrbwrightApp.h"
#include "game/screens/GameScreenSet.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Milliseconds since the process started, from the kernel's start time (in
// clock ticks since boot) and the boot-time clock.
double MillisecondsSinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold blanks: the fields count from its closing parenthesis.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int index = 3; fields >> field; ++index)
        if (index == 22) {
            startTicks = std::strtoull(field.c_str(), nullptr, 10);
            break;
        }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    return nowMs - static_cast<double>(startTicks) * 1000.0 / ticksPerSecond;
}

bool StartupMeasurementWanted()
{
    const char* value = std::getenv("KOVA_BENCH_START");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && std::strcmp(argv[1], Kova::CrashReporterSwitch) == 0)
        return Kova::CrashReporterMain();

    Kova::InstallCrashHandler();
    Kova::SetCrashReporterCommand({"/proc/self/exe", Kova::CrashReporterSwitch});
    std::atexit(&Kova::RemoveCrashHandler);

    Kova::ReportMemoryLeaksAtExit();
    auto app = std::make_unique<Kova::OrbwrightApp>(std::make_unique<Kova::GameScreenSet>());
    if (StartupMeasurementWanted()) {
        Kova::OrbwrightApp* measured = app.get();
        app->SetStartupMeasurement([measured] {
            std::printf("Start-up: %.1f ms to the main menu's first frame\n", MillisecondsSinceProcessStart());
            std::fflush(stdout);
            measured->Shutdown();
        });
    }
    // A fatal start-up failure ends the process from inside with a non-zero status.
    app->Init();
    app->Start();
    app->Shutdown();
    const int status = app->GetExitCode();
    app.reset();
    return status;
}
