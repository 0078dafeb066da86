#pragma once

#include <atomic>

namespace Kova {

class Image;
class MemoryImage;

// How a caller wants the image of a new shared entry: as pixels, or
// palettized (a file that holds a palette is read straight into one; other
// pictures come as pixels, for the caller to palettize).
enum class SharedImageForm { Pixels, Palettized };

// The application's entry for one image loaded by name: the image and the
// number of handles that refer to it. Handles are copied and released on the
// main and the loading thread, so the count is atomic.
class SharedImage {
public:
    MemoryImage* image = nullptr;
    std::atomic<int> refCount{0};

    SharedImage() = default;
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;
};

// One reference to a shared entry, or a holder of an image that is not shared
// (optionally owning it).
class SharedImageHandle {
public:
    SharedImage* sharedImage = nullptr;
    MemoryImage* unsharedImage = nullptr;
    bool ownsUnshared = false;  // set by the holder; Release then deletes the unshared image

    SharedImageHandle() = default;
    // Shares the entry and refers to the unshared image without owning it.
    SharedImageHandle(const SharedImageHandle& other);
    SharedImageHandle& operator=(const SharedImageHandle& other);
    ~SharedImageHandle();

    void Release();
    void AssignHandle(const SharedImageHandle& other);
    void AssignShared(SharedImage* entry);
    void AssignImage(MemoryImage* image);

    // The unshared image when one is held, else the entry's image.
    MemoryImage* GetImage() const;
    // The entry's image only.
    MemoryImage* GetSharedDDImage() const;
    Image* AsImage() const;
    operator Image*() const { return AsImage(); }
};

} // namespace Kova
