#include "game/presentation/ImageOps.h"

#include "framework/graphics/MemoryImage.h"

#include <algorithm>
#include <cstdint>

namespace Kova {

namespace {

constexpr std::uint32_t Alpha(std::uint32_t pixel)
{
    return pixel >> 24;
}

} // namespace

Rect FindTranslucentBounds(MemoryImage* image, const Rect& region)
{
    const int w = region.width;
    const int h = region.height;
    int left = w;
    int right = 0;
    int first = h;
    int last = 0;
    const std::uint32_t* bits = image->GetBits();
    const int imageWidth = image->GetWidth();
    // Rows and columns outside the image hold nothing.
    const int columnStart = std::max(0, -region.x);
    const int columnEnd = std::min(w, imageWidth - region.x);
    const int rowStart = std::max(0, -region.y);
    const int rowEnd = std::min(h, image->GetHeight() - region.y);
    for (int i = rowStart; bits != nullptr && i < rowEnd; ++i) {
        const std::uint32_t* row = bits + static_cast<std::size_t>(region.y + i) * imageWidth + region.x;
        bool counted = false;
        for (int j = columnStart; j < columnEnd; ++j) {
            if (Alpha(row[j]) < 255) {
                counted = true;
                left = std::min(left, j);
                right = std::max(right, j);
            }
        }
        if (counted) {
            if (first == h)
                first = i;
            last = i;
        } else if (first != h) {
            break;
        }
    }
    return Rect(region.x + left, region.y + first, right - left + 1, last - first + 1);
}

void ApplyMaskImage(MemoryImage* destination, const Rect& region, MemoryImage* mask, MemoryImage* source, int maskX,
                    int maskY, int destinationRow)
{
    std::uint32_t* destBits = destination->GetBits();
    const std::uint32_t* maskBits = mask->GetBits();
    const std::uint32_t* sourceBits = source->GetBits();
    if (destBits == nullptr || maskBits == nullptr || sourceBits == nullptr)
        return;
    const int destWidth = destination->GetWidth();
    const int maskWidth = mask->GetWidth();
    const int sourceWidth = source->GetWidth();
    // Only the pixels that lie inside all three images.
    const int columnStart = std::max({0, -region.x, -maskX});
    const int columnEnd = std::min({region.width, sourceWidth - region.x, maskWidth - maskX, destWidth});
    const int rowStart = std::max({0, -region.y, -maskY, -destinationRow});
    const int rowEnd = std::min({region.height, source->GetHeight() - region.y, mask->GetHeight() - maskY,
                                 destination->GetHeight() - destinationRow});
    for (int i = rowStart; i < rowEnd; ++i) {
        const std::uint32_t* s = sourceBits + static_cast<std::size_t>(region.y + i) * sourceWidth + region.x;
        const std::uint32_t* m = maskBits + static_cast<std::size_t>(maskY + i) * maskWidth + maskX;
        std::uint32_t* d = destBits + static_cast<std::size_t>(destinationRow + i) * destWidth;
        for (int j = columnStart; j < columnEnd; ++j) {
            const std::uint32_t maskAlpha = Alpha(m[j]);
            const std::uint32_t sourceAlpha = Alpha(s[j]);
            if (maskAlpha == 0 || sourceAlpha == 0)
                continue;
            const std::uint32_t alpha = sourceAlpha == 255 ? maskAlpha : sourceAlpha * maskAlpha / 256;
            d[j] = (s[j] & 0x00FFFFFFu) | (alpha << 24);
        }
    }
    destination->RecordBitsChange();
}

void ExtractMaskedRegion(int x, int y, MemoryImage* source, MemoryImage* mask, MemoryImage* destination)
{
    const int maskWidth = mask->GetWidth();
    const int maskHeight = mask->GetHeight();
    const int width = std::min(maskWidth, source->GetWidth() - x);
    const int height = std::min(maskHeight, source->GetHeight() - y);
    const bool clippedAtBottom = height < maskHeight;
    if (destination->GetWidth() != width || clippedAtBottom || destination->GetHeight() < height)
        destination->CreateBlank(maskWidth, maskHeight);
    ApplyMaskImage(destination, Rect(x, y, width, height), mask, source, 0, 0, 0);
}

void DesaturateImage(MemoryImage* image)
{
    std::uint32_t* bits = image->GetBits();
    if (bits == nullptr)
        return;
    const std::size_t count = image->GetPixelCount();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t pixel = bits[i];
        const std::uint32_t r = (pixel >> 16) & 0xFF;
        const std::uint32_t g = (pixel >> 8) & 0xFF;
        const std::uint32_t b = pixel & 0xFF;
        const std::uint32_t grey = 76 * r / 255 + 153 * g / 255 + 26 * b / 255;
        const auto blend = [grey](std::uint32_t c) { return (100 * c + 155 * grey) / 255; };
        bits[i] = (pixel & 0xFF000000u) | (blend(r) << 16) | (blend(g) << 8) | blend(b);
    }
    image->RecordBitsChange();
}

} // namespace Kova
