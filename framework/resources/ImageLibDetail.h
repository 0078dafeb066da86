#pragma once
// What the image readers share: the size limit and the pixel array they fill.

#include "framework/resources/ImageLib.h"
#include "framework/resources/PakFile.h"

#include <cstdint>
#include <memory>
#include <new>

namespace Kova::ImageLib {

// Far above any picture the games use; a damaged or hostile header claiming
// more is refused before anything is allocated for it.
constexpr int kMaxImageSide = 16384;
constexpr std::int64_t kMaxImagePixels = std::int64_t(1) << 25;

inline bool IsAcceptedImageSize(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

// A new image with its pixels cleared to 0, or null for a refused size or a
// failed allocation.
inline std::unique_ptr<Image> NewImage(std::int64_t width, std::int64_t height)
{
    if (!IsAcceptedImageSize(width, height))
        return nullptr;
    auto image = std::make_unique<Image>();
    image->bits = new (std::nothrow) std::uint32_t[static_cast<std::size_t>(width * height)]();
    if (image->bits == nullptr)
        return nullptr;
    image->width = static_cast<int>(width);
    image->height = static_cast<int>(height);
    return image;
}

struct PakFileCloser {
    void operator()(PakFileHandle* file) const { PakFileClose(file); }
};
using ScopedPakFile = std::unique_ptr<PakFileHandle, PakFileCloser>;

inline ScopedPakFile OpenImageFile(const std::string& fileName)
{
    return ScopedPakFile(PakFileOpen(fileName.c_str(), "rb"));
}

// True when all count bytes arrived.
inline bool ReadBytes(PakFileHandle* file, void* buffer, std::size_t count)
{
    return PakFileRead(buffer, 1, count, file) == count;
}

} // namespace Kova::ImageLib
