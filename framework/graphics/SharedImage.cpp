#include "framework/graphics/SharedImage.h"

#include "framework/graphics/ImageHost.h"
#include "framework/graphics/MemoryImage.h"

namespace Kova {

SharedImageHandle::SharedImageHandle(const SharedImageHandle& other)
    : sharedImage(other.sharedImage), unsharedImage(other.unsharedImage)
{
    if (sharedImage)
        sharedImage->refCount.fetch_add(1, std::memory_order_relaxed);
}

SharedImageHandle& SharedImageHandle::operator=(const SharedImageHandle& other)
{
    if (this != &other)
        AssignHandle(other);
    return *this;
}

SharedImageHandle::~SharedImageHandle()
{
    Release();
}

void SharedImageHandle::Release()
{
    if (ownsUnshared && unsharedImage)
        delete unsharedImage;
    unsharedImage = nullptr;
    if (sharedImage) {
        if (sharedImage->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            if (ImageHost* host = GetImageHost())
                host->SetSharedImagesDirty();
        }
        sharedImage = nullptr;
    }
}

void SharedImageHandle::AssignHandle(const SharedImageHandle& other)
{
    // The new reference is taken before the old one goes, so re-assigning an
    // entry never lets its count touch 0 (nor a handle release itself).
    SharedImage* entry = other.sharedImage;
    if (entry)
        entry->refCount.fetch_add(1, std::memory_order_relaxed);
    Release();
    sharedImage = entry;
}

void SharedImageHandle::AssignShared(SharedImage* entry)
{
    entry->refCount.fetch_add(1, std::memory_order_relaxed);
    Release();
    sharedImage = entry;
}

void SharedImageHandle::AssignImage(MemoryImage* image)
{
    // Re-assigning the held image must not delete it on the way.
    if (image == unsharedImage)
        unsharedImage = nullptr;
    Release();
    unsharedImage = image;
}

MemoryImage* SharedImageHandle::GetImage() const
{
    if (unsharedImage)
        return unsharedImage;
    return GetSharedDDImage();
}

MemoryImage* SharedImageHandle::GetSharedDDImage() const
{
    return sharedImage ? sharedImage->image : nullptr;
}

Image* SharedImageHandle::AsImage() const
{
    return GetImage();
}

} // namespace Kova
