#pragma once

#include "framework/fonts/FontHost.h"
#include "framework/graphics/SharedImage.h"

#include <memory>
#include <string>

namespace Kova {

class DDImage;
class MemoryImage;
class SoundManager;

// What the resource manager asks of the application object beyond what fonts
// ask: reading an image file, putting an image of its own into the shared
// set, the display's mode and the sound manager. The application implements
// it; tests use a small fake.
class ResourceHost : public FontHost {
public:
    // A new image read from the file (the data cache first, under "GetImage"),
    // or null when the file cannot be read.
    virtual std::unique_ptr<DDImage> GetImage(const std::string& path, bool commitBits) = 0;
    // The shared entry of (path, variant); a new entry takes `image`, an
    // existing one keeps its own (and `image` is deleted).
    virtual SharedImageHandle SetSharedImage(const std::string& path, const std::string& variant,
                                             std::unique_ptr<MemoryImage> image, bool* isNew) = 0;
    virtual bool Is3DAccelerated() const = 0;
    // Null when the application has none.
    virtual SoundManager* GetSoundManager() = 0;
};

} // namespace Kova
