#pragma once
// What the drawers of DDImage's locked surface share: the view of the locked
// memory with its channel masks, colour conversions into those masks, the
// clipped geometry of a blit and the walk over a source's alpha runs.

#include "framework/core/Color.h"
#include "framework/core/Conversions.h"
#include "framework/core/Rect.h"
#include "platform/DirectDraw.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace Kova::DDImageDetail {

constexpr std::uint32_t Spread565Mask = 0x07E0F81F;
constexpr std::uint32_t Spread555Mask = 0x03E07C1F;

// A 16-bit pixel with its green moved clear of red and blue, so that one
// multiplication weights all three channels.
constexpr std::uint32_t Spread(std::uint32_t pixel16, std::uint32_t mask)
{
    return ((pixel16 & 0xFFFF) | ((pixel16 & 0xFFFF) << 16)) & mask;
}

constexpr std::uint32_t Fold(std::uint32_t spread)
{
    return (spread | (spread >> 16)) & 0xFFFF;
}

// One colour channel of the surface's layout.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    std::uint32_t max = 0;

    std::uint32_t Field(std::uint32_t pixel) const { return (pixel & mask) >> shift; }
    std::uint32_t Clamp(std::uint32_t value) const { return std::min(value, max); }
    // An 8-bit value cut to the channel's width by dropping low bits.
    std::uint32_t From8(std::uint32_t value) const { return value >> std::clamp(8 - bits, 0, 8); }
};

inline Channel MakeChannel(std::uint32_t mask)
{
    Channel c;
    c.mask = mask;
    if (mask != 0) {
        c.shift = std::countr_zero(mask);
        c.bits = 32 - std::countl_zero(mask) - c.shift;
        c.max = c.bits >= 32 ? 0xFFFFFFFFu : (1u << c.bits) - 1;
    }
    return c;
}

// The locked surface as the drawers see it.
struct LockedView {
    std::uint8_t* base = nullptr;
    std::ptrdiff_t pitch = 0;
    int width = 0;
    int height = 0;
    int bpp = 0;
    Channel channels[3];  // red, green, blue

    bool Supported() const { return base != nullptr && (bpp == 16 || bpp == 32); }
    std::uint32_t GreenMask() const { return channels[1].mask; }

    template <class P>
    P* Row(int y) const
    {
        return reinterpret_cast<P*>(base + static_cast<std::ptrdiff_t>(y) * pitch);
    }
    std::uint32_t Get(int x, int y) const
    {
        return bpp == 16 ? Row<std::uint16_t>(y)[x] : Row<std::uint32_t>(y)[x];
    }
    void Set(int x, int y, std::uint32_t value) const
    {
        if (bpp == 16)
            Row<std::uint16_t>(y)[x] = static_cast<std::uint16_t>(value);
        else
            Row<std::uint32_t>(y)[x] = value;
    }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

inline LockedView ViewOf(const DDSURFACEDESC& desc)
{
    LockedView v;
    v.base = static_cast<std::uint8_t*>(desc.lpSurface);
    v.pitch = desc.lPitch;
    v.width = static_cast<int>(desc.dwWidth);
    v.height = static_cast<int>(desc.dwHeight);
    v.bpp = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount);
    v.channels[0] = MakeChannel(desc.ddpfPixelFormat.dwRBitMask);
    v.channels[1] = MakeChannel(desc.ddpfPixelFormat.dwGBitMask);
    v.channels[2] = MakeChannel(desc.ddpfPixelFormat.dwBBitMask);
    return v;
}

// The three channels of a colour, red first.
struct ColorChannels {
    std::uint32_t c[3];
    std::uint32_t alpha;
};

inline ColorChannels ChannelsOf(const Color& color)
{
    return {{ClampToByte(color.red), ClampToByte(color.green), ClampToByte(color.blue)}, ClampToByte(color.alpha)};
}

// Each channel value c (0..255) scaled into its mask as (c M) >> 8; the
// 16-bit form adds one to c so that 255 fills the field.
inline std::uint32_t OpaqueColor(const LockedView& v, const ColorChannels& color)
{
    std::uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t m = v.channels[i].mask;
        const std::uint32_t c = v.bpp == 16 ? color.c[i] + 1 : color.c[i];
        out |= static_cast<std::uint32_t>((static_cast<std::uint64_t>(c) * m) >> 8) & m;
    }
    return out;
}

// Lines round each channel into its mask: ((c M + M / 2) >> 8) AND M.
inline std::uint32_t RoundedColor(const LockedView& v, const std::uint32_t c[3])
{
    std::uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        const std::uint64_t m = v.channels[i].mask;
        out |= static_cast<std::uint32_t>(((c[i] * m + m / 2) >> 8) & m);
    }
    return out;
}

// Coverage and coverage-weighted colours scale without rounding: (c M) >> 8 AND M.
inline std::uint32_t ScaledColor(const LockedView& v, const ColorChannels& color)
{
    std::uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        const std::uint64_t m = v.channels[i].mask;
        out |= static_cast<std::uint32_t>(((color.c[i] * m) >> 8) & m);
    }
    return out;
}

// Per-channel blend: the sum over the channels of ((d M) w + (s M) k + add) >> 8, masked.
inline std::uint32_t BlendChannels(const LockedView& v, std::uint32_t d, std::uint32_t dWeight, std::uint32_t s,
                            const std::uint32_t sWeight[3])
{
    std::uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        const std::uint64_t m = v.channels[i].mask;
        out += static_cast<std::uint32_t>((((d & m) * dWeight + (s & m) * sWeight[i]) >> 8) & m);
    }
    return out;
}

// The part of a source rectangle that lands inside both images; a mirrored
// draw writes source column i of the rectangle to x + width - 1 - i.
struct BlitGeometry {
    int srcX = 0, srcY = 0, x = 0, y = 0, width = 0, height = 0;
    int columnBegin = 0, columnEnd = 0, rowBegin = 0, rowEnd = 0;
    bool mirrored = false;

    int DestColumn(int i) const { return mirrored ? x + width - 1 - i : x + i; }
};

inline bool MakeGeometry(BlitGeometry& g, const Rect& sourceRect, int x, int y, int sourceWidth, int sourceHeight,
                  int destWidth, int destHeight, bool mirrored)
{
    g = BlitGeometry{sourceRect.x, sourceRect.y, x, y, sourceRect.width, sourceRect.height, 0, 0, 0, 0, mirrored};
    const long long w = sourceRect.width, h = sourceRect.height;
    long long begin = 0, end = w;
    begin = std::max(begin, -static_cast<long long>(sourceRect.x));
    end = std::min(end, static_cast<long long>(sourceWidth) - sourceRect.x);
    if (mirrored) {
        begin = std::max(begin, static_cast<long long>(x) + w - destWidth);
        end = std::min(end, static_cast<long long>(x) + w);
    } else {
        begin = std::max(begin, -static_cast<long long>(x));
        end = std::min(end, static_cast<long long>(destWidth) - x);
    }
    long long rowBegin = std::max({0LL, -static_cast<long long>(sourceRect.y), -static_cast<long long>(y)});
    long long rowEnd = std::min({h, static_cast<long long>(sourceHeight) - sourceRect.y,
                                 static_cast<long long>(destHeight) - y});
    if (end <= begin || rowEnd <= rowBegin)
        return false;
    g.columnBegin = static_cast<int>(begin);
    g.columnEnd = static_cast<int>(end);
    g.rowBegin = static_cast<int>(rowBegin);
    g.rowEnd = static_cast<int>(rowEnd);
    return true;
}

inline bool ClipToView(Rect& r, const LockedView& v)
{
    const long long x0 = std::max<long long>(r.x, 0), y0 = std::max<long long>(r.y, 0);
    const long long x1 = std::min<long long>(static_cast<long long>(r.x) + r.width, v.width);
    const long long y1 = std::min<long long>(static_cast<long long>(r.y) + r.height, v.height);
    if (x1 <= x0 || y1 <= y0)
        return false;
    r = Rect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
    return true;
}

// The source words of a run walk: display-format words by pixel, or by palette index.
struct WordSource {
    const std::uint32_t* table = nullptr;
    const std::uint8_t* indices = nullptr;

    std::uint32_t At(std::size_t i) const { return indices ? table[indices[i]] : table[i]; }
};

// Walks the source rectangle row by row in runs of equal class; `skip` says
// whether a run (by its first word) is left alone, `pixel` writes one pixel.
template <class Skip, class PixelOp>
void WalkRuns(const LockedView& v, const BlitGeometry& g, int sourcePitch, const std::uint8_t* runs,
              const WordSource& words, Skip skip, PixelOp pixel)
{
    for (int row = g.rowBegin; row < g.rowEnd; ++row) {
        const std::size_t sourceRow = static_cast<std::size_t>(g.srcY + row) * static_cast<std::size_t>(sourcePitch) +
                                      static_cast<std::size_t>(g.srcX);
        const int destY = g.y + row;
        int i = g.columnBegin;
        while (i < g.columnEnd) {
            const std::size_t at = sourceRow + static_cast<std::size_t>(i);
            const int n = std::min(std::max<int>(runs[at], 1), g.columnEnd - i);
            const std::uint32_t first = words.At(at);
            if (!skip(first))
                for (int k = 0; k < n; ++k) {
                    const int destX = g.DestColumn(i + k);
                    v.Set(destX, destY, pixel(v.Get(destX, destY), words.At(at + static_cast<std::size_t>(k)), first));
                }
            i += n;
        }
    }
}

} // namespace Kova::DDImageDetail
