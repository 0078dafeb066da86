#include "game/screens/LevelThumbnail.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/PathUtils.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "game/catalogue/StageMgr.h"
#include "game/presentation/ImageMgr.h"

namespace Kova {

namespace {

constexpr const char* ThumbnailFolder = "levels/cached_thumbnails/";
constexpr Color BrightenTint(150, 150, 150);

// The image under the path; one loaded just now is brightened.
Image* LoadBrightened(ImageMgr& cache, const std::string& path)
{
    bool wasCached = false;
    Image* image = cache.GetImage(path, &wasCached, true);
    if (image != nullptr && !wasCached)
        BrightenThumbnail(*image);
    return image;
}

} // namespace

std::string LevelThumbnailPath(const std::string& levelName)
{
    return ThumbnailFolder + levelName;
}

Image* GetLevelThumbnail(ImageMgr& cache, const std::string& levelName)
{
    // Level names come from downloaded packs too: only a plain name becomes a path.
    if (!IsSafeLevelName(levelName))
        return nullptr;
    const std::string path = LevelThumbnailPath(levelName);
    if (Image* installed = LoadBrightened(cache, path))
        return installed;
    const std::string userFolder = GetAppDataFolder();
    if (userFolder.empty())
        return nullptr;
    return LoadBrightened(cache, userFolder + path);
}

void BrightenThumbnail(Image& image)
{
    if (AppInstance == nullptr || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return;
    const std::unique_ptr<DDImage> copy = AppInstance->CopyImage(&image);
    if (!copy)
        return;
    Graphics g(&image);
    g.SetDrawMode(DrawMode::Additive);
    g.SetColorizeImages(true);
    g.SetColor(BrightenTint);
    g.DrawImage(copy.get(), 0, 0);
}

} // namespace Kova
