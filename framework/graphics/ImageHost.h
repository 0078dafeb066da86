#pragma once

namespace Kova {

class MemoryImage;
class NativeDisplay;

// What images need of the application that owns them: its register of all
// software images, its display, and the clean-up flag of its shared images.
// The application object implements it; images made while no host is set are
// not registered and behave as on a display-less, non-3D application.
class ImageHost {
public:
    virtual ~ImageHost() = default;

    // Called from the constructors and the destructor of every MemoryImage,
    // possibly on the loading thread.
    virtual void AddMemoryImage(MemoryImage* image) = 0;
    virtual void RemoveMemoryImage(MemoryImage* image) = 0;

    // Drops the image's 3D texture when a display exists.
    virtual void RemoveImageFromDisplay(MemoryImage* image) = 0;
    // Refills the image's (already allocated) bits from its 3D texture; false when it cannot.
    virtual bool RecoverBitsFromTexture(MemoryImage* image) = 0;

    virtual bool Is3DAccelerated() const = 0;
    // The display's pixel format, or null when there is no display.
    virtual const NativeDisplay* GetNativeDisplay() const = 0;

    // A shared image lost its last reference; the next clean-up pass deletes it.
    virtual void SetSharedImagesDirty() = 0;
};

// The process-wide host that images made without an explicit one belong to.
ImageHost* GetImageHost();
void SetImageHost(ImageHost* host);

} // namespace Kova
