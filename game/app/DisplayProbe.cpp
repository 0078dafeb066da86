#include "game/app/DisplayProbe.h"

#include "framework/app/KovaAppBase.h"

namespace Kova {

bool DisplayProbe::AllowsWindow() const
{
    const int depth = GetDesktopColourDepth();
    return depth == 16 || depth == 32;
}

int AppDisplayProbe::GetDesktopColourDepth() const
{
    // SDL hosts a window on any desktop, converting the window's pixels as it presents.
    return 32;
}

bool AppDisplayProbe::Is3DSupported() const { return mApp.Is3DSupported(); }

bool AppDisplayProbe::Is3DRecommended() const { return mApp.Is3DRecommended(); }

} // namespace Kova
