// The controls' questions answered from the application's mover and screens.

#include "game/app/AppControlsHost.h"

#include "game/app/OrbwrightApp.h"
#include "game/controls/WidgetMover.h"

namespace Kova {

AppControlsHost::AppControlsHost(const OrbwrightApp& app) : mApp(app) {}

bool AppControlsHost::IsScreenSliding() const
{
    const WidgetMover* mover = mApp.GetWidgetMover();
    return mover != nullptr && mover->IsBusy();
}

bool AppControlsHost::IsMainMenuShown() const
{
    return mApp.GetMainMenu() != nullptr;
}

} // namespace Kova
