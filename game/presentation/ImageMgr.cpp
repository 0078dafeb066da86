#include "game/presentation/ImageMgr.h"

#include "framework/app/KovaAppBase.h"
#include "framework/graphics/DDImage.h"

namespace Kova {

namespace {

ImageMgr* gImageMgr = nullptr;

} // namespace

ImageMgr* GetImageMgr()
{
    return gImageMgr;
}

void SetImageMgr(ImageMgr* imageMgr)
{
    gImageMgr = imageMgr;
}

ImageMgr::~ImageMgr()
{
    FreeAll();
}

Image* ImageMgr::GetImage(const std::string& path, bool* wasCached, bool load)
{
    std::unique_ptr<Image>& entry = mImages[path];
    if (entry) {
        if (wasCached != nullptr)
            *wasCached = true;
        return entry.get();
    }
    if (wasCached != nullptr)
        *wasCached = false;
    if (load && AppInstance != nullptr)
        entry = AppInstance->GetImage(path, true);
    return entry.get();
}

void ImageMgr::SetImage(const std::string& path, std::unique_ptr<Image> image)
{
    std::unique_ptr<Image>& entry = mImages[path];
    if (entry.get() == image.get()) {
        (void)image.release(); // the same image: the entry keeps its ownership
        return;
    }
    entry = std::move(image);
}

void ImageMgr::AddOwnedImage(std::unique_ptr<Image> image)
{
    if (!image)
        return;
    const Image* key = image.get();
    if (!mOwned.try_emplace(key, std::move(image)).second)
        (void)image.release(); // already owned: the one entry keeps it
}

void ImageMgr::FreeAll()
{
    mImages.clear();
    mOwned.clear();
}

} // namespace Kova
