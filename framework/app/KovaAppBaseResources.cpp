// The application's side of resources: reading image files, the shared
// images and copies of images, and what fonts and the resource manager ask of
// the application.

#include "framework/app/KovaAppBase.h"

#include "framework/core/DataCacheAccess.h"
#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/SharedImage.h"
#include "framework/resman/PictureImage.h"
#include "framework/resman/ResourceManager.h"
#include "framework/resources/ImageLib.h"
#include "framework/widgets/WidgetManager.h"

#include <optional>
#include <utility>

namespace Kova {

namespace {

// The user name of the application's own data-cache entries.
constexpr const char* GetImageCacheUser = "GetImage";

} // namespace

std::unique_ptr<DDImage> KovaAppBase::GetImage(const std::string& path, bool commitBits)
{
    return ReadImageFile(path, commitBits, SharedImageForm::Pixels);
}

std::unique_ptr<DDImage> KovaAppBase::ReadImageFile(const std::string& path, bool commitBits, SharedImageForm form)
{
    // Without the cache process the entry's full name is not worth making.
    DataCacheAccess* cache = GetDataCacheAccess();
    const bool useCache = cache != nullptr && cache->IsDataCacheAvailable();
    const std::string fullPath = useCache ? GetFullPath(path) : std::string();
    if (std::unique_ptr<DDImage> cached = useCache ? DDImage::ReadFromCache(fullPath, GetImageCacheUser) : nullptr)
        return cached;
    const ImageLib::PictureForm pictureForm = PictureFormFor(form);
    std::optional<std::unique_ptr<ImageLib::Image>> readAhead;
    if (images.readAhead)
        readAhead = images.readAhead->Take(path, pictureForm, ImageLib::gAlphaColor);
    std::unique_ptr<DDImage> image =
        MakePictureImage(readAhead ? std::move(*readAhead) : ImageLib::LoadImage(path, true, pictureForm), path,
                         commitBits);
    if (image && useCache && images.storeFilesInCache)
        image->WriteToCache(fullPath, GetImageCacheUser);
    return image;
}

std::unique_ptr<DDImage> KovaAppBase::CopyImageRect(Image* image, const Rect& area)
{
    auto copy = std::make_unique<DDImage>();
    copy->CreateBlank(area.width, area.height);
    {
        Graphics g(copy.get());
        g.DrawImage(image, -area.x, -area.y);
    }
    copy->CopyAttributes(*image);
    return copy;
}

std::unique_ptr<DDImage> KovaAppBase::CopyImage(Image* image)
{
    return CopyImageRect(image, Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

void KovaAppBase::ReadImagesAhead(std::vector<ImageReadAhead::Job> jobs)
{
    DataCacheAccess* cache = GetDataCacheAccess();
    if ((cache != nullptr && cache->IsDataCacheAvailable()) || jobs.empty())
        return;
    images.readAhead = std::make_unique<ImageReadAhead>(std::move(jobs), ImageReadAhead::ThreadsForThisMachine());
}

void KovaAppBase::StopReadingAhead()
{
    images.readAhead.reset();
}

SharedImageHandle KovaAppBase::GetSharedImage(const std::string& path, const std::string& variant, bool* loadedNow,
                                              SharedImageForm form)
{
    SharedImageHandle handle;
    SharedImage* entry = nullptr;
    bool isNew = false;
    {
        CriticalSectionLock lock(ImageSetLock());
        auto [it, inserted] = images.sharedImages.try_emplace(std::make_pair(StringToUpper(path), StringToUpper(variant)));
        if (inserted)
            it->second = std::make_unique<SharedImage>();
        entry = it->second.get();
        isNew = inserted;
        handle.AssignShared(entry);
    }
    if (loadedNow != nullptr)
        *loadedNow = isNew;
    if (!isNew)
        return handle;

    // Read outside the lock: the display draws meanwhile.
    std::unique_ptr<MemoryImage> image;
    if (!path.empty() && path[0] == '!')
        image = std::make_unique<DDImage>();
    else
        image = ReadImageFile(path, false, form);
    CriticalSectionLock lock(ImageSetLock());
    entry->image = image.release();
    return handle;
}

SharedImageHandle KovaAppBase::SetSharedImage(const std::string& path, const std::string& variant,
                                              std::unique_ptr<MemoryImage> image, bool* isNew)
{
    SharedImageHandle handle;
    bool inserted = false;
    {
        CriticalSectionLock lock(ImageSetLock());
        auto [it, added] = images.sharedImages.try_emplace(std::make_pair(StringToUpper(path), StringToUpper(variant)));
        if (added) {
            it->second = std::make_unique<SharedImage>();
            it->second->image = image.release();
        }
        inserted = added;
        handle.AssignShared(it->second.get());
    }
    if (isNew != nullptr)
        *isNew = inserted;
    return handle;
}

void KovaAppBase::EndScreenScene(Image* image)
{
    // GDI cannot draw on the screen's surface inside a Direct3D scene.
    if (image == nullptr || !widgetManager || image != widgetManager->mScreenImage || !Is3DAccelerated())
        return;
    if (display && display->d3dInterface)
        display->d3dInterface->EndDrawing();
}

SoundManager* KovaAppBase::GetSoundManager()
{
    return soundManager.get();
}

} // namespace Kova
