#pragma once

#include "framework/core/Rect.h"
#include "framework/graphics/ImageHost.h"
#include "platform/Library.h"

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
    virtual DisplaySettings GetDisplaySettings() = 0;
    virtual bool IsNativePopupShowing() = 0;
    // The application keeps its own copy of where the picture lands.
    virtual void SetPresentationRect(const Rect& rect) = 0;
    // The monitor's refresh rate was not usable; the main loop stops relying on vertical sync.
    virtual void SetVsyncBroken() = 0;
    // The 3D hardware test measured afresh rather than reusing a stored verdict.
    virtual void Fresh3DTestResult() = 0;
    // The DirectDraw library the application loaded; null when it is missing.
    virtual HMODULE GetDirectDrawLibrary() = 0;
    // The application's display, once it has one.
    virtual DDInterface* GetDDInterface() = 0;
};

} // namespace Kova
