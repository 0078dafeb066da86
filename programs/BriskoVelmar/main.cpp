// The entry point of BriskoVelmar: one application object for the whole run.

#include "programs/BriskoVelmar/BriskoVelmarApp.h"

#include "framework/core/Debug.h"

#include <memory>

int main()
{
    Kova::ReportMemoryLeaksAtExit();
    auto app = std::make_unique<BriskoVelmarApp>();
    // A fatal start-up failure ends the process from inside with a non-zero status.
    app->Init();
    app->Start();
    app->Shutdown();
    app.reset();
    return 0;
}
