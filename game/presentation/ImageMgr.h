#pragma once
// Images loaded from files, cached by path so that the objects that show the
// same picture share one copy, and images the cache merely owns.

#include <map>
#include <memory>
#include <string>

namespace Kova {

class Image;

class ImageMgr {
public:
    ImageMgr() = default;
    ImageMgr(const ImageMgr&) = delete;
    ImageMgr& operator=(const ImageMgr&) = delete;
    virtual ~ImageMgr();

    // The image cached under the path (exactly as written). A path without one
    // is loaded through the application when `load` is set (a failed load is
    // remembered as none and tried again next time). `wasCached` tells whether
    // the image was already there.
    Image* GetImage(const std::string& path, bool* wasCached, bool load);
    // Keeps the image under the path, deleting a different one held there.
    void SetImage(const std::string& path, std::unique_ptr<Image> image);
    // Keeps an image that no path names; null is ignored.
    void AddOwnedImage(std::unique_ptr<Image> image);
    void FreeAll();

    // Whether the path has an entry, with or without an image.
    bool HasEntry(const std::string& path) const { return mImages.count(path) != 0; }
    std::size_t GetOwnedCount() const { return mOwned.size(); }

private:
    std::map<std::string, std::unique_ptr<Image>> mImages;
    std::map<const Image*, std::unique_ptr<Image>> mOwned;
};

// The application's image cache, which level objects load their pictures
// through; null until the game application sets it.
ImageMgr* GetImageMgr();
void SetImageMgr(ImageMgr* imageMgr);

} // namespace Kova
