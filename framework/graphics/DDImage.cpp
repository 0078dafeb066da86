// DDImage: construction, the surface and its storage, and the choice of path
// for every draw. The surface drawers live in DDImageBlits.cpp,
// DDImageLines.cpp and DDImageTransforms.cpp, the cache record in DDImageCache.cpp.

#include "framework/graphics/DDImage.h"

#include "framework/core/Matrix3.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/DDImageDetail.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/DisplayHost.h"
#include "framework/graphics/LineStepping.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace Kova {

using namespace DDImageDetail;
using LineStepping::TruncPosition;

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
    addAmounts.reset();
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

D3DInterface& DDImage::Renderer() const
{
    return *ddInterface->d3dInterface;
}

bool DDImage::FillPolygon3D(const Point* points, int count, const Rect& clipRect, const Color& color,
                            DrawMode drawMode, int translateX, int translateY, bool)
{
    // Only the 3D renderer fills polygons itself; everywhere else the caller scan-converts.
    if (!Uses3D())
        return false;
    Renderer().FillPolygon(points, count, &clipRect, color, drawMode, translateX, translateY);
    return true;
}

void DDImage::FillRect(const Rect& rect, const Color& color, DrawMode drawMode)
{
    if (Uses3D()) {
        Renderer().FillRect(rect, color, drawMode);
        return;
    }
    UpdateTransFlags();
    if (OnFlat2DSurface()) {
        bool drew = false;
        if (drawMode == DrawMode::Normal)
            drew = FillRectNormal(rect, color);
        else if (drawMode == DrawMode::Additive)
            drew = FillRectAdditive(rect, color);
        if (drew)
            FreeMemoryCopies();
    } else if (PixelsAvailable()) {
        MemoryImage::FillRect(rect, color, drawMode);
    }
}

void DDImage::DrawLine(double startX, double startY, double endX, double endY, const Color& color, DrawMode drawMode)
{
    if (Uses3D()) {
        Renderer().DrawLine(startX, startY, endX, endY, color, drawMode);
        return;
    }
    if (OnFlat2DSurface())
        DrawLineOnSurface(startX, startY, endX, endY, color, drawMode, false);
    else if (PixelsAvailable())
        MemoryImage::DrawLine(startX, startY, endX, endY, color, drawMode);
}

void DDImage::DrawSmoothLine(double startX, double startY, double endX, double endY, const Color& color,
                             DrawMode drawMode)
{
    if (Uses3D()) {
        Renderer().DrawLine(startX, startY, endX, endY, color, drawMode);  // not antialiased
        return;
    }
    if (OnFlat2DSurface())
        DrawLineOnSurface(startX, startY, endX, endY, color, drawMode, true);
    else if (PixelsAvailable())
        MemoryImage::DrawLine(startX, startY, endX, endY, color, drawMode);  // software images take the plain line
}

void DDImage::DrawLineOnSurface(double startX, double startY, double endX, double endY, const Color& color,
                                DrawMode drawMode, bool smooth)
{
    if (const auto axis = LineStepping::AxisLineRect(startX, startY, endX, endY)) {
        FillRect(*axis, color, drawMode);
    } else {
        UpdateTransFlags();
        bool drew = false;
        if (drawMode == DrawMode::Normal)
            drew = smooth ? DrawSmoothLineNormal(startX, startY, endX, endY, color)
                          : DrawLineNormal(startX, startY, endX, endY, color);
        else if (drawMode == DrawMode::Additive)
            drew = smooth ? DrawSmoothLineAdditive(startX, startY, endX, endY, color)
                          : DrawLineAdditive(startX, startY, endX, endY, color);
        if (drew)
            FreeMemoryCopies();
    }
}

void DDImage::BlitAt(Image* source, int x, int y, const Rect& sourceRect, const Color& color, DrawMode drawMode)
{
    if (!source)
        return;
    source->drawn = true;
    if (Uses3D()) {
        // Opaque, untinted copies between surfaces stay with DirectDraw; the
        // 3D renderer draws everything else on the 3D screen.
        auto* sourceImage = dynamic_cast<DDImage*>(source);
        if (sourceImage && sourceImage->surface && Renderer().transformStack.empty() &&
            drawMode == DrawMode::Normal && color.IsWhite() && !sourceImage->hasAlpha) {
            BlitGeometry g;
            if (MakeGeometry(g, sourceRect, x, y, sourceImage->width, sourceImage->height, width, height, false)) {
                const RECT d{x + g.columnBegin, y + g.rowBegin, x + g.columnEnd, y + g.rowEnd};
                const RECT s{g.srcX + g.columnBegin, g.srcY + g.rowBegin, g.srcX + g.columnEnd, g.srcY + g.rowEnd};
                HardwareBlit(sourceImage, d, s);
            }
        } else if (auto* memorySource = dynamic_cast<MemoryImage*>(source)) {
            Renderer().DrawImage(memorySource, static_cast<float>(x), static_cast<float>(y), sourceRect, color,
                                 drawMode, false);
        }
        return;
    }
    UpdateTransFlags();
    const bool flat = !hasAlpha && !hasTrans;
    if (flat && ddInterface && (!ddInterface->is3D || IsCursorAreaImage())) {
        bool drew = false;
        if (drawMode == DrawMode::Normal)
            drew = BlitNormal(source, x, y, sourceRect, color);
        else if (drawMode == DrawMode::Additive)
            drew = BlitAdditive(source, x, y, sourceRect, color);
        if (drew)
            FreeMemoryCopies();
    } else if (PixelsAvailable()) {
        MemoryImage::BlitAt(source, x, y, sourceRect, color, drawMode);
    }
}

void DDImage::BlitAtF(Image* source, float x, float y, const Rect& sourceRect, const Rect& clipRect,
                      const Color& color, DrawMode drawMode)
{
    if (!source)
        return;
    source->drawn = true;
    if (Uses3D()) {
        auto* memorySource = dynamic_cast<MemoryImage*>(source);
        if (!memorySource)
            return;
        const DoubleRect placed(x, y, sourceRect.width, sourceRect.height);
        const DoubleRect visible = placed.Intersection(DoubleRect(clipRect));
        if (visible.width == placed.width && visible.height == placed.height)
            Renderer().DrawImage(memorySource, x, y, sourceRect, color, drawMode, true);
        else if (visible.width != 0 && visible.height != 0)
            Renderer().DrawImageClipped(memorySource, x, y, sourceRect, &clipRect, color, drawMode);
        return;
    }
    BlitRotated(source, x, y, sourceRect, clipRect, color, drawMode, 0.0, 0.0f, 0.0f);
}

void DDImage::BlitRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clipRect,
                          const Color& color, DrawMode drawMode, double angle, float centreX, float centreY)
{
    if (!source)
        return;
    source->drawn = true;
    if (noLock)
        return;
    if (Uses3D()) {
        if (auto* memorySource = dynamic_cast<MemoryImage*>(source))
            Renderer().DrawImageRotated(memorySource, x, y, sourceRect, clipRect, color, drawMode, centreX, centreY,
                                        angle);
        return;
    }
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
                            const Color& color, DrawMode drawMode, bool fastStretch)
{
    if (!source)
        return;
    source->drawn = true;
    if (Uses3D()) {
        if (auto* memorySource = dynamic_cast<MemoryImage*>(source))
            Renderer().DrawImageStretched(memorySource, destRect, sourceRect, clipRect, color, drawMode, fastStretch,
                                          false);
        return;
    }
    UpdateTransFlags();
    DoubleRect area;
    Rect clipped;
    if (fastStretch) {
        if (!MemoryImage::ComputeStretchRects(area, clipped, destRect, sourceRect, clipRect))
            return;
        auto* sourceImage = dynamic_cast<DDImage*>(source);
        if (sourceImage)
            sourceImage->UpdateTransFlags();
        if (sourceImage && color.IsWhite() && drawMode == DrawMode::Normal && !sourceImage->hasAlpha &&
            sourceImage->GetSurface()) {
            // DirectDraw stretches opaque and colour-keyed copies itself.
            const RECT d{clipped.x, clipped.y, clipped.x + clipped.width, clipped.y + clipped.height};
            const RECT s{TruncPosition(area.x), TruncPosition(area.y), TruncPosition(area.x + area.width),
                         TruncPosition(area.y + area.height)};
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
                                    const Rect& clipRect, const Color& color, DrawMode drawMode, bool fastStretch)
{
    if (!source)
        return;
    source->drawn = true;
    UpdateTransFlags();
    if (Uses3D()) {
        if (auto* memorySource = dynamic_cast<MemoryImage*>(source))
            Renderer().DrawImageStretched(memorySource, destRect, sourceRect, clipRect, color, drawMode, fastStretch,
                                          true);
        return;
    }
    DoubleRect area;
    Rect clipped;
    if (!MemoryImage::ComputeStretchSpans(area, clipped, destRect, sourceRect, clipRect))
        return;
    auto* memorySource = dynamic_cast<MemoryImage*>(source);
    if (memorySource &&
        StretchOnSurface(memorySource, clipped, area.x, area.y, area.width, area.height, color, drawMode, true))
        FreeMemoryCopies();
}

void DDImage::BlitMirrored(Image* source, int x, int y, const Rect& sourceRect, const Color& color, DrawMode drawMode)
{
    if (!source)
        return;
    source->drawn = true;
    if (Uses3D()) {
        if (auto* memorySource = dynamic_cast<MemoryImage*>(source))
            Renderer().DrawImageMirrored(memorySource, static_cast<float>(x), static_cast<float>(y), sourceRect,
                                         color, drawMode);
        return;
    }
    UpdateTransFlags();
    bool drew = false;
    if (drawMode == DrawMode::Normal)
        drew = BlitMirroredNormal(source, x, y, sourceRect, color);
    else if (drawMode == DrawMode::Additive)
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
                         const Color& color, DrawMode drawMode, const Rect& sourceRect, bool linearBlend)
{
    if (!source)
        return;
    source->drawn = true;
    auto* memorySource = dynamic_cast<MemoryImage*>(source);
    if (Uses3D()) {
        // Centred on the matrix's origin, as the software draw places it.
        if (memorySource)
            Renderer().DrawImageMatrix(memorySource, matrix, sourceRect, &clipRect, color, drawMode, linearBlend, x, y,
                                       true);
        return;
    }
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
                            const Color& color, DrawMode drawMode, float translateX, float translateY,
                            bool linearBlend)
{
    if (!source)
        return;
    source->drawn = true;
    auto* memorySource = dynamic_cast<MemoryImage*>(source);
    if (Uses3D()) {
        if (memorySource)
            Renderer().DrawTriangles(memorySource, triangles, triangleCount, color, drawMode, translateX, translateY,
                                     linearBlend, &clipRect);
        return;
    }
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

void DDImage::FillSpansWithCoverage(const Span* spans, int count, const Color& color, DrawMode drawMode,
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

} // namespace Kova
