#include "framework/graphics/DDImage.h"

#include "framework/core/Matrix3.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/DataCacheAccess.h"
#include "framework/graphics/DisplayHost.h"
#include "framework/graphics/LineStepping.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Kova {

namespace {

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

std::uint32_t Channel8(int value)
{
    return static_cast<std::uint32_t>(std::clamp(value, 0, 255));
}

long long TruncToLong(double value)
{
    if (!(value == value))
        return 0;
    constexpr double limit = 4.0e18;
    return static_cast<long long>(std::clamp(value, -limit, limit));
}

int TruncToInt(double value)
{
    return static_cast<int>(std::clamp<long long>(TruncToLong(value), std::numeric_limits<int>::min() / 2,
                                                   std::numeric_limits<int>::max() / 2));
}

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

Channel MakeChannel(std::uint32_t mask)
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

LockedView ViewOf(const DDSURFACEDESC& desc)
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

ColorChannels ChannelsOf(const Color& color)
{
    return {{Channel8(color.red), Channel8(color.green), Channel8(color.blue)}, Channel8(color.alpha)};
}

// Each channel value c (0..255) scaled into its mask as (c M) >> 8; the
// 16-bit form adds one to c so that 255 fills the field.
std::uint32_t OpaqueColor(const LockedView& v, const ColorChannels& color)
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
std::uint32_t RoundedColor(const LockedView& v, const std::uint32_t c[3])
{
    std::uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        const std::uint64_t m = v.channels[i].mask;
        out |= static_cast<std::uint32_t>(((c[i] * m + m / 2) >> 8) & m);
    }
    return out;
}

// Coverage and coverage-weighted colours scale without rounding: (c M) >> 8 AND M.
std::uint32_t ScaledColor(const LockedView& v, const ColorChannels& color)
{
    std::uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        const std::uint64_t m = v.channels[i].mask;
        out |= static_cast<std::uint32_t>(((color.c[i] * m) >> 8) & m);
    }
    return out;
}

// Per-channel blend: the sum over the channels of ((d M) w + (s M) k + add) >> 8, masked.
std::uint32_t BlendChannels(const LockedView& v, std::uint32_t d, std::uint32_t dWeight, std::uint32_t s,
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

bool MakeGeometry(BlitGeometry& g, const Rect& sourceRect, int x, int y, int sourceWidth, int sourceHeight,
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

bool ClipToView(Rect& r, const LockedView& v)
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

} // namespace

// ---- Construction ---------------------------------------------------------

DDImage::DDImage() : MemoryImage()
{
    if (auto* host = dynamic_cast<DisplayHost*>(app))
        ddInterface = host->GetDDInterface();
    InitFields();
}

DDImage::DDImage(DDInterface* display) : MemoryImage(display ? static_cast<ImageHost*>(display->app) : nullptr)
{
    ddInterface = display;
    InitFields();
}

void DDImage::InitFields()
{
    if (ddInterface)
        ddInterface->AddDDImage(this);
}

DDImage::~DDImage()
{
    if (surface && lockCount > 0)
        surface->Unlock(nullptr);
    surface.Reset();
    if (ddInterface)
        ddInterface->RemoveDDImage(this);
}

// ---- Surface --------------------------------------------------------------

bool DDImage::Uses3D() const
{
    return ddInterface && ddInterface->is3D && surface && surface.Get() == ddInterface->drawSurface.Get();
}

bool DDImage::ImageUses3D(const Image* image)
{
    const auto* dd = dynamic_cast<const DDImage*>(image);
    return dd && dd->Uses3D();
}

bool DDImage::OnFlat2DSurface() const
{
    return !hasAlpha && !hasTrans && ddInterface && !ddInterface->is3D;
}

bool DDImage::IsCursorAreaImage() const
{
    return ddInterface && (ddInterface->oldCursorImage.get() == this || ddInterface->newCursorImage.get() == this);
}

bool DDImage::LockSurface()
{
    if (Uses3D() || noLock)
        return false;
    if (lockCount == 0) {
        lockDesc = DDSURFACEDESC{};
        lockDesc.dwSize = sizeof(DDSURFACEDESC);
        IDirectDrawSurface* target = GetSurface();
        if (!target || FAILED(target->Lock(nullptr, &lockDesc, DDLOCK_WAIT, nullptr)))
            return false;
    }
    ++lockCount;
    return true;
}

bool DDImage::UnlockSurface()
{
    if (Uses3D() || lockCount <= 0)
        return false;
    if (--lockCount == 0 && surface)
        surface->Unlock(nullptr);
    return true;
}

void DDImage::SetSurface(IDirectDrawSurface* adopted)
{
    outsideSurface = true;
    if (adopted)
        adopted->AddRef();
    surface = Platform::DDRef<IDirectDrawSurface>(adopted);
    lockCount = 0;
    if (adopted) {
        DDSURFACEDESC desc;
        desc.dwSize = sizeof(DDSURFACEDESC);
        desc.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
        if (SUCCEEDED(adopted->GetSurfaceDesc(&desc))) {
            width = static_cast<int>(desc.dwWidth);
            height = static_cast<int>(desc.dwHeight);
        }
    }
    noLock = false;
}

IDirectDrawSurface* DDImage::GetSurface()
{
    if (!surface)
        BuildSurface();
    return surface.Get();
}

bool DDImage::BuildSurface()
{
    if (surface)
        return true;
    UpdateTransFlags();
    if (hasAlpha || !ddInterface)
        return false;
    surfaceWanted = true;
    // The surface is filled from the pixels, whatever form holds them now.
    if (!bits)
        MemoryImage::GetBits();

    DDSURFACEDESC2 desc;
    desc.dwSize = sizeof(DDSURFACEDESC2);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = static_cast<DWORD>(std::max(width, 0));
    desc.dwHeight = static_cast<DWORD>(std::max(height, 0));
    desc.ddsCaps.dwCaps = videoMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;

    CriticalSectionLock lock(ddInterface->displayLock);
    if (FAILED(ddInterface->CreateSurface(desc, surface)))
        return false;
    if (!LockSurface()) {
        // A surface that never received the picture would pass for it later.
        surface.Reset();
        return false;
    }

    const LockedView v = ViewOf(lockDesc);
    const std::uint32_t* pixels = bits.get();
    const int w = std::min(width, v.width), h = std::min(height, v.height);
    const auto convert = [&v](std::uint32_t p) {
        std::uint32_t out = 0;
        for (int i = 0; i < 3; ++i) {
            const Channel& c = v.channels[i];
            const int down = (8 * (3 - i) - c.bits) & 31;  // blue 8, green 16, red 24
            out |= ((p >> down) << (c.shift & 31)) & c.mask;
        }
        return out;
    };
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x]; };

    if (pixels && v.Supported()) {
        const bool keyed = hasTrans;
        std::uint32_t key = 0;
        if (keyed) {
            // The key is the first pixel that is not opaque, converted on 16 bits and taken whole on 32.
            bool found = false;
            for (int y = 0; y < h && !found; ++y)
                for (int x = 0; x < w && !found; ++x)
                    if ((at(x, y) >> 24) < 255) {
                        key = v.bpp == 16 ? convert(at(x, y)) : at(x, y);
                        found = true;
                    }
            const std::uint32_t valueMask = v.bpp == 16 ? 0xFFFFu : 0xFFFFFFu;
            const auto value = [&](std::uint32_t p) { return v.bpp == 16 ? convert(p) : (p & valueMask); };
            bool collides = false;
            for (int y = 0; y < h && !collides; ++y)
                for (int x = 0; x < w && !collides; ++x)
                    collides = (at(x, y) >> 24) == 255 && value(at(x, y)) == key;
            if (collides) {
                // Another key: the lowest value no visible pixel uses.
                std::vector<bool> used(static_cast<std::size_t>(valueMask) + 1, false);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        if ((at(x, y) >> 24) >= 1)
                            used[value(at(x, y))] = true;
                const auto free = std::find(used.begin(), used.end(), false);
                if (free != used.end())
                    key = static_cast<std::uint32_t>(free - used.begin());
            }
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = at(x, y);
                v.Set(x, y, keyed && (p >> 24) < 255 ? key : convert(p));
            }
        if (keyed) {
            DDCOLORKEY colorKey;
            colorKey.dwColorSpaceLowValue = key;
            colorKey.dwColorSpaceHighValue = key;
            surface->SetColorKey(DDCKEY_SRCBLT, &colorKey);
        }
    }
    UnlockSurface();
    return true;
}

void DDImage::ReleaseSurface()
{
    if (!surface)
        return;
    if (!palette && !bits && !textureData && !GetBits())
        return;  // the surface alone holds the picture and cannot be read: keep it
    if (lockCount > 0)
        surface->Unlock(nullptr);
    lockCount = 0;
    surface.Reset();
}

void DDImage::FreeMemoryCopies()
{
    bits.reset();
    nativeAlpha.reset();
    rlAdditive.reset();
    rlAlpha.reset();
    palette.reset();
    colorIndices.reset();
}

bool DDImage::PixelsAvailable()
{
    return GetBits() != nullptr;
}

std::uint32_t* DDImage::GetBits()
{
    if (bits)
        return bits.get();
    if (!surface)
        return MemoryImage::GetBits();
    if (noLock || !LockSurface())
        return nullptr;

    const LockedView v = ViewOf(lockDesc);
    const std::size_t count = GetPixelCount();
    auto read = std::make_unique<std::uint32_t[]>(count + 1);
    read[count] = GuardWord;
    if (v.Supported()) {
        const int w = std::min(width, v.width), h = std::min(height, v.height);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = v.Get(x, y);
                std::uint32_t out = 0xFF000000;
                for (int i = 0; i < 3; ++i) {
                    const Channel& c = v.channels[i];
                    const std::uint32_t channel = ((p >> (c.shift & 31)) << ((8 - c.bits) & 31)) & 0xFF;
                    out |= channel << (16 - 8 * i);
                }
                read[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x] = out;
            }
    }
    bits = std::move(read);
    UnlockSurface();
    return bits.get();
}

void DDImage::SetVideoMemory(bool wanted)
{
    if (wanted == videoMemory)
        return;
    videoMemory = wanted;
    GetBits();
    ReleaseSurface();
}

bool DDImage::EnsureKeyedSurface()
{
    return BuildSurface();
}

// ---- Storage --------------------------------------------------------------

void DDImage::UpdateTransFlags()
{
    if (surface)
        return;
    MemoryImage::UpdateTransFlags();
}

void DDImage::RecordBitsChange()
{
    MemoryImage::RecordBitsChange();
    // The pixels are now the truth.
    if (surface && lockCount > 0)
        surface->Unlock(nullptr);
    lockCount = 0;
    surface.Reset();
}

void DDImage::CreateBlank(int newWidth, int newHeight)
{
    bits.reset();
    palette.reset();
    colorIndices.reset();
    width = newWidth;
    height = newHeight;
    RecordBitsChange();
}

void DDImage::FreeNativeAlpha()
{
    if (outsideSurface)
        return;
    MemoryImage::FreeNativeAlpha();
    ReleaseSurface();
}

void DDImage::FreeAllCaches()
{
    if (outsideSurface)
        return;
    MemoryImage::FreeAllCaches();
    ReleaseSurface();
}

bool DDImage::Palletize()
{
    if (!MemoryImage::Palletize())
        return false;
    ReleaseSurface();
    return true;
}

void DDImage::ReapplyStorageOptions()
{
    MemoryImage::ReapplyStorageOptions();
    if (surfaceWanted)
        BuildSurface();
}

void DDImage::DiscardBits()
{
    if (outsideSurface)
        return;
    wantDiscardBits = true;
    UpdateTransFlags();
    if (app && app->Is3DAccelerated()) {
        // The texture will hold the picture.
        if (surface && GetBits()) {
            lockCount = 0;
            surface.Reset();
        }
        MemoryImage::DiscardBits();
    } else if (surfaceWanted && BuildSurface()) {
        bits.reset();
        colorIndices.reset();
        palette.reset();
    } else {
        MemoryImage::DiscardBits();
    }
}

// ---- Choice of path -------------------------------------------------------

bool DDImage::FillPolygon3D(const Point*, int, const Rect&, const Color&, int, int, int, bool)
{
    // Only the 3D renderer fills polygons itself; everywhere else the caller scan-converts.
    return false;
}

void DDImage::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    if (Uses3D())
        return;  // the 3D renderer draws on the 3D screen
    UpdateTransFlags();
    if (OnFlat2DSurface()) {
        bool drew = false;
        if (drawMode == 0)
            drew = FillRectNormal(rect, color);
        else if (drawMode == 1)
            drew = FillRectAdditive(rect, color);
        if (drew)
            FreeMemoryCopies();
    } else if (PixelsAvailable()) {
        MemoryImage::FillRect(rect, color, drawMode);
    }
}

void DDImage::DrawLine(double startX, double startY, double endX, double endY, const Color& color, int drawMode)
{
    if (Uses3D())
        return;
    if (OnFlat2DSurface())
        DrawLineOnSurface(startX, startY, endX, endY, color, drawMode, false);
    else if (PixelsAvailable())
        MemoryImage::DrawLine(startX, startY, endX, endY, color, drawMode);
}

void DDImage::DrawSmoothLine(double startX, double startY, double endX, double endY, const Color& color,
                             int drawMode)
{
    if (Uses3D())
        return;
    if (OnFlat2DSurface())
        DrawLineOnSurface(startX, startY, endX, endY, color, drawMode, true);
    else if (PixelsAvailable())
        MemoryImage::DrawLine(startX, startY, endX, endY, color, drawMode);  // software images take the plain line
}

void DDImage::DrawLineOnSurface(double startX, double startY, double endX, double endY, const Color& color,
                                int drawMode, bool smooth)
{
    if (startY == endY) {
        const int x = TruncToInt(std::min(startX, endX));
        FillRect(Rect(x, TruncToInt(startY), TruncToInt(std::max(startX, endX)) - x + 1, 1), color, drawMode);
    } else if (startX == endX) {
        const int y = TruncToInt(std::min(startY, endY));
        FillRect(Rect(TruncToInt(startX), y, 1, TruncToInt(std::max(startY, endY)) - y + 1), color, drawMode);
    } else {
        UpdateTransFlags();
        bool drew = false;
        if (drawMode == 0)
            drew = smooth ? DrawSmoothLineNormal(startX, startY, endX, endY, color)
                          : DrawLineNormal(startX, startY, endX, endY, color);
        else if (drawMode == 1)
            drew = smooth ? DrawSmoothLineAdditive(startX, startY, endX, endY, color)
                          : DrawLineAdditive(startX, startY, endX, endY, color);
        if (drew)
            FreeMemoryCopies();
    }
}

void DDImage::BlitAt(Image* source, int x, int y, const Rect& sourceRect, const Color& color, int drawMode)
{
    if (!source)
        return;
    source->drawn = true;
    if (Uses3D()) {
        // Opaque, untinted copies between surfaces stay with DirectDraw; the
        // 3D renderer draws everything else on the 3D screen.
        auto* sourceImage = dynamic_cast<DDImage*>(source);
        if (sourceImage && sourceImage->surface && drawMode == 0 && color.IsWhite() && !sourceImage->hasAlpha) {
            BlitGeometry g;
            if (MakeGeometry(g, sourceRect, x, y, sourceImage->width, sourceImage->height, width, height, false)) {
                const RECT d{x + g.columnBegin, y + g.rowBegin, x + g.columnEnd, y + g.rowEnd};
                const RECT s{g.srcX + g.columnBegin, g.srcY + g.rowBegin, g.srcX + g.columnEnd, g.srcY + g.rowEnd};
                HardwareBlit(sourceImage, d, s);
            }
        }
        return;
    }
    UpdateTransFlags();
    const bool flat = !hasAlpha && !hasTrans;
    if (flat && ddInterface && (!ddInterface->is3D || IsCursorAreaImage())) {
        bool drew = false;
        if (drawMode == 0)
            drew = BlitNormal(source, x, y, sourceRect, color);
        else if (drawMode == 1)
            drew = BlitAdditive(source, x, y, sourceRect, color);
        if (drew)
            FreeMemoryCopies();
    } else if (PixelsAvailable()) {
        MemoryImage::BlitAt(source, x, y, sourceRect, color, drawMode);
    }
}

void DDImage::BlitAtF(Image* source, float x, float y, const Rect& sourceRect, const Rect& clipRect,
                      const Color& color, int drawMode)
{
    if (!source)
        return;
    source->drawn = true;
    if (Uses3D())
        return;
    BlitRotated(source, x, y, sourceRect, clipRect, color, drawMode, 0.0, 0.0f, 0.0f);
}

void DDImage::BlitRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clipRect,
                          const Color& color, int drawMode, double angle, float centreX, float centreY)
{
    if (!source)
        return;
    source->drawn = true;
    if (Uses3D() || noLock)
        return;
    UpdateTransFlags();
    if (OnFlat2DSurface()) {
        auto* memorySource = dynamic_cast<MemoryImage*>(source);
        if (memorySource &&
            RotateOnSurface(memorySource, x, y, sourceRect, clipRect, color, drawMode, angle, centreX, centreY))
            FreeMemoryCopies();
    } else if (PixelsAvailable()) {
        MemoryImage::BlitRotated(source, x, y, sourceRect, clipRect, color, drawMode, angle, centreX, centreY);
    }
}

void DDImage::BlitStretched(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clipRect,
                            const Color& color, int drawMode, bool fastStretch)
{
    if (!source)
        return;
    source->drawn = true;
    if (Uses3D())
        return;
    UpdateTransFlags();
    DoubleRect area;
    Rect clipped;
    if (fastStretch) {
        if (!MemoryImage::ComputeStretchRects(area, clipped, destRect, sourceRect, clipRect))
            return;
        auto* sourceImage = dynamic_cast<DDImage*>(source);
        if (sourceImage)
            sourceImage->UpdateTransFlags();
        if (sourceImage && color.IsWhite() && drawMode == 0 && !sourceImage->hasAlpha && sourceImage->GetSurface()) {
            // DirectDraw stretches opaque and colour-keyed copies itself.
            const RECT d{clipped.x, clipped.y, clipped.x + clipped.width, clipped.y + clipped.height};
            const RECT s{TruncToInt(area.x), TruncToInt(area.y), TruncToInt(area.x + area.width),
                         TruncToInt(area.y + area.height)};
            if (GetSurface() && HardwareBlit(sourceImage, d, s))
                FreeMemoryCopies();
        } else if (auto* memorySource = dynamic_cast<MemoryImage*>(source)) {
            if (StretchOnSurface(memorySource, clipped, area.x, area.y, area.width, area.height, color, drawMode,
                                 false))
                FreeMemoryCopies();
        }
        return;
    }
    if (OnFlat2DSurface()) {
        auto* memorySource = dynamic_cast<MemoryImage*>(source);
        if (!memorySource || !MemoryImage::ComputeStretchRects(area, clipped, destRect, sourceRect, clipRect))
            return;
        MemoryImage stretched(app);
        stretched.CreateBlank(clipped.width, clipped.height);
        stretched.StretchSmooth(memorySource, area, Rect(0, 0, clipped.width, clipped.height));
        BlitAt(&stretched, clipped.x, clipped.y, Rect(0, 0, clipped.width, clipped.height), color, drawMode);
    } else if (PixelsAvailable()) {
        MemoryImage::BlitStretched(source, destRect, sourceRect, clipRect, color, drawMode, false);
    }
}

void DDImage::BlitStretchedMirrored(Image* source, const Rect& destRect, const Rect& sourceRect,
                                    const Rect& clipRect, const Color& color, int drawMode, bool)
{
    if (!source)
        return;
    source->drawn = true;
    UpdateTransFlags();
    if (Uses3D())
        return;
    DoubleRect area;
    Rect clipped;
    if (!MemoryImage::ComputeStretchSpans(area, clipped, destRect, sourceRect, clipRect))
        return;
    auto* memorySource = dynamic_cast<MemoryImage*>(source);
    if (memorySource &&
        StretchOnSurface(memorySource, clipped, area.x, area.y, area.width, area.height, color, drawMode, true))
        FreeMemoryCopies();
}

void DDImage::BlitMirrored(Image* source, int x, int y, const Rect& sourceRect, const Color& color, int drawMode)
{
    if (!source)
        return;
    source->drawn = true;
    if (Uses3D())
        return;
    UpdateTransFlags();
    bool drew = false;
    if (drawMode == 0)
        drew = BlitMirroredNormal(source, x, y, sourceRect, color);
    else if (drawMode == 1)
        drew = BlitMirroredAdditive(source, x, y, sourceRect, color);
    if (drew)
        FreeMemoryCopies();
}

int DDImage::SurfaceFormatCode() const
{
    const DDPIXELFORMAT& f = lockDesc.ddpfPixelFormat;
    if (f.dwRGBBitCount == 32)
        return 0x888;
    if (f.dwRGBBitCount == 16 && f.dwRBitMask == 0xF800 && f.dwGBitMask == 0x7E0 && f.dwBBitMask == 0x1F)
        return 0x565;
    if (f.dwRGBBitCount == 16 && f.dwRBitMask == 0x7C00 && f.dwGBitMask == 0x3E0 && f.dwBBitMask == 0x1F)
        return 0x555;
    // The rasteriser has no fillers for other layouts: nothing is drawn rather than wrong colours.
    return 0;
}

void DDImage::BlitMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clipRect,
                         const Color& color, int, const Rect& sourceRect, bool linearBlend)
{
    if (!source)
        return;
    source->drawn = true;
    if (Uses3D())
        return;
    auto* memorySource = dynamic_cast<MemoryImage*>(source);
    if (!memorySource || !GetSurface() || !LockSurface())
        return;
    // Matrix draws blend normally in either mode.
    Rect clip = clipRect;
    const LockedView v = ViewOf(lockDesc);
    if (const int code = SurfaceFormatCode(); code != 0 && ClipToView(clip, v))
        MemoryImage::DrawMatrixQuadSoftware(sourceRect, memorySource, x, y, matrix, clip, color, lockDesc.lpSurface,
                                              lockDesc.lPitch, code, linearBlend);
    UnlockSurface();
    FreeMemoryCopies();
}

void DDImage::BlitTriangles(Image* source, const TriVertex (*triangles)[3], int triangleCount, const Rect& clipRect,
                            const Color& color, int, float translateX, float translateY, bool linearBlend)
{
    if (!source)
        return;
    source->drawn = true;
    if (Uses3D())
        return;
    auto* memorySource = dynamic_cast<MemoryImage*>(source);
    if (!memorySource || !triangles || !GetSurface() || !LockSurface())
        return;
    Rect clip = clipRect;
    const LockedView v = ViewOf(lockDesc);
    if (const int code = SurfaceFormatCode(); code != 0 && ClipToView(clip, v))
        MemoryImage::DrawTrianglesSoftware(memorySource, triangleCount, triangles, clip, color, lockDesc.lpSurface,
                                             lockDesc.lPitch, code, translateX, translateY, linearBlend);
    UnlockSurface();
    FreeMemoryCopies();
}

void DDImage::FillSpansWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                    const std::uint8_t* coverage, int coverageX, int coverageY, int coveragePitch,
                                    int coverageHeight)
{
    if (count <= 0 || !spans)
        return;
    if (Uses3D()) {
        // Drawn through a picture of the spans' bounding box; the caller's spans are left as they are.
        int left = std::numeric_limits<int>::max(), top = left;
        int right = std::numeric_limits<int>::min(), bottom = right;
        for (int i = 0; i < count; ++i) {
            left = std::min(left, spans[i].x);
            top = std::min(top, spans[i].y);
            right = std::max(right, spans[i].x + spans[i].width - 1);
            bottom = std::max(bottom, spans[i].y);
        }
        std::vector<Span> moved(spans, spans + count);
        for (Span& span : moved) {
            span.x -= left;
            span.y -= top;
        }
        const int boxWidth = right - left + 1, boxHeight = bottom - top + 1;
        MemoryImage picture;
        picture.CreateBlank(boxWidth, boxHeight);
        picture.FillSpansWithCoverage(moved.data(), count, color, drawMode, coverage, coverageX - left,
                                      coverageY - top, coveragePitch, coverageHeight);
        BlitAt(&picture, left, top, Rect(0, 0, boxWidth, boxHeight), Color::White, drawMode);
        return;
    }

    if (!GetSurface() || !LockSurface())
        return;
    const LockedView v = ViewOf(lockDesc);
    if (v.Supported() && coverage) {
        const ColorChannels c = ChannelsOf(color);
        const std::uint32_t q = ScaledColor(v, c);
        for (int i = 0; i < count; ++i) {
            const int y = spans[i].y;
            const int coverageRow = y - coverageY;
            if (y < 0 || y >= v.height || coverageRow < 0 || coverageRow >= coverageHeight)
                continue;
            const std::uint8_t* row = coverage + static_cast<std::ptrdiff_t>(coverageRow) * coveragePitch;
            const int begin = std::max({spans[i].x, 0, coverageX});
            const long long end = std::min({static_cast<long long>(spans[i].x) + spans[i].width,
                                            static_cast<long long>(v.width),
                                            static_cast<long long>(coverageX) + std::max(coveragePitch, 0)});
            for (int x = begin; x < end; ++x) {
                const std::uint32_t k = ((std::uint32_t{row[x - coverageX]} + 1) * c.alpha) >> 8;
                const std::uint32_t weights[3] = {k, k, k};
                v.Set(x, y, BlendChannels(v, v.Get(x, y), 256 - k, q, weights));
            }
        }
    }
    UnlockSurface();
    FreeMemoryCopies();
}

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
    if (!source)
        return false;
    source->drawn = true;
    auto* memorySource = dynamic_cast<MemoryImage*>(source);
    if (!memorySource)
        return false;
    memorySource->UpdateTransFlags();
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
    if (!source)
        return false;
    source->drawn = true;
    auto* memorySource = dynamic_cast<MemoryImage*>(source);
    if (!memorySource)
        return false;
    memorySource->UpdateTransFlags();
    return BlitRuns(source, x, y, sourceRect, color, true);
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
        if (words.table && (!source->palette || words.indices))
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

// ---- Lines ----------------------------------------------------------------

namespace {

} // namespace

bool DDImage::DrawPlainLine(double startX, double startY, double endX, double endY, const Color& color,
                            bool additive)
{
    if (!GetSurface() || noLock || !LockSurface())
        return false;
    const LockedView v = ViewOf(lockDesc);
    if (!v.Supported()) {
        UnlockSurface();
        return true;
    }
    const ColorChannels c = ChannelsOf(color);
    const int majorLimit = std::max(v.width, v.height) + 1;
    const auto plotAt = [&v](auto op) {
        return [&v, op](int x, int y) {
            if (v.Inside(x, y))
                v.Set(x, y, op(v.Get(x, y)));
        };
    };

    if (additive) {
        std::uint32_t amount[3];
        for (int i = 0; i < 3; ++i)
            amount[i] = v.channels[i].From8((c.c[i] * c.alpha) / 255);
        LineStepping::WalkPlainLine(startX, startY, endX, endY, v.bpp == 32, majorLimit, plotAt([&](std::uint32_t d) {
                          std::uint32_t out = 0;
                          for (int i = 0; i < 3; ++i) {
                              const Channel& ch = v.channels[i];
                              out |= ch.Clamp(ch.Field(d) + amount[i]) << ch.shift;
                          }
                          return out;
                      }));
    } else if (c.alpha == 255) {
        const std::uint32_t packed = RoundedColor(v, c.c);
        LineStepping::WalkPlainLine(startX, startY, endX, endY, false, majorLimit, plotAt([packed](std::uint32_t) { return packed; }));
    } else {
        const std::uint32_t premultiplied[3] = {(c.c[0] * c.alpha + 128) >> 8, (c.c[1] * c.alpha + 128) >> 8,
                                                (c.c[2] * c.alpha + 128) >> 8};
        const std::uint32_t packed = RoundedColor(v, premultiplied);
        const std::uint32_t keep = 256 - c.alpha;
        LineStepping::WalkPlainLine(startX, startY, endX, endY, false, majorLimit, plotAt([&](std::uint32_t d) {
                          std::uint32_t out = 0;
                          for (const Channel& ch : v.channels) {
                              const std::uint64_t m = ch.mask;
                              out |= static_cast<std::uint32_t>((((d & m) * keep + m / 2) >> 8) & m);
                          }
                          return out + packed;
                      }));
    }
    UnlockSurface();
    return true;
}

bool DDImage::DrawLineNormal(double startX, double startY, double endX, double endY, const Color& color)
{
    return DrawPlainLine(startX, startY, endX, endY, color, false);
}

bool DDImage::DrawLineAdditive(double startX, double startY, double endX, double endY, const Color& color)
{
    return DrawPlainLine(startX, startY, endX, endY, color, true);
}

bool DDImage::DrawSmoothLineAdditive(double, double, double, double, const Color&)
{
    return false;
}

bool DDImage::DrawSmoothLineNormal(double startX, double startY, double endX, double endY, const Color& color)
{
    if (!GetSurface() || noLock || !LockSurface())
        return false;
    const LockedView v = ViewOf(lockDesc);
    const std::uint32_t green = v.GreenMask();
    // Other 16-bit layouts have no blend here: they get nothing rather than wrong colours.
    if (!v.Supported() || (v.bpp == 16 && green != 0x7E0 && green != 0x3E0)) {
        UnlockSurface();
        return true;
    }
    const ColorChannels c = ChannelsOf(color);
    const std::uint32_t q = ScaledColor(v, c);
    const std::uint32_t spreadMask = green == 0x7E0 ? Spread565Mask : Spread555Mask;
    const auto plot = [&](int x, int y, std::uint32_t coverage) {
        if (!v.Inside(x, y))
            return;
        std::uint32_t k = coverage;
        if (c.alpha < 255)
            k = ((c.alpha + 1) * k) >> 8;
        const std::uint32_t d = v.Get(x, y);
        if (v.bpp == 32) {
            const std::uint32_t weights[3] = {k, k, k};
            v.Set(x, y, BlendChannels(v, d, 256 - k, q, weights));
        } else {
            const std::uint32_t colorPart = Fold((((k >> 3) * Spread(q, spreadMask)) >> 5) & spreadMask);
            const std::uint32_t pixelPart = Fold(((Spread(d, spreadMask) * ((256 - k) >> 3)) >> 5) & spreadMask);
            v.Set(x, y, (colorPart + pixelPart) & 0xFFFF);
        }
    };

    // Steps past the destination cannot draw anything.
    LineStepping::StepSmoothLine(startX, startY, endX, endY, static_cast<long long>(std::max(v.width, v.height)) + 1,
                                 plot);
    UnlockSurface();
    return true;
}

// ---- Rotated and stretched draws -------------------------------------------

bool DDImage::RotateOnSurface(MemoryImage* source, float x, float y, const Rect& sourceRect, const Rect& clipRect,
                              const Color& color, int drawMode, double angle, float centreX, float centreY)
{
    if (drawMode != 0 && drawMode != 1)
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
    const long long du = TruncToLong(cosA * 65536), dv = TruncToLong(sinA * 65536);
    if (noLock || !LockSurface())
        return false;
    const LockedView view = ViewOf(lockDesc);
    if (!view.Supported()) {
        UnlockSurface();
        return true;
    }

    const ColorChannels c = ChannelsOf(color);
    const bool white = color.IsWhite();
    const bool additive = drawMode == 1;
    const bool ordered = DDInterface::rgbOrderedPrimary.load();
    const std::uint32_t green = view.GreenMask();
    const long long W = rect.width, H = rect.height;
    const int X0 = TruncToInt(box.x);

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
        const int Y = TruncToInt(box.y) + k;
        const float fx = static_cast<float>(X0 - centreX - x);
        const float fy = static_cast<float>(Y - centreY - y);
        const long long uStart = TruncToLong((fx * cosA - fy * sinA + centreX) * 65536);
        const long long vStart = TruncToLong((fx * sinA + fy * cosA + centreY) * 65536);
        long long first = 0, last = TruncToLong(box.width - 1);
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
            const std::uint32_t fu = (static_cast<std::uint32_t>(u) & 0xFFFE) + 1;
            const std::uint32_t fv = (static_cast<std::uint32_t>(vv) & 0xFFFE) + 1;
            const std::uint32_t area[4] = {((0x10000 - fu) * (0x10000 - fv)) >> 16, (fu * (0x10000 - fv)) >> 16,
                                           ((0x10000 - fu) * fv) >> 16, (fu * fv) >> 16};
            std::uint32_t weight[4];
            std::uint32_t total = 0;
            for (int t = 0; t < 4; ++t) {
                weight[t] = (area[t] * (p[t] >> 24)) >> 16;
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
                               const Color& color, int drawMode, bool mirrored)
{
    if ((drawMode != 0 && drawMode != 1) || noLock || !ddInterface || dest.width <= 0 || dest.height <= 0)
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
    const long long stepX = TruncToLong(sw * 65536 / dest.width);
    const long long stepY = TruncToLong(sh * 65536 / dest.height);
    long long fy = TruncToLong(sy * 65536);
    for (int row = 0; row < dest.height; ++row, fy += stepY) {
        const int Y = dest.y + row;
        if (Y < 0 || Y >= v.height)
            continue;
        const long long sourceY = std::clamp<long long>(fy >> 16, 0, source->height - 1);
        long long fx = TruncToLong(sx * 65536);
        for (int col = 0; col < dest.width; ++col, fx += stepX) {
            const int X = mirrored ? dest.x + dest.width - 1 - col : dest.x + col;
            if (X < 0 || X >= v.width)
                continue;
            const long long sourceX = std::clamp<long long>(fx >> 16, 0, source->width - 1);
            const std::uint32_t s = words.At(static_cast<std::size_t>(sourceY) * static_cast<std::size_t>(source->width) +
                                             static_cast<std::size_t>(sourceX));
            const std::uint32_t a = s >> 24;
            const std::uint32_t d = v.Get(X, Y);
            std::uint32_t out;
            if (drawMode == 0 && white) {
                if (a < 1)
                    continue;
                const std::uint32_t none[3] = {0, 0, 0};
                out = s + BlendChannels(v, d, 256 - a, 0, none);
            } else if (drawMode == 0) {
                const std::uint32_t W = (a * c.alpha) / 255;
                if (W == 0)
                    continue;
                out = BlendChannels(v, d, 256 - W, s, tint);
            } else {
                if (s == 0)
                    continue;
                out = 0;
                for (int i = 0; i < 3; ++i) {
                    const Channel& ch = v.channels[i];
                    const std::uint32_t sum = white ? ((d & ch.mask) + (s & ch.mask)) >> ch.shift
                                                    : ch.Field(d) + (ch.Field(s) * tint[i]) / 256;
                    out |= ch.Clamp(sum) << ch.shift;
                }
            }
            v.Set(X, Y, out);
        }
    }
    UnlockSurface();
    return true;
}

// ---- Cache record -----------------------------------------------------------

namespace {

constexpr std::uint32_t CachedPaletteFlag = 0x1;
constexpr std::uint32_t CachedAnimationFlag = 0x2;
// Records of larger pictures are not trusted.
constexpr long long MaxCachedSide = 65536;
constexpr long long MaxCachedPixels = 1LL << 26;

// The record's size for a picture of w x h, 0 when the size is not acceptable.
std::uint64_t CachedRecordSize(long long w, long long h, bool palettized)
{
    if (w < 0 || h < 0 || w > MaxCachedSide || h > MaxCachedSide || w * h > MaxCachedPixels)
        return 0;
    const std::uint64_t pixels = static_cast<std::uint64_t>(w * h);
    return 12 + (palettized ? 1024 + pixels : 4 * pixels) + 15;
}

struct RecordWriter {
    std::uint8_t* at;

    void Word(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            *at++ = static_cast<std::uint8_t>(value >> (8 * i));
    }
    void Byte(bool value) { *at++ = value ? 1 : 0; }
};

// Reads within the record only; any read past its end marks it short.
struct RecordReader {
    const std::uint8_t* at;
    const std::uint8_t* end;
    bool ok = true;

    std::uint32_t Word()
    {
        if (end - at < 4) {
            ok = false;
            return 0;
        }
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= std::uint32_t{*at++} << (8 * i);
        return value;
    }
    bool Byte()
    {
        if (at == end) {
            ok = false;
            return false;
        }
        return *at++ != 0;
    }
    void Bytes(std::uint8_t* out, std::size_t count)
    {
        if (static_cast<std::size_t>(end - at) < count) {
            ok = false;
            return;
        }
        std::memcpy(out, at, count);
        at += count;
    }
};

std::string CacheDependency(const std::string& path)
{
    if (path.find('.') != std::string::npos)
        return path;
    const std::size_t backslash = path.rfind('\\'), slash = path.rfind('/');
    std::size_t separator = std::string::npos;
    if (backslash != std::string::npos && (slash == std::string::npos || backslash > slash))
        separator = backslash;
    else
        separator = slash;
    const std::string folder = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    const std::string file = separator == std::string::npos ? path : path.substr(separator + 1);
    return path + ".*\n" + path + "_.*\n" + folder + "_" + file + ".*";
}

} // namespace

void DDImage::WriteToCache(const std::string& path, const std::string& user)
{
    DataCacheAccess* cache = GetDataCacheAccess();
    if (!cache || !cache->IsDataCacheAvailable())
        return;
    const std::string type = "DDImage:" + user;
    const bool palettized = palette && colorIndices;
    const std::uint64_t size = CachedRecordSize(width, height, palettized);
    // The pixels are had before the block, so that a picture that cannot be read stores nothing.
    const std::uint32_t* pixels = palettized ? nullptr : GetBits();
    if (size == 0 || size > std::numeric_limits<std::uint32_t>::max() || (!palettized && !pixels))
        return;
    std::uint8_t* data = cache->AllocCachedDataBlock(path, type, static_cast<std::uint32_t>(size));
    if (!data)
        return;

    RecordWriter out{data};
    const std::size_t count = GetPixelCount();
    out.Word(static_cast<std::uint32_t>(width));
    out.Word(static_cast<std::uint32_t>(height));
    out.Word((palettized ? CachedPaletteFlag : 0) | (animInfo ? CachedAnimationFlag : 0) | (textureFlags << 16));
    if (palettized) {
        for (int i = 0; i < 256; ++i)
            out.Word(palette[i]);
        std::memcpy(out.at, colorIndices.get(), count);
        out.at += count;
    } else {
        for (std::size_t i = 0; i < count; ++i)
            out.Word(pixels[i]);
    }
    out.Word(static_cast<std::uint32_t>(celColumns));
    out.Word(static_cast<std::uint32_t>(celRows));
    for (const bool flag : {forcedTransFlags, hasTrans, hasAlpha, isVolatile, wantDiscardBits, wantPalettize})
        out.Byte(flag);
    out.Byte(bitsChanged);

    cache->StoreCachedDataBlock(data);
    cache->FreeCachedDataBlock(data);
    cache->SetCachedDataDependency(CacheDependency(path), path, type);
}

std::unique_ptr<DDImage> DDImage::ReadFromCache(const std::string& path, const std::string& user)
{
    DataCacheAccess* cache = GetDataCacheAccess();
    if (!cache)
        return nullptr;
    std::uint32_t size = 0;
    const std::uint8_t* data = nullptr;
    if (!cache->GetCachedData(size, path, "DDImage:" + user, data))
        return nullptr;

    RecordReader in{data, data ? data + size : data};
    const auto w = static_cast<std::int32_t>(in.Word());
    const auto h = static_cast<std::int32_t>(in.Word());
    const std::uint32_t flags = in.Word();
    const bool palettized = (flags & CachedPaletteFlag) != 0;
    const std::uint64_t expected = CachedRecordSize(w, h, palettized);
    std::unique_ptr<DDImage> image;
    if (in.ok && expected != 0 && size >= expected) {
        image = std::make_unique<DDImage>();
        image->width = w;
        image->height = h;
        image->textureFlags = flags >> 16;
        const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        if (palettized) {
            image->palette = std::make_unique<std::uint32_t[]>(256);
            for (int i = 0; i < 256; ++i)
                image->palette[i] = in.Word();
            image->colorIndices = std::make_unique_for_overwrite<std::uint8_t[]>(count);
            in.Bytes(image->colorIndices.get(), count);
        } else {
            image->bits = std::make_unique_for_overwrite<std::uint32_t[]>(count + 1);
            for (std::size_t i = 0; i < count; ++i)
                image->bits[i] = in.Word();
            image->bits[count] = GuardWord;
        }
        const auto columns = static_cast<std::int32_t>(in.Word());
        const auto rows = static_cast<std::int32_t>(in.Word());
        image->forcedTransFlags = in.Byte();
        image->hasTrans = in.Byte();
        image->hasAlpha = in.Byte();
        image->isVolatile = in.Byte();
        image->wantDiscardBits = in.Byte();
        image->wantPalettize = in.Byte();
        image->bitsChanged = in.Byte();
        if (columns < 1 || rows < 1 || columns > MaxCachedSide || rows > MaxCachedSide)
            in.ok = false;
        image->celColumns = columns;
        image->celRows = rows;
        if (!in.ok)
            image.reset();
    }
    cache->ReleaseCachedData(data);
    return image;
}

} // namespace Kova
