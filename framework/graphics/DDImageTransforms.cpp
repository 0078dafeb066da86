// The rotated and stretched draws of DDImage on its locked surface.

#include "framework/graphics/DDImage.h"

#include "framework/graphics/DDImageDetail.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/LineStepping.h"
#include "framework/graphics/PixelMath.h"

#include <algorithm>
#include <cmath>

namespace Kova {

using namespace DDImageDetail;
using LineStepping::TruncPosition;

namespace {

// 16.16 sample positions and steps are held within +-4e18, so that stepping
// along a row cannot overflow.
constexpr long long SampleLimit = 4'000'000'000'000'000'000;

long long TruncSample(double value)
{
    return TruncSaturate(value, -SampleLimit, SampleLimit);
}

} // namespace

bool DDImage::RotateOnSurface(MemoryImage* source, float x, float y, const Rect& sourceRect, const Rect& clipRect,
                              const Color& color, DrawMode drawMode, double angle, float centreX, float centreY)
{
    if (drawMode != DrawMode::Normal && drawMode != DrawMode::Additive)
        return false;
    // The source rectangle is kept inside its image, so that no sample reads outside.
    const Rect rect = sourceRect.Intersection(Rect(0, 0, source->width, source->height));
    Rect clip = clipRect.Intersection(Rect(0, 0, width, height));
    DoubleRect box;
    if (rect.width <= 0 || rect.height <= 0 ||
        !MemoryImage::PrepareFloatBlit(rect, x, y, clip, box, centreX, centreY, angle))
        return false;

    source->UpdateTransFlags();
    const std::uint32_t* pixels = source->palette ? nullptr : source->GetBits();
    const std::uint32_t* pal = source->palette.get();
    const std::uint8_t* indices = source->colorIndices.get();
    if (!pixels && !(pal && indices))
        return false;
    const auto texel = [&](long long u, long long v) {
        const std::size_t at = static_cast<std::size_t>(rect.y + v) * static_cast<std::size_t>(source->width) +
                               static_cast<std::size_t>(rect.x + u);
        return pixels ? pixels[at] : pal[indices[at]];
    };

    const double cosA = std::cos(angle), sinA = std::sin(angle);
    const long long du = TruncSample(cosA * 65536), dv = TruncSample(sinA * 65536);
    if (noLock || !LockSurface())
        return false;
    const LockedView view = ViewOf(lockDesc);
    if (!view.Supported()) {
        UnlockSurface();
        return true;
    }

    const ColorChannels c = ChannelsOf(color);
    const bool white = color.IsWhite();
    const bool additive = drawMode == DrawMode::Additive;
    const bool ordered = DDInterface::rgbOrderedPrimary.load();
    const std::uint32_t green = view.GreenMask();
    const long long W = rect.width, H = rect.height;
    const int X0 = TruncPosition(box.x);

    // Narrows [first, last] so that every 2 by 2 sample of the row stays in the source.
    const auto limit = [](long long start, long long step, long long size, long long& first, long long& last) {
        if (step > 0) {
            if ((start >> 16) >= size - 1)
                return false;
            first = std::max(first, (0x10000 - start) / step);
            last = std::min(last, (size * 0x10000 - start - 0x17FFF) / step);
        } else if (step == 0) {
            if (!(start >= 0 && start < size * 0x10000 - 0x10000))
                return false;
        } else {
            if ((start >> 16) < 0)
                return false;
            first = std::max(first, (size * 0x10000 - start - 0x27FFF) / step);
            last = std::min(last, (0x7FFF - start) / step);
        }
        return true;
    };

    for (int k = 0; k < box.height; ++k) {
        const int Y = TruncPosition(box.y) + k;
        const float fx = static_cast<float>(X0 - centreX - x);
        const float fy = static_cast<float>(Y - centreY - y);
        const long long uStart = TruncSample((fx * cosA - fy * sinA + centreX) * 65536);
        const long long vStart = TruncSample((fx * sinA + fy * cosA + centreY) * 65536);
        long long first = 0, last = TruncSample(box.width - 1);
        if (!limit(uStart, du, W, first, last))
            continue;
        if (dv < 0) {
            // Rows stepping upwards end where v would go below zero.
            if ((vStart >> 16) < 0)
                continue;
            first = std::max(first, (H * 0x10000 - vStart - 0x27FFF) / dv);
            last = std::min(last, -(vStart / dv));
        } else if (!limit(vStart, dv, H, first, last)) {
            continue;
        }
        if (Y < 0 || Y >= view.height)
            continue;
        for (long long i = first; i <= last; ++i) {
            const long long destX = X0 + i;
            if (destX < 0 || destX >= view.width)
                continue;
            const long long u = uStart + i * du, vv = vStart + i * dv;
            const long long tu = u >> 16, tv = vv >> 16;
            const std::uint32_t p[4] = {texel(tu, tv), texel(tu + 1, tv), texel(tu, tv + 1), texel(tu + 1, tv + 1)};
            const std::uint32_t fu = PixelMath::BilinearFraction(u), fv = PixelMath::BilinearFraction(vv);
            const std::uint32_t wu[4] = {0x10000 - fu, fu, 0x10000 - fu, fu};
            const std::uint32_t wv[4] = {0x10000 - fv, 0x10000 - fv, fv, fv};
            std::uint32_t weight[4];
            std::uint32_t total = 0;
            for (int t = 0; t < 4; ++t) {
                weight[t] = PixelMath::BilinearShare(wu[t], wv[t], p[t] >> 24);
                if (!white && !additive)
                    weight[t] = (weight[t] * c.alpha) >> 8;
                total += weight[t];
            }
            const std::uint32_t wd = 256 - total;
            std::uint32_t sums[3] = {0, 0, 0};  // red, green, blue: at most 255 x 256
            for (int t = 0; t < 4; ++t)
                for (int ch = 0; ch < 3; ++ch)
                    sums[ch] += ((p[t] >> (16 - 8 * ch)) & 0xFF) * weight[t];

            const int px = static_cast<int>(destX);
            const std::uint32_t d = view.Get(px, Y);
            std::uint32_t out = 0;
            if (additive) {
                for (int ch = 0; ch < 3; ++ch) {
                    const Channel& chan = view.channels[ch];
                    const std::uint32_t reduced = sums[ch] >> std::clamp(16 - chan.bits, 0, 16);
                    const std::uint32_t amount = (reduced * ((c.alpha * c.c[ch]) / 255)) >> 8;
                    out |= chan.Clamp(amount + chan.Field(d)) << chan.shift;
                }
            } else if (white && ordered && view.bpp == 16 && (green == 0x7E0 || green == 0x3E0)) {
                const bool is565 = green == 0x7E0;
                const std::uint32_t mask = is565 ? Spread565Mask : Spread555Mask;
                const std::uint32_t r8 = sums[0] >> 8, g8 = sums[1] >> 8, b8 = sums[2] >> 8;
                const std::uint32_t spreadSource =
                    is565 ? ((r8 >> 3) << 11) | ((g8 >> 2) << 21) | (b8 >> 3)
                          : ((r8 >> 3) << 10) | ((g8 >> 3) << 21) | (b8 >> 3);
                out = Fold(((((wd >> 3) * Spread(d, mask)) >> 5) & mask) + spreadSource);
            } else if (white && ordered && view.bpp == 32) {
                std::uint32_t redBlue = 0, greenSum = 0;
                for (int t = 0; t < 4; ++t) {
                    redBlue += (p[t] & 0xFF00FF) * weight[t];
                    greenSum += (p[t] & 0xFF00) * weight[t];
                }
                out = ((((redBlue & 0xFF00FF00) + (d & 0xFF00FF) * wd) >> 8) & 0xFF00FF) |
                      ((((greenSum & 0xFFFF0000) + (d & 0xFF00) * wd) >> 8) & 0xFF00);
            } else {
                for (int ch = 0; ch < 3; ++ch) {
                    const Channel& chan = view.channels[ch];
                    const std::uint32_t value = white ? sums[ch] : (sums[ch] >> 8) * (c.c[ch] + 1);
                    const std::uint32_t reduced = value >> std::clamp(16 - chan.bits, 0, 16);
                    out |= ((reduced << chan.shift) & chan.mask) +
                           static_cast<std::uint32_t>(((static_cast<std::uint64_t>(d & chan.mask) * wd) >> 8) & chan.mask);
                }
            }
            view.Set(px, Y, out);
        }
    }
    UnlockSurface();
    return true;
}

bool DDImage::StretchOnSurface(MemoryImage* source, const Rect& dest, double sx, double sy, double sw, double sh,
                               const Color& color, DrawMode drawMode, bool mirrored)
{
    if ((drawMode != DrawMode::Normal && drawMode != DrawMode::Additive) || noLock || !ddInterface ||
        dest.width <= 0 || dest.height <= 0)
        return false;
    source->UpdateTransFlags();
    WordSource words;
    words.table = source->GetNativeAlpha(*ddInterface);
    words.indices = source->palette ? source->colorIndices.get() : nullptr;
    if (!words.table || (source->palette && !words.indices) || source->width <= 0 || source->height <= 0)
        return false;
    if (!LockSurface())
        return false;
    const LockedView v = ViewOf(lockDesc);
    if (!v.Supported()) {
        UnlockSurface();
        return true;
    }

    const ColorChannels c = ChannelsOf(color);
    const bool white = color.IsWhite();
    const std::uint32_t tint[3] = {(c.alpha * c.c[0]) / 255, (c.alpha * c.c[1]) / 255, (c.alpha * c.c[2]) / 255};
    const long long stepX = TruncSample(sw * 65536 / dest.width);
    const long long stepY = TruncSample(sh * 65536 / dest.height);
    const long long startX = TruncSample(sx * 65536);
    // The columns that land on the surface, so that the row loops test nothing but the pixel.
    const int firstCol = mirrored ? std::max(0, dest.x + dest.width - v.width) : std::max(0, -dest.x);
    const int endCol = mirrored ? std::min(dest.width, dest.x + dest.width) : std::min(dest.width, v.width - dest.x);
    const bool plain32 = v.bpp == 32 && v.channels[0].mask == 0xFF0000 && v.channels[1].mask == 0xFF00 &&
                         v.channels[2].mask == 0xFF;
    const std::uint32_t W8 = c.alpha;
    const auto eachPixel = [&](auto pixel) {
        long long fy = TruncSample(sy * 65536);
        for (int row = 0; row < dest.height; ++row, fy += stepY) {
            const int Y = dest.y + row;
            if (Y < 0 || Y >= v.height)
                continue;
            const std::size_t sourceRow = static_cast<std::size_t>(std::clamp<long long>(fy >> 16, 0, source->height - 1)) *
                                          static_cast<std::size_t>(source->width);
            long long fx = startX + static_cast<long long>(firstCol) * stepX;
            for (int col = firstCol; col < endCol; ++col, fx += stepX) {
                const int X = mirrored ? dest.x + dest.width - 1 - col : dest.x + col;
                const long long sourceX = std::clamp<long long>(fx >> 16, 0, source->width - 1);
                pixel(X, Y, words.At(sourceRow + static_cast<std::size_t>(sourceX)));
            }
        }
    };
    // A 32-bit surface of the usual layout, one channel a byte: the same sums, without the per-channel loops.
    const auto channel = [](std::uint32_t p, int shift) { return (p >> shift) & 0xFF; };
    if (plain32 && drawMode == DrawMode::Normal && white) {
        eachPixel([&](int X, int Y, std::uint32_t s) {
            const std::uint32_t a = s >> 24;
            if (a < 1)
                return;
            std::uint32_t& d = v.Row<std::uint32_t>(Y)[X];
            d = s + ((((d & 0xFF00FF) * (256 - a)) >> 8) & 0xFF00FF) + ((((d & 0xFF00) * (256 - a)) >> 8) & 0xFF00);
        });
    } else if (plain32 && drawMode == DrawMode::Normal) {
        eachPixel([&](int X, int Y, std::uint32_t s) {
            const std::uint32_t W = ((s >> 24) * W8) / 255;
            if (W == 0)
                return;
            std::uint32_t& d = v.Row<std::uint32_t>(Y)[X];
            std::uint32_t out = 0;
            for (int i = 0; i < 3; ++i) {
                const int shift = 16 - 8 * i;
                out |= (((channel(d, shift) * (256 - W) + channel(s, shift) * tint[i]) >> 8) & 0xFF) << shift;
            }
            d = out;
        });
    } else if (plain32) {
        eachPixel([&](int X, int Y, std::uint32_t s) {
            if (s == 0)
                return;
            std::uint32_t& d = v.Row<std::uint32_t>(Y)[X];
            std::uint32_t out = 0;
            for (int i = 0; i < 3; ++i) {
                const int shift = 16 - 8 * i;
                const std::uint32_t add = white ? channel(s, shift) : (channel(s, shift) * tint[i]) / 256;
                out |= std::min<std::uint32_t>(channel(d, shift) + add, 0xFF) << shift;
            }
            d = out;
        });
    } else {
        eachPixel([&](int X, int Y, std::uint32_t s) {
            const std::uint32_t a = s >> 24;
            const std::uint32_t d = v.Get(X, Y);
            std::uint32_t out;
            if (drawMode == DrawMode::Normal && white) {
                if (a < 1)
                    return;
                const std::uint32_t none[3] = {0, 0, 0};
                out = s + BlendChannels(v, d, 256 - a, 0, none);
            } else if (drawMode == DrawMode::Normal) {
                const std::uint32_t W = (a * c.alpha) / 255;
                if (W == 0)
                    return;
                out = BlendChannels(v, d, 256 - W, s, tint);
            } else {
                if (s == 0)
                    return;
                out = 0;
                for (int i = 0; i < 3; ++i) {
                    const Channel& ch = v.channels[i];
                    const std::uint32_t sum = white ? ((d & ch.mask) + (s & ch.mask)) >> ch.shift
                                                    : ch.Field(d) + (ch.Field(s) * tint[i]) / 256;
                    out |= ch.Clamp(sum) << ch.shift;
                }
            }
            v.Set(X, Y, out);
        });
    }
    UnlockSurface();
    return true;
}

} // namespace Kova
