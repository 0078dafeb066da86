// The entry point of BriskoVelmar: one application object for the whole run.
// Started with the crash reporter's switch, the program is the reporter of a
// crashed run instead.

#include "programs/BriskoVelmar/BriskoVelmarApp.h"

#include "framework/app/CrashHandler.h"
#include "framework/app/CrashReport.h"
#include "framework/core/Debug.h"

#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char* argv[])
{
    if (argc > 1 && std::strcmp(argv[1], Kova::CrashReporterSwitch) == 0)
        return Kova::CrashReporterMain();

    Kova::InstallCrashHandler();
    Kova::SetCrashReporterCommand({"/proc/self/exe", Kova::CrashReporterSwitch});
    std::atexit(&Kova::RemoveCrashHandler);

    Kova::ReportMemoryLeaksAtExit();
    auto app = std::make_unique<BriskoVelmarApp>();
    // A fatal start-up failure ends the process from inside with a non-zero status.
    app->Init();
    app->Start();
    app->Shutdown();
    app.reset();
    return 0;
}
