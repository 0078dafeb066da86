// The fills and blits of DDImage on its locked surface.

#include "framework/graphics/DDImage.h"

#include "framework/graphics/DDImageDetail.h"
#include "framework/graphics/DDInterface.h"

#include <algorithm>
#include <cstring>

namespace Kova {

using namespace DDImageDetail;

namespace {

// Marks the source drawn and refreshes its flags; null when it is not a software image.
MemoryImage* UsedSource(Image* source)
{
    if (!source)
        return nullptr;
    source->drawn = true;
    auto* memorySource = dynamic_cast<MemoryImage*>(source);
    if (memorySource)
        memorySource->UpdateTransFlags();
    return memorySource;
}

} // namespace

// ---- Fills ----------------------------------------------------------------

bool DDImage::FillRectNormal(const Rect& rect, const Color& color)
{
    if (noLock || !LockSurface())
        return false;
    const LockedView v = ViewOf(lockDesc);
    Rect r = rect;
    if (v.Supported() && ClipToView(r, v)) {
        const ColorChannels c = ChannelsOf(color);
        if (c.alpha == 255) {
            const std::uint32_t value = OpaqueColor(v, c);
            for (int y = r.y; y < r.y + r.height; ++y)
                for (int x = r.x; x < r.x + r.width; ++x)
                    v.Set(x, y, value);
        } else {
            const std::uint32_t w = 256 - c.alpha;
            const std::uint32_t round = v.bpp == 16 ? 128 : 127;
            std::uint32_t t = 0;
            for (int i = 0; i < 3; ++i) {
                const std::uint64_t m = v.channels[i].mask;
                t += static_cast<std::uint32_t>(((((c.alpha * c.c[i] + round) >> 8) + 1) * m >> 8) & m);
            }
            for (int y = r.y; y < r.y + r.height; ++y)
                for (int x = r.x; x < r.x + r.width; ++x) {
                    const std::uint32_t d = v.Get(x, y);
                    std::uint32_t out = t;
                    for (int i = 0; i < 3; ++i) {
                        const std::uint64_t m = v.channels[i].mask;
                        // On 16 bits the mask added before the shift rounds.
                        const std::uint64_t add = v.bpp == 16 ? m : 0;
                        out += static_cast<std::uint32_t>((((d & m) * w + add) >> 8) & m);
                    }
                    v.Set(x, y, out);
                }
        }
    }
    UnlockSurface();
    return true;
}

bool DDImage::FillRectAdditive(const Rect& rect, const Color& color)
{
    if (noLock || !LockSurface())
        return false;
    const LockedView v = ViewOf(lockDesc);
    Rect r = rect;
    if (v.Supported() && ClipToView(r, v)) {
        const ColorChannels c = ChannelsOf(color);
        std::uint32_t amount[3];
        for (int i = 0; i < 3; ++i)
            amount[i] = v.channels[i].From8((c.alpha * c.c[i]) / 255);
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                const std::uint32_t d = v.Get(x, y);
                std::uint32_t out = 0;
                for (int i = 0; i < 3; ++i) {
                    const Channel& ch = v.channels[i];
                    out |= ch.Clamp(amount[i] + ch.Field(d)) << ch.shift;
                }
                v.Set(x, y, out);
            }
    }
    UnlockSurface();
    return true;
}

// ---- Blitters -------------------------------------------------------------

bool DDImage::HardwareBlit(DDImage* source, const RECT& destRect, const RECT& sourceRect)
{
    if (!surface || !source || !source->surface)
        return false;
    // A locked surface cannot be the target of a blit.
    if (lockCount > 0)
        surface->Unlock(nullptr);
    DDBLTFX fx;
    fx.dwSize = sizeof(DDBLTFX);
    const DWORD flags = DDBLT_WAIT | (source->hasTrans ? DDBLT_KEYSRC : 0);
    RECT d = destRect, s = sourceRect;
    surface->Blt(&d, source->surface.Get(), &s, flags, &fx);
    if (lockCount >= 1) {
        lockDesc = DDSURFACEDESC{};
        lockDesc.dwSize = sizeof(DDSURFACEDESC);
        if (FAILED(surface->Lock(nullptr, &lockDesc, DDLOCK_WAIT, nullptr)))
            return false;
    }
    return true;
}

bool DDImage::BlitNormal(Image* source, int x, int y, const Rect& sourceRect, const Color& color)
{
    MemoryImage* memorySource = UsedSource(source);
    if (!memorySource)
        return false;
    auto* sourceImage = dynamic_cast<DDImage*>(source);
    const bool white = color.IsWhite();
    const bool sourceSurface = sourceImage && sourceImage->surface;

    if (memorySource->isVolatile && !sourceSurface && !noLock && white)
        return BlitVolatile(memorySource, x, y, sourceRect);
    if (memorySource->hasAlpha || !white)
        return BlitRuns(source, x, y, sourceRect, color, false);
    if (sourceSurface && (videoMemory || !sourceImage->videoMemory)) {
        BlitGeometry g;
        if (!MakeGeometry(g, sourceRect, x, y, sourceImage->width, sourceImage->height, width, height, false))
            return false;
        if (!GetSurface())
            return false;
        const RECT d{x + g.columnBegin, y + g.rowBegin, x + g.columnEnd, y + g.rowEnd};
        const RECT s{g.srcX + g.columnBegin, g.srcY + g.rowBegin, g.srcX + g.columnEnd, g.srcY + g.rowEnd};
        return HardwareBlit(sourceImage, d, s);
    }
    return BlitCopy(memorySource, x, y, sourceRect);
}

bool DDImage::BlitMirroredNormal(Image* source, int x, int y, const Rect& sourceRect, const Color& color)
{
    return UsedSource(source) && BlitRuns(source, x, y, sourceRect, color, true);
}

bool DDImage::BlitRuns(Image* source, int x, int y, const Rect& sourceRect, const Color& color, bool mirrored)
{
    auto* src = dynamic_cast<MemoryImage*>(source);
    if (!src || noLock || !ddInterface || !LockSurface())
        return false;
    const LockedView v = ViewOf(lockDesc);
    BlitGeometry g;
    if (!v.Supported() || !MakeGeometry(g, sourceRect, x, y, src->width, src->height, v.width, v.height, mirrored)) {
        UnlockSurface();
        return true;
    }
    WordSource words;
    words.table = src->GetNativeAlpha(*ddInterface);
    const std::uint8_t* runs = src->GetRLAlpha();
    words.indices = src->palette ? src->colorIndices.get() : nullptr;
    if (!words.table || !runs || (src->palette && !words.indices)) {
        UnlockSurface();
        return true;
    }

    const auto transparent = [](std::uint32_t first) { return (first >> 24) == 0; };
    const std::uint32_t green = v.GreenMask();
    const std::uint32_t spreadMask = green == 0x7E0 ? Spread565Mask : Spread555Mask;
    const bool spreadLayout = v.bpp == 16 && (green == 0x7E0 || green == 0x3E0);

    if (color.IsWhite()) {
        WalkRuns(v, g, src->width, runs, words, transparent,
                 [&](std::uint32_t d, std::uint32_t s, std::uint32_t first) -> std::uint32_t {
                     const std::uint32_t a = s >> 24;
                     if ((first >> 24) == 255)
                         return v.bpp == 16 ? (s & 0xFFFF) : s;
                     if (v.bpp == 32)
                         return ((((d & 0xFF00FF) * (256 - a)) >> 8) & 0xFF00FF) + s +
                                ((((d & 0xFF00) * (256 - a)) >> 8) & 0xFF00);
                     if (spreadLayout)
                         return (Fold(((((256 - a) >> 3) * Spread(d, spreadMask)) >> 5) & spreadMask) + s) & 0xFFFF;
                     const std::uint32_t none[3] = {0, 0, 0};
                     return (s + BlendChannels(v, d, 256 - a, 0, none)) & 0xFFFF;
                 });
    } else {
        const ColorChannels c = ChannelsOf(color);
        const std::uint32_t A = c.alpha;
        const std::uint32_t tint[3] = {(A * c.c[0]) / 255, (A * c.c[1]) / 255, (A * c.c[2]) / 255};
        const bool grey = tint[0] == tint[1] && tint[1] == tint[2];
        const std::uint32_t k = tint[0] >> 3;
        WalkRuns(v, g, src->width, runs, words, transparent,
                 [&](std::uint32_t d, std::uint32_t s, std::uint32_t first) -> std::uint32_t {
                     const bool opaque = (first >> 24) == 255 && A == 255;
                     const std::uint32_t w = 256 - ((s >> 24) * A) / 255;
                     if (grey && spreadLayout) {
                         if (opaque)
                             return Fold(((Spread(s, spreadMask) * k) >> 5) & spreadMask);
                         return Fold(((Spread(s, spreadMask) * k + Spread(d, spreadMask) * (w >> 3)) >> 5) &
                                     spreadMask);
                     }
                     if (grey && v.bpp == 32) {
                         const std::uint32_t cr = tint[0];
                         if (opaque)
                             return ((((s & 0xFF00FF) * cr) >> 8) & 0xFF00FF) | ((((s & 0xFF00) * cr) >> 8) & 0xFF00);
                         return ((((d & 0xFF00FF) * w + (s & 0xFF00FF) * cr) >> 8) & 0xFF00FF) |
                                ((((d & 0xFF00) * w + (s & 0xFF00) * cr) >> 8) & 0xFF00);
                     }
                     return BlendChannels(v, d, opaque ? 0 : w, s, tint);
                 });
    }
    UnlockSurface();
    return true;
}

bool DDImage::BlitCopy(MemoryImage* source, int x, int y, const Rect& sourceRect)
{
    if (noLock || !ddInterface || !LockSurface())
        return false;
    const LockedView v = ViewOf(lockDesc);
    BlitGeometry g;
    if (v.Supported() && MakeGeometry(g, sourceRect, x, y, source->width, source->height, v.width, v.height, false)) {
        WordSource words;
        words.table = source->GetNativeAlpha(*ddInterface);
        words.indices = source->palette ? source->colorIndices.get() : nullptr;
        const bool keyed = source->hasTrans;
        if (words.table && (!source->palette || words.indices) && v.bpp == 32) {
            // Whole rows at once: the room behind every menu is copied each frame.
            const std::size_t count = static_cast<std::size_t>(g.columnEnd - g.columnBegin);
            for (int row = g.rowBegin; row < g.rowEnd; ++row) {
                const std::size_t first = static_cast<std::size_t>(g.srcY + row) * static_cast<std::size_t>(source->width) +
                                          static_cast<std::size_t>(g.srcX + g.columnBegin);
                std::uint32_t* to = v.Row<std::uint32_t>(g.y + row) + g.x + g.columnBegin;
                if (words.indices) {
                    const std::uint8_t* from = words.indices + first;
                    if (!keyed) {
                        for (std::size_t i = 0; i < count; ++i)
                            to[i] = words.table[from[i]];
                        continue;
                    }
                    for (std::size_t i = 0; i < count; ++i)
                        if (const std::uint32_t s = words.table[from[i]]; (s >> 24) != 0)
                            to[i] = s;
                    continue;
                }
                const std::uint32_t* from = words.table + first;
                if (!keyed) {
                    std::memcpy(to, from, count * sizeof(std::uint32_t));
                    continue;
                }
                for (std::size_t i = 0; i < count; ++i)
                    if ((from[i] >> 24) != 0)
                        to[i] = from[i];
            }
        } else if (words.table && (!source->palette || words.indices))
            for (int row = g.rowBegin; row < g.rowEnd; ++row) {
                const std::size_t sourceRow =
                    static_cast<std::size_t>(g.srcY + row) * static_cast<std::size_t>(source->width) + g.srcX;
                for (int i = g.columnBegin; i < g.columnEnd; ++i) {
                    const std::uint32_t s = words.At(sourceRow + static_cast<std::size_t>(i));
                    if (keyed && (s >> 24) == 0)
                        continue;
                    v.Set(g.x + i, g.y + row, v.bpp == 16 ? (s & 0xFFFF) : s);
                }
            }
    }
    UnlockSurface();
    return true;
}

bool DDImage::BlitVolatile(MemoryImage* source, int x, int y, const Rect& sourceRect)
{
    if (noLock || !LockSurface())
        return false;
    const LockedView v = ViewOf(lockDesc);
    BlitGeometry g;
    const std::uint32_t* pixels = source->palette ? nullptr : source->GetBits();
    const std::uint32_t* pal = source->palette.get();
    const std::uint8_t* indices = source->colorIndices.get();
    const bool readable = pixels || (pal && indices);
    if (readable && v.Supported() &&
        MakeGeometry(g, sourceRect, x, y, source->width, source->height, v.width, v.height, false)) {
        const bool ordered = DDInterface::rgbOrderedPrimary.load();
        const std::uint32_t green = v.GreenMask();
        for (int row = g.rowBegin; row < g.rowEnd; ++row) {
            const std::size_t sourceRow =
                static_cast<std::size_t>(g.srcY + row) * static_cast<std::size_t>(source->width) + g.srcX;
            for (int i = g.columnBegin; i < g.columnEnd; ++i) {
                const std::size_t at = sourceRow + static_cast<std::size_t>(i);
                const std::uint32_t p = pixels ? pixels[at] : pal[indices[at]];
                const std::uint32_t a = p >> 24;
                if (a == 0)
                    continue;
                const int dx = g.x + i, dy = g.y + row;
                const std::uint32_t d = v.Get(dx, dy);
                std::uint32_t out;
                if (ordered && v.bpp == 16 && green == 0x7E0) {
                    const std::uint32_t q = ((p & 0xFC00) << 11) + ((p >> 3) & 0x1F) + ((p >> 8) & 0xF800);
                    const std::uint32_t D = Spread(d, Spread565Mask);
                    out = Fold((D + (((q - D) * (a >> 3)) >> 5)) & Spread565Mask);
                } else if (ordered && v.bpp == 16 && green == 0x3E0) {
                    const std::uint32_t q = ((p >> 3) & 0x1F) | ((p >> 9) & 0x7C00) | ((p & 0xF800) << 10);
                    const std::uint32_t D = Spread(d, Spread555Mask);
                    out = Fold((D + (((q - D) * (a >> 3)) >> 5)) & Spread555Mask);
                } else if (ordered && v.bpp == 32) {
                    out = 0;
                    for (const std::uint32_t m : {0xFF00FFu, 0xFF00u})
                        out |= ((d & m) + ((((p & m) - (d & m)) * a) >> 8)) & m;
                } else {
                    out = 0;
                    for (int ch = 0; ch < 3; ++ch) {
                        const std::uint64_t m = v.channels[ch].mask;
                        const std::uint64_t c = (p >> (16 - 8 * ch)) & 0xFF;
                        const std::uint64_t source8 = v.bpp == 16 ? (c * a * m) >> 8 : ((c * a) >> 8) * m;
                        out += static_cast<std::uint32_t>((((d & m) * (256 - a) + source8 + (m >> 1)) >> 8) & m);
                    }
                }
                v.Set(dx, dy, out);
            }
        }
    }
    UnlockSurface();
    return true;
}

bool DDImage::BlitAdditive(Image* source, int x, int y, const Rect& sourceRect, const Color& color)
{
    if (!source)
        return false;
    source->drawn = true;
    return BlitAdditiveRuns(source, x, y, sourceRect, color, false);
}

bool DDImage::BlitMirroredAdditive(Image* source, int x, int y, const Rect& sourceRect, const Color& color)
{
    if (!source)
        return false;
    source->drawn = true;
    return BlitAdditiveRuns(source, x, y, sourceRect, color, true);
}

bool DDImage::BlitAdditiveRuns(Image* source, int x, int y, const Rect& sourceRect, const Color& color,
                               bool mirrored)
{
    auto* src = dynamic_cast<MemoryImage*>(source);
    if (!src || noLock || !ddInterface || !LockSurface())
        return false;
    WordSource words;
    words.table = src->GetNativeAlpha(*ddInterface);
    src->UpdateTransFlags();
    LockSurface();
    const std::uint8_t* runs = src->GetRLAdditive(*ddInterface);
    words.indices = src->palette ? src->colorIndices.get() : nullptr;

    const LockedView v = ViewOf(lockDesc);
    BlitGeometry g;
    if (words.table && runs && (!src->palette || words.indices) && v.Supported() &&
        MakeGeometry(g, sourceRect, x, y, src->width, src->height, v.width, v.height, mirrored)) {
        const auto nothing = [](std::uint32_t first) { return (first & 0xFFFFFF) == 0; };
        if (color.IsWhite()) {
            WalkRuns(v, g, src->width, runs, words, nothing, [&](std::uint32_t d, std::uint32_t s, std::uint32_t) {
                std::uint32_t out = 0;
                for (const Channel& ch : v.channels)
                    out |= ch.Clamp(((d & ch.mask) + (s & ch.mask)) >> ch.shift) << ch.shift;
                return out;
            });
        } else {
            const ColorChannels c = ChannelsOf(color);
            const std::uint32_t tint[3] = {(c.alpha * c.c[0]) / 255, (c.alpha * c.c[1]) / 255,
                                           (c.alpha * c.c[2]) / 255};
            WalkRuns(v, g, src->width, runs, words, nothing, [&](std::uint32_t d, std::uint32_t s, std::uint32_t) {
                std::uint32_t out = 0;
                for (int i = 0; i < 3; ++i) {
                    const Channel& ch = v.channels[i];
                    out |= ch.Clamp(ch.Field(d) + (tint[i] * ch.Field(s)) / 256) << ch.shift;
                }
                return out;
            });
        }
    }
    UnlockSurface();
    UnlockSurface();
    return true;
}

} // namespace Kova
