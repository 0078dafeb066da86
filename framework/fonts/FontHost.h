#pragma once

#include "framework/graphics/SharedImage.h"
#include "platform/Messages.h"

#include <string>

namespace Kova {

class Image;

// What fonts ask of the application object: its shared images, its
// data-cache switch, its main window and the 3D scene of its screen. The
// application implements it; tests use a small fake.
class FontHost {
public:
    virtual ~FontHost() = default;

    // The shared image loaded from the path (variant empty for the plain
    // picture); `loadedNow` tells whether this call loaded it, in the form
    // asked for. An empty handle when there is no such image.
    virtual SharedImageHandle GetSharedImage(const std::string& path, const std::string& variant, bool* loadedNow,
                                             SharedImageForm form) = 0;
    // On while image loading reads from and writes to the data cache.
    virtual bool GetDataCacheSwitch() = 0;
    virtual void SetDataCacheSwitch(bool on) = 0;
    // The window whose device context measures system fonts; may be null.
    virtual HWND GetMainWindow() = 0;
    // Called before GDI draws on the surface of `image`: ends the open 3D
    // scene when the image is the screen image and the display draws in 3D.
    virtual void EndScreenScene(Image* image) = 0;
};

// The process-wide application fonts use; null when there is none.
FontHost* GetFontHost();
void SetFontHost(FontHost* host);

} // namespace Kova
