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

enum class NewPixels {
    Cleared, // for readers that may leave pixels unwritten
    Unset,   // for readers that write every pixel before they succeed
};

// A new image, or null for a refused size or a failed allocation. Its pixel
// array has the spare word after the last pixel that a MemoryImage taking
// the array needs.
inline std::unique_ptr<Image> NewImage(std::int64_t width, std::int64_t height,
                                       NewPixels pixels = NewPixels::Cleared)
{
    if (!IsAcceptedImageSize(width, height))
        return nullptr;
    auto image = std::make_unique<Image>();
    const auto count = static_cast<std::size_t>(width * height) + 1;
    image->bits = pixels == NewPixels::Cleared ? new (std::nothrow) std::uint32_t[count]()
                                               : new (std::nothrow) std::uint32_t[count];
    if (image->bits == nullptr)
        return nullptr;
    image->bits[count - 1] = 0;
    image->width = static_cast<int>(width);
    image->height = static_cast<int>(height);
    image->spareWord = true;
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
