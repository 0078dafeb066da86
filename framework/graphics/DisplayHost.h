#pragma once

#include "framework/core/Rect.h"
#include "framework/graphics/ImageHost.h"
#include "platform/Library.h"

#include <string>

namespace Kova {

class DDInterface;

// The application's choices that the display reads when it is built.
struct DisplaySettings {
    int width = 640;
    int height = 480;
    int colourDepth = 16;
    // Off on tablet PCs: full screen then blits to the primary surface.
    bool usePageFlipping = true;
    // 3D is wanted when the hardware test allows it; a 3D choice was saved.
    bool prefer3D = false;
    bool saved3DChoice = false;
    // MB, handed to the hardware test.
    int minVideoMemory = 6;
    int recVideoMemory = 14;
    // The first game: full screen always switches to the application's size,
    // and a failed blit before a flip is not reported.
    bool firstEdition = false;
};

// What the display needs of the application that owns it; the application
// object implements it (it is also the host of the display's images).
class DisplayHost : public ImageHost {
public:
    virtual DisplaySettings GetDisplaySettings() const = 0;
    virtual bool IsNativePopupShowing() const = 0;
    // The application keeps its own copy of where the picture lands.
    virtual void SetPresentationRect(const Rect& rect) = 0;
    // The monitor's refresh rate was not usable; the main loop stops relying on vertical sync.
    virtual void SetVsyncBroken() = 0;
    // The 3D hardware test measured afresh rather than reusing a stored verdict.
    virtual void Fresh3DTestResult() = 0;
    // The DirectDraw library the application loaded; null when it is missing.
    virtual HMODULE GetDirectDrawLibrary() const = 0;
    // The application's display, once it has one.
    virtual DDInterface* GetDDInterface() const = 0;

    // What the 3D renderer and the hardware test need; the defaults suit an
    // application without settings or demos.
    // The window is being minimised: nothing is drawn in 3D meanwhile.
    virtual bool IsMinimisedNow() const { return false; }
    // The application's key in the settings store ("Maker\Product"), under
    // which the hardware test keeps its verdict; empty: none is kept.
    virtual std::string GetSettingsKey() const { return {}; }
    // Keeps the text of a failed Direct3D call as the setting "Test3D\RuntimeError".
    virtual void Write3DRuntimeError(const std::string&) {}
    // While a demo plays, the hardware test measures nothing; its answers go
    // through these, which the application's demo recorder stores while it
    // records and replaces while it plays back.
    virtual bool IsPlayingDemo() const { return false; }
    virtual void DemoSyncString(std::string&) {}
    virtual void DemoSyncBool(bool&) {}
};

} // namespace Kova
