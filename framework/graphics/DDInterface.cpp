#include "framework/graphics/DDInterface.h"

#include "framework/core/Debug.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/D3DTester.h"
#include "framework/graphics/DirectXErrors.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DisplayHost.h"
#include "platform/SystemMetrics.h"
#include "platform/Window.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Kova {

std::atomic<bool> DDInterface::rgbOrderedPrimary{false};
std::atomic<DirectDrawCreateFunction> DDInterface::directDrawCreate{nullptr};
std::atomic<DirectDrawCreateExFunction> DDInterface::directDrawCreateEx{nullptr};

namespace {

RECT ToRECT(const Rect& r)
{
    return RECT{r.x, r.y, r.x + r.width, r.y + r.height};
}

RECT Moved(RECT r, LONG dx, LONG dy)
{
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

bool Empty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

unsigned long AsUnsigned(int value)
{
    return static_cast<unsigned long>(static_cast<unsigned>(value));
}

DDSURFACEDESC2 SurfaceDesc(DWORD flags, DWORD caps, int width = 0, int height = 0)
{
    DDSURFACEDESC2 desc;
    desc.dwSize = sizeof(DDSURFACEDESC2);
    desc.dwFlags = flags;
    desc.ddsCaps.dwCaps = caps;
    desc.dwWidth = static_cast<DWORD>(std::max(width, 0));
    desc.dwHeight = static_cast<DWORD>(std::max(height, 0));
    return desc;
}

std::vector<int> ClampTable(int bits)
{
    const int max = bits >= 31 ? 0x7FFFFFFF : (1 << bits) - 1;
    std::vector<int> table(static_cast<std::size_t>(std::min(2 * static_cast<long long>(max) + 1, 1LL << 20)));
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = std::min(static_cast<int>(i), max);
    return table;
}

void ChannelTable(std::array<int, 256>& table, std::uint32_t mask)
{
    for (std::uint32_t j = 0; j < 256; ++j)
        table[j] = static_cast<int>(((j * mask) / 255) & mask);
}

void MaskShape(std::uint32_t mask, int& shift, int& bits)
{
    shift = mask ? std::countr_zero(mask) : 0;
    bits = mask ? 32 - std::countl_zero(mask) - shift : 0;
}

} // namespace

bool RatiosDiffer(const Ratio& a, const Ratio& b)
{
    return a.numerator != b.numerator || a.denominator != b.denominator;
}

HRESULT ClearSurface(IDirectDrawSurface* surface)
{
    if (!surface)
        return DD_OK;
    DDSURFACEDESC desc;
    desc.dwSize = sizeof(DDSURFACEDESC);
    const HRESULT result = surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr);
    if (FAILED(result))
        return result;
    const std::size_t rowBytes =
        static_cast<std::size_t>(desc.dwWidth) * (desc.ddpfPixelFormat.dwRGBBitCount / 8);
    for (DWORD y = 0; y < desc.dwHeight; ++y)
        std::memset(static_cast<std::uint8_t*>(desc.lpSurface) + static_cast<std::ptrdiff_t>(y) * desc.lPitch, 0,
                    rowBytes);
    surface->Unlock(nullptr);
    return DD_OK;
}

DDInterface::DDInterface(DisplayHost* application) : app(application), d3dInterface(std::make_unique<D3DInterface>())
{
    HMODULE library = app ? app->GetDirectDrawLibrary() : nullptr;
    directDrawCreate = reinterpret_cast<DirectDrawCreateFunction>(GetProcAddress(library, "DirectDrawCreate"));
    directDrawCreateEx = reinterpret_cast<DirectDrawCreateExFunction>(GetProcAddress(library, "DirectDrawCreateEx"));
}

DDInterface::~DDInterface()
{
    Cleanup();
    // Both go while the lock and the image set they use are still there.
    d3dTester.reset();
    d3dInterface.reset();
}

std::string DDInterface::ResultToString(int code)
{
    switch (code) {
    case RESULT_OK:
        return "RESULT_OK";
    case RESULT_FAIL:
        return "RESULT_FAIL";
    case RESULT_DD_CREATE_FAIL:
        return "RESULT_DD_CREATE_FAIL";
    case RESULT_SURFACE_FAIL:
        return "RESULT_SURFACE_FAIL";
    case RESULT_EXCLUSIVE_FAIL:
        return "RESULT_EXCLUSIVE_FAIL";
    case RESULT_DISPCHANGE_FAIL:
        return "RESULT_DISPCHANGE_FAIL";
    case RESULT_INVALID_COLORDEPTH:
        return "RESULT_INVALID_COLORDEPTH";
    default:
        return "RESULT_UNKNOWN";
    }
}

bool DDInterface::CheckDXResult(const std::string& callName, HRESULT result)
{
    lastCallFailed = FAILED(result);
    if (!lastCallFailed)
        return false;
    lastError = callName + ": " + GetDirectXErrorString(result);
    return true;
}

void DDInterface::AddDDImage(DDImage* image)
{
    CriticalSectionLock lock(displayLock);
    images.insert(image);
}

void DDInterface::RemoveDDImage(DDImage* image)
{
    CriticalSectionLock lock(displayLock);
    images.erase(image);
}

void DDInterface::RemoveImageTexture(Image* image)
{
    if (auto* memoryImage = dynamic_cast<MemoryImage*>(image))
        d3dInterface->RemoveImageTexture(memoryImage);
}

bool DDInterface::Run3DTest(HWND targetWindow)
{
    if (d3dTester || !app)
        return false;
    const DisplaySettings settings = app->GetDisplaySettings();
    if (!settings.prefer3D && !settings.saved3DChoice)
        return false;
    d3dTester = std::make_unique<D3DTester>(app);
    d3dTester->SetVidMemoryThresholds(settings.minVideoMemory, settings.recVideoMemory);
    d3dTester->Run(directDraw7.Get(), targetWindow);
    const bool failed = !d3dTester->failureReason.empty();
    const bool warned = !d3dTester->warning.empty();
    if (settings.prefer3D && !failed && !warned)
        is3D = true;
    if (failed)
        is3D = false;
    // A fresh verdict with reservations does not keep a saved 3D choice.
    if (d3dTester->measuredNow && (failed || warned))
        is3D = false;
    return true;
}

HRESULT DDInterface::CreateSurface(DDSURFACEDESC2& desc, SurfaceRef& out)
{
    CriticalSectionLock lock(displayLock);
    out.Reset();
    HRESULT result;
    if (directDraw7) {
        Platform::DDRef<IDirectDrawSurface7> created;
        result = directDraw7->CreateSurface(&desc, created.Receive(), nullptr);
        if (FAILED(result))
            return result;
        void* old = nullptr;
        result = created->QueryInterface(IID_IDirectDrawSurface, &old);
        if (FAILED(result))
            return result;
        out = SurfaceRef(static_cast<IDirectDrawSurface*>(old));
    } else if (directDraw) {
        DDSURFACEDESC oldDesc = ToSurfaceDesc(desc);
        result = directDraw->CreateSurface(&oldDesc, out.Receive(), nullptr);
        if (FAILED(result))
            return result;
    } else {
        return static_cast<HRESULT>(0x800401F0u);  // not initialised
    }

    IDirectDrawSurface* primary = primarySurface ? primarySurface.Get()
                                  : (desc.ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE) ? out.Get()
                                                                                   : nullptr;
    if (primary) {
        DDPIXELFORMAT format;
        primary->GetPixelFormat(&format);
        rgbOrderedPrimary = format.dwBBitMask < format.dwGBitMask && format.dwGBitMask < format.dwRBitMask;
        if (format.dwRGBBitCount != 16 && format.dwRGBBitCount != 32) {
            out.Reset();
            return DDERR_INVALIDPIXELFORMAT;
        }
    }
    return DD_OK;
}

void DDInterface::Cleanup()
{
    CriticalSectionLock lock(displayLock);
    initialised = false;
    d3dInterface->Cleanup();
    oldCursorImage.reset();
    newCursorImage.reset();
    oldCursorArea.Reset();
    newCursorArea.Reset();
    for (SurfaceRef& reduction : reductionSurfaces)
        reduction.Reset();
    screenImage.reset();
    backBufferImage.reset();
    drawSurface.Reset();
    backSurface.Reset();
    primarySurface.Reset();
    if (directDraw) {
        directDraw->SetCooperativeLevel(window, DDSCL_NORMAL);
        directDraw.Reset();
    }
    directDraw7.Reset();
}

bool DDInterface::FilteredStretchTest()
{
    const DWORD caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY;
    DDSURFACEDESC2 sourceDesc = SurfaceDesc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, caps, 20, 15);
    DDSURFACEDESC2 destDesc = SurfaceDesc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, caps, 160, 90);
    SurfaceRef source, dest;
    if (CheckDXResult("CreateSurface FilterBltTest Src", CreateSurface(sourceDesc, source)) ||
        CheckDXResult("CreateSurface FilterBltTest Dest", CreateSurface(destDesc, dest)))
        return false;

    DDSURFACEDESC desc;
    desc.dwSize = sizeof(DDSURFACEDESC);
    if (CheckDXResult("Lock FilterBltTest Src",
                      source->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr)))
        return false;
    const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
    for (DWORD y = 0; y < desc.dwHeight; ++y) {
        auto* row = static_cast<std::uint8_t*>(desc.lpSurface) + static_cast<std::ptrdiff_t>(y) * desc.lPitch;
        for (DWORD x = 0; x < desc.dwWidth; ++x)
            std::memset(row + static_cast<std::ptrdiff_t>(x) * bytes, x % 2 == 0 ? 0 : 255,
                        static_cast<std::size_t>(bytes));
    }
    source->Unlock(nullptr);

    if (CheckDXResult("Blt FilterBltTest Src->Dest", dest->Blt(nullptr, source.Get(), nullptr, DDBLT_WAIT, nullptr)))
        return false;

    desc = DDSURFACEDESC{};
    desc.dwSize = sizeof(DDSURFACEDESC);
    if (CheckDXResult("Lock FilterBltTest Dest", dest->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))
        return false;
    bool filtered = false;
    const std::size_t rowBytes = static_cast<std::size_t>(desc.dwWidth) * (desc.ddpfPixelFormat.dwRGBBitCount / 8);
    for (DWORD y = 0; y < desc.dwHeight && !filtered; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(desc.lpSurface) + static_cast<std::ptrdiff_t>(y) * desc.lPitch;
        for (std::size_t i = 0; i < rowBytes && !filtered; ++i)
            filtered = row[i] != 0 && row[i] != 255;
    }
    dest->Unlock(nullptr);
    return filtered;
}

int DDInterface::Init(HWND targetWindow, bool windowedMode)
{
    CriticalSectionLock lock(displayLock);
    initialised = false;
    Cleanup();

    // DirectDraw: the version-7 object and the old interface on it, or the old entry point alone.
    bool usedOldEntry = false;
    HRESULT oldEntryResult = DD_OK;
    if (const DirectDrawCreateExFunction createEx = directDrawCreateEx) {
        void* object = nullptr;
        if (CheckDXResult("DirectDrawCreateEx", createEx(nullptr, &object, IID_IDirectDraw7, nullptr)))
            return RESULT_DD_CREATE_FAIL;
        directDraw7 = Platform::DDRef<IDirectDraw7>(static_cast<IDirectDraw7*>(object));
        void* old = nullptr;
        if (CheckDXResult("QueryrInterface IID_IDirectDraw", directDraw7->QueryInterface(IID_IDirectDraw, &old)))
            return RESULT_DD_CREATE_FAIL;
        directDraw = Platform::DDRef<IDirectDraw>(static_cast<IDirectDraw*>(old));
    } else {
        usedOldEntry = true;
        const DirectDrawCreateFunction create = directDrawCreate;
        // A library without either entry point cannot make a display.
        oldEntryResult = create ? create(nullptr, directDraw.Receive(), nullptr) : DDERR_NODIRECTDRAWHW;
    }

    if (Run3DTest(targetWindow) && d3dTester->measuredNow && app)
        app->Fresh3DTestResult();

    const DisplaySettings settings = app ? app->GetDisplaySettings() : DisplaySettings{};
    window = targetWindow;
    windowed = windowedMode;
    width = settings.width;
    height = settings.height;
    aspect.Set(width, height);
    desktopWidth = GetSystemMetrics(SM_CXSCREEN);
    desktopHeight = GetSystemMetrics(SM_CYSCREEN);
    desktopAspect.Set(desktopWidth, desktopHeight);
    displayWidth = width;
    displayHeight = height;
    displayAspect = aspect;
    letterboxed = false;
    presentationRect = Rect(0, 0, width, height);
    if (app)
        app->SetPresentationRect(presentationRect);
    requestedBitsPerPixel = settings.colourDepth;
    cursorDrawn = false;
    DebugPrint("Application requests %4lu x %4lu [%2d:%2d]\n", AsUnsigned(width), AsUnsigned(height),
               aspect.numerator, aspect.denominator);

    if (usedOldEntry && CheckDXResult("DirectDrawCreate", oldEntryResult))
        return RESULT_DD_CREATE_FAIL;

    const DWORD drawCaps = is3D ? DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY
                                : DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    const DWORD sizeFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    const auto attachClipper = [this](const char* callName) {
        Platform::DDRef<IDirectDrawClipper> clipper;
        if (CheckDXResult(callName, directDraw->CreateClipper(0, clipper.Receive(), nullptr)))
            return false;
        if (SUCCEEDED(clipper->SetHWnd(0, window)))
            primarySurface->SetClipper(clipper.Get());
        return true;
    };

    if (windowed) {
        DebugPrint("Window is            %4lu x %4lu [%2d:%2d]\n", AsUnsigned(displayWidth),
                   AsUnsigned(displayHeight), displayAspect.numerator, displayAspect.denominator);
        directDraw->SetCooperativeLevel(window, DDSCL_NORMAL);

        DDSURFACEDESC2 primaryDesc = SurfaceDesc(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE | (is3D ? DDSCAPS_3DDEVICE : 0));
        const HRESULT primaryResult = CreateSurface(primaryDesc, primarySurface);
        if (primaryResult == DDERR_INVALIDPIXELFORMAT)
            return RESULT_INVALID_COLORDEPTH;
        if (CheckDXResult("CreateSurface Windowed Primary", primaryResult))
            return RESULT_SURFACE_FAIL;

        DDSURFACEDESC2 drawDesc = SurfaceDesc(sizeFlags, drawCaps, width, height);
        if (CheckDXResult("CreateSurface Windowed DrawSurface", CreateSurface(drawDesc, drawSurface)))
            return RESULT_SURFACE_FAIL;
        if (!attachClipper("CreateClipper Windowed"))
            return RESULT_FAIL;

        RECT client;
        if (GetClientRect(window, &client) && (client.right - client.left != width || client.bottom - client.top != height))
            ResizeDrawSurface(client.right - client.left, client.bottom - client.top);
    } else {
        DebugPrint("Desktop is           %4lu x %4lu [%2d:%2d]\n", AsUnsigned(desktopWidth),
                   AsUnsigned(desktopHeight), desktopAspect.numerator, desktopAspect.denominator);
        if (CheckDXResult("SetCooperativeLevel FullScreen",
                          directDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)))
            return RESULT_EXCLUSIVE_FAIL;

        // Keeping the desktop's resolution pays only when the hardware smooths the stretch.
        if (!settings.firstEdition && is3D &&
            (RatiosDiffer(desktopAspect, aspect) || width > desktopWidth || height > desktopHeight) &&
            FilteredStretchTest()) {
            letterboxed = true;
            displayWidth = desktopWidth;
            displayHeight = desktopHeight;
            displayAspect = desktopAspect;
            int w = height > 0 ? static_cast<int>(static_cast<long long>(width) * desktopHeight / height) : 0;
            if (w >= desktopWidth)
                w = desktopWidth;
            presentationRect = Rect((desktopWidth - w) / 2, 0, w, desktopHeight);
        }

        DebugPrint("Display is           %4lu x %4lu [%2d:%2d]\n", AsUnsigned(displayWidth),
                   AsUnsigned(displayHeight), displayAspect.numerator, displayAspect.denominator);
        if (CheckDXResult("SetDisplayMode FullScreen",
                          directDraw->SetDisplayMode(static_cast<DWORD>(displayWidth), static_cast<DWORD>(displayHeight),
                                                     static_cast<DWORD>(requestedBitsPerPixel))))
            return RESULT_DISPCHANGE_FAIL;

        DDSURFACEDESC2 primaryDesc =
            SurfaceDesc(DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
                        DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | (is3D ? DDSCAPS_3DDEVICE : 0));
        primaryDesc.dwBackBufferCount = 1;
        if (CheckDXResult("CreateSurface FullScreen Primary", CreateSurface(primaryDesc, primarySurface)))
            return RESULT_SURFACE_FAIL;

        DDSCAPS backCaps;
        backCaps.dwCaps = DDSCAPS_BACKBUFFER;
        if (CheckDXResult("GetAttachedSurface", primarySurface->GetAttachedSurface(&backCaps, backSurface.Receive())))
            return RESULT_SURFACE_FAIL;
        backBufferImage = std::make_unique<DDImage>(this);
        backBufferImage->SetSurface(backSurface.Get());
        if (letterboxed) {
            ClearSurface(primarySurface.Get());
            ClearSurface(backSurface.Get());
        }

        DDSURFACEDESC2 drawDesc = SurfaceDesc(sizeFlags, drawCaps, width, height);
        if (CheckDXResult("CreateSurface FullScreen DrawSurface", CreateSurface(drawDesc, drawSurface)))
            return RESULT_SURFACE_FAIL;
        if (!attachClipper("CreateClipper FullScreen"))
            return RESULT_FAIL;
        if (!settings.usePageFlipping)
            directDraw->FlipToGDISurface();
    }

    DebugPrint("Draw buffer is       %4lu x %4lu [%2d:%2d]\n", AsUnsigned(width), AsUnsigned(height),
               aspect.numerator, aspect.denominator);

    // A missing or implausible monitor frequency leaves vertical sync unreliable.
    DWORD frequency = 0;
    const HRESULT frequencyResult = directDraw->GetMonitorFrequency(&frequency);
    if (FAILED(frequencyResult) || frequency < 60 || frequency > 100) {
        refreshRate = SUCCEEDED(frequencyResult) && frequency > 100 ? 100 : 60;
        if (app)
            app->SetVsyncBroken();
    } else {
        refreshRate = static_cast<int>(frequency);
    }
    refreshPeriod = 1000 / refreshRate;

    const auto makeCursorArea = [&](const char* callName, SurfaceRef& area, std::unique_ptr<DDImage>& image) {
        DDSURFACEDESC2 desc = SurfaceDesc(sizeFlags, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, cursorAreaWidth,
                                          cursorAreaHeight);
        if (CheckDXResult(callName, CreateSurface(desc, area)))
            return false;
        image = std::make_unique<DDImage>(this);
        image->SetSurface(area.Get());
        image->ForceTransAlpha(false, false);
        return true;
    };
    if (!makeCursorArea("CreateSurface OldCursorArea", oldCursorArea, oldCursorImage) ||
        !makeCursorArea("CreateSurface NewCursorArea", newCursorArea, newCursorImage))
        return RESULT_SURFACE_FAIL;

    if (primarySurface) {
        DDSURFACEDESC desc;
        desc.dwSize = sizeof(DDSURFACEDESC);
        desc.dwFlags = DDSD_PIXELFORMAT | DDSD_WIDTH | DDSD_HEIGHT;
        primarySurface->GetSurfaceDesc(&desc);
        const DWORD bitCount = desc.ddpfPixelFormat.dwRGBBitCount;
        if (bitCount != 16 && bitCount != 32)
            return RESULT_INVALID_COLORDEPTH;
        bitsPerPixel = static_cast<int>(bitCount);
        redMask = desc.ddpfPixelFormat.dwRBitMask;
        greenMask = desc.ddpfPixelFormat.dwGBitMask;
        blueMask = desc.ddpfPixelFormat.dwBBitMask;
        BuildPixelTables();
    }

    SetVideoOnly(videoOnly);

    if (is3D && !d3dInterface->Init(this)) {
        lastError = "3D init error: " + D3DInterface::last3DError;
        return RESULT_UNKNOWN;
    }

    initialised = true;
    return RESULT_OK;
}

void DDInterface::BuildPixelTables()
{
    MaskShape(redMask, redShift, redBits);
    MaskShape(greenMask, greenShift, greenBits);
    MaskShape(blueMask, blueShift, blueBits);
    redClamp = ClampTable(redBits);
    greenClamp = ClampTable(greenBits);
    blueClamp = ClampTable(blueBits);
    ChannelTable(redTable, redMask);
    ChannelTable(greenTable, greenMask);
    ChannelTable(blueTable, blueMask);
}

void DDInterface::ResizeDrawSurface(int newWidth, int newHeight)
{
    CriticalSectionLock lock(displayLock);
    for (SurfaceRef& reduction : reductionSurfaces)
        reduction.Reset();
    if (windowed && (newWidth != width || newHeight != height)) {
        const DWORD caps = is3D ? DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY
                                : DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        int w = width, h = height;
        std::size_t made = 0;
        // Halving steps while the picture is more than twice the window's height.
        while (h > 2 * newHeight && made < 3) {
            w /= 2;
            h /= 2;
            DDSURFACEDESC2 desc = SurfaceDesc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, caps, w, h);
            if (CheckDXResult("CreateSurface Windowed DrawSurface", CreateSurface(desc, reductionSurfaces[made])))
                return;
            ++made;
        }
        DDSURFACEDESC2 desc = SurfaceDesc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, caps, newWidth, newHeight);
        if (CheckDXResult("CreateSurface Windowed DrawSurface", CreateSurface(desc, reductionSurfaces[made])))
            return;
    }
    presentationRect = Rect(0, 0, newWidth, newHeight);
}

void DDInterface::SetVideoOnly(bool on)
{
    CriticalSectionLock lock(displayLock);
    videoOnly = on;
    if (on && !backSurface) {
        DDSURFACEDESC2 desc = SurfaceDesc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT,
                                          DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY, width, height);
        if (FAILED(CreateSurface(desc, backSurface)))
            videoOnly = false;
    }
    screenImage.reset();
    screenImage = std::make_unique<DDImage>(this);
    screenImage->SetSurface(videoOnly ? backSurface.Get() : drawSurface.Get());
    screenImage->videoMemory = videoOnly;
    screenImage->noLock = videoOnly;
    screenImage->ForceTransAlpha(false, false);
}

// ---- Presenting -------------------------------------------------------------

RECT DDInterface::OnScreen(const Rect& rect, bool screenCoordinates) const
{
    const RECT r = ToRECT(rect);
    POINT origin;
    if (!screenCoordinates || !window || !ClientToScreen(window, &origin))
        return r;
    return Moved(r, origin.x, origin.y);
}

Rect DDInterface::CursorBounds() const
{
    return windowed ? presentationRect : Rect(0, 0, displayWidth, displayHeight);
}

bool DDInterface::Redraw()
{
    CriticalSectionLock lock(displayLock);
    if (!initialised)
        return false;
    inRedraw = true;

    if (is3D) {
        // A Direct3D call of this frame failed: the application rebuilds the display in 2D.
        if (!D3DInterface::last3DError.empty()) {
            inRedraw = false;
            is3D = false;
            return false;
        }
        d3dInterface->EndDrawing();
    }

    const RECT dest = OnScreen(presentationRect, true);
    RECT sourceRect{0, 0, width, height};

    // Lock and unlock once so that drawing still pending into the surface is finished.
    DDSURFACEDESC pending;
    pending.dwSize = sizeof(DDSURFACEDESC);
    if (SUCCEEDED(drawSurface->Lock(nullptr, &pending, DDLOCK_WAIT | DDLOCK_READONLY, nullptr)))
        drawSurface->Unlock(nullptr);

    const DisplaySettings settings = app ? app->GetDisplaySettings() : DisplaySettings{};
    if (windowed && !videoOnly) {
        IDirectDrawSurface* source = drawSurface.Get();
        for (std::size_t i = 0; i < reductionSurfaces.size() && reductionSurfaces[i]; ++i) {
            // Every surface but the last halves the picture; the last takes the window's size.
            const bool halve = i + 1 < reductionSurfaces.size() && reductionSurfaces[i + 1];
            RECT to = halve ? RECT{0, 0, sourceRect.right / 2, sourceRect.bottom / 2} : ToRECT(presentationRect);
            reductionSurfaces[i]->Blt(&to, source, &sourceRect, DDBLT_WAIT, nullptr);
            source = reductionSurfaces[i].Get();
            sourceRect = to;
        }
        cursorDrawnX = cursorX.load();
        cursorDrawnY = cursorY.load();
        DrawCursor(source, false);
        RECT to = dest;
        CheckDXResult("Redraw Windowed", primarySurface->Blt(&to, source, &sourceRect, DDBLT_WAIT, nullptr));
        if (cursorDrawn) {
            RestoreCursorArea(source);
            cursorDrawn = true;
        }
    } else if (windowed) {
        cursorDrawnX = cursorX.load();
        cursorDrawnY = cursorY.load();
        DrawCursor(backSurface.Get(), true);
        RECT to = dest;
        CheckDXResult("Redraw Windowed", primarySurface->Blt(&to, backSurface.Get(), &sourceRect, DDBLT_WAIT, nullptr));
    } else if (!(app && app->IsNativePopupShowing()) && settings.usePageFlipping) {
        if (!videoOnly) {
            RECT to = dest;
            const HRESULT result = backSurface->Blt(&to, drawSurface.Get(), &sourceRect, DDBLT_WAIT, nullptr);
            if (!settings.firstEdition && CheckDXResult("Redraw FullScreen Flip (1)", result)) {
                inRedraw = false;
                return false;
            }
        }
        if (is3D && letterboxed && backBufferImage) {
            if (dest.left > 0)
                backBufferImage->FillRectNormal(Rect(0, 0, dest.left, displayHeight), Color::Black);
            if (displayWidth - dest.right > 0)
                backBufferImage->FillRectNormal(Rect(dest.right, 0, displayWidth - dest.right, displayHeight),
                                                Color::Black);
        }
        cursorDrawnX = cursorX.load();
        cursorDrawnY = cursorY.load();
        DrawCursor(backSurface.Get(), true);
        const HRESULT result = primarySurface->Flip(nullptr, DDFLIP_WAIT);
        inRedraw = false;
        CheckDXResult(settings.firstEdition ? "Redraw FullScreen Flip" : "Redraw FullScreen Flip (2)", result);
    } else {
        RECT to = dest;
        CheckDXResult("Redraw FullScreen Blt",
                      primarySurface->Blt(&to, drawSurface.Get(), &sourceRect, DDBLT_WAIT, nullptr));
    }
    inRedraw = false;
    return !lastCallFailed;
}

bool DDInterface::SetCursorImage(Image* image)
{
    CriticalSectionLock lock(displayLock);
    if (image == cursorImage)
        return false;
    cursorImage = image;
    return true;
}

void DDInterface::SetCursorPos(int x, int y)
{
    cursorX = x;
    cursorY = y;
    if (inRedraw)
        return;
    CriticalSectionLock lock(displayLock);
    if (cursorDrawn) {
        MoveCursor(primarySurface.Get(), x, y);
    } else {
        cursorDrawnX = x;
        cursorDrawnY = y;
        DrawCursor(primarySurface.Get(), true);
    }
}

HRESULT DDInterface::SaveUnderCursor(IDirectDrawSurface* area, IDirectDrawSurface* from, RECT areaRect,
                                     RECT screenRect)
{
    HRESULT result = area->Blt(&areaRect, from, &screenRect, DDBLT_WAIT, nullptr);
    if (SUCCEEDED(result) || !primarySurface)
        return result;
    // Retried once within the primary surface (a window partly off the screen).
    DDSURFACEDESC desc;
    desc.dwSize = sizeof(DDSURFACEDESC);
    desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
    if (FAILED(primarySurface->GetSurfaceDesc(&desc)))
        return result;
    const RECT cut{std::max<LONG>(screenRect.left, 0), std::max<LONG>(screenRect.top, 0),
                   std::min<LONG>(screenRect.right, static_cast<LONG>(desc.dwWidth)),
                   std::min<LONG>(screenRect.bottom, static_cast<LONG>(desc.dwHeight))};
    RECT cutArea{areaRect.left + (cut.left - screenRect.left), areaRect.top + (cut.top - screenRect.top),
                 areaRect.right - (screenRect.right - cut.right), areaRect.bottom - (screenRect.bottom - cut.bottom)};
    RECT cutScreen = cut;
    if (Empty(cutScreen) || Empty(cutArea))
        return result;
    return area->Blt(&cutArea, from, &cutScreen, DDBLT_WAIT, nullptr);
}

void DDInterface::DrawCursorImage(DDImage* onto, int x, int y)
{
    // The picture is cut to the image it is drawn on.
    Rect source(0, 0, cursorImage->GetWidth(), cursorImage->GetHeight());
    if (x < 0) {
        source.x -= x;
        source.width += x;
        x = 0;
    }
    if (y < 0) {
        source.y -= y;
        source.height += y;
        y = 0;
    }
    source.width = std::min(source.width, onto->GetWidth() - x);
    source.height = std::min(source.height, onto->GetHeight() - y);
    if (source.width > 0 && source.height > 0)
        onto->BlitAt(cursorImage, x, y, source, Color::White, DrawMode::Normal);
}

void DDInterface::DrawCursor(IDirectDrawSurface* surface, bool screenCoordinates)
{
    if (!cursorImage || !primarySurface || !oldCursorArea || !newCursorArea || !surface) {
        cursorDrawn = false;
        return;
    }
    const Rect area(cursorDrawnX - cursorAreaWidth / 2, cursorDrawnY - cursorAreaHeight / 2, cursorAreaWidth,
                    cursorAreaHeight);
    const Rect visible = area.Intersection(CursorBounds());
    RECT onSurface = OnScreen(visible, screenCoordinates);
    RECT inArea = ToRECT(Rect(visible.x - area.x, visible.y - area.y, visible.width, visible.height));
    cursorDrawn = !Empty(inArea) && SUCCEEDED(SaveUnderCursor(oldCursorArea.Get(), surface, inArea, onSurface));

    const int offsetX = (cursorAreaWidth - cursorImage->GetWidth()) / 2;
    const int offsetY = (cursorAreaHeight - cursorImage->GetHeight()) / 2;
    if (surface != drawSurface.Get() || is3D) {
        if (Empty(inArea))
            return;
        newCursorArea->Blt(&inArea, oldCursorArea.Get(), &inArea, DDBLT_WAIT, nullptr);
        DrawCursorImage(newCursorImage.get(), offsetX, offsetY);
        surface->Blt(&onSurface, newCursorArea.Get(), &inArea, DDBLT_WAIT, nullptr);
    } else if (screenImage) {
        DrawCursorImage(screenImage.get(), area.x + offsetX, area.y + offsetY);
    }
}

void DDInterface::RestoreCursorArea(IDirectDrawSurface* surface)
{
    if (!cursorDrawn || !primarySurface || !oldCursorArea || !surface)
        return;
    const Rect area(cursorDrawnX - cursorAreaWidth / 2, cursorDrawnY - cursorAreaHeight / 2, cursorAreaWidth,
                    cursorAreaHeight);
    const Rect visible = area.Intersection(Rect(0, 0, width, height));
    RECT to = ToRECT(visible);
    RECT from = ToRECT(Rect(visible.x - area.x, visible.y - area.y, visible.width, visible.height));
    if (!Empty(to))
        surface->Blt(&to, oldCursorArea.Get(), &from, DDBLT_WAIT, nullptr);
    cursorDrawn = false;
}

void DDInterface::MoveCursor(IDirectDrawSurface* surface, int x, int y)
{
    if (!cursorImage || !oldCursorArea || !newCursorArea || !surface) {
        cursorDrawn = false;
        return;
    }
    const Rect bounds = CursorBounds();
    const int halfWidth = cursorAreaWidth / 2, halfHeight = cursorAreaHeight / 2;
    const Rect oldArea(cursorDrawnX - halfWidth, cursorDrawnY - halfHeight, cursorAreaWidth, cursorAreaHeight);
    const Rect newArea(x - halfWidth, y - halfHeight, cursorAreaWidth, cursorAreaHeight);
    const Rect oldVisible = oldArea.Intersection(bounds), newVisible = newArea.Intersection(bounds);
    RECT oldOnScreen = OnScreen(oldVisible, true), newOnScreen = OnScreen(newVisible, true);
    RECT oldInArea = ToRECT(Rect(oldVisible.x - oldArea.x, oldVisible.y - oldArea.y, oldVisible.width, oldVisible.height));
    RECT newInArea = ToRECT(Rect(newVisible.x - newArea.x, newVisible.y - newArea.y, newVisible.width, newVisible.height));

    // The screen under the new place, without the old cursor where the two overlap.
    if (!Empty(newInArea))
        SaveUnderCursor(newCursorArea.Get(), surface, newInArea, newOnScreen);
    const int dx = newArea.x - oldArea.x, dy = newArea.y - oldArea.y;
    const Rect overlap = Rect(dx, dy, cursorAreaWidth, cursorAreaHeight)
                             .Intersection(Rect(0, 0, cursorAreaWidth, cursorAreaHeight));
    const int offsetX = (cursorAreaWidth - cursorImage->GetWidth()) / 2;
    const int offsetY = (cursorAreaHeight - cursorImage->GetHeight()) / 2;
    if (overlap.width > 0 && overlap.height > 0) {
        RECT inOld = ToRECT(overlap);
        RECT inNew = Moved(inOld, -dx, -dy);
        newCursorArea->Blt(&inNew, oldCursorArea.Get(), &inOld, DDBLT_WAIT, nullptr);
        // The old area then shows the cursor at its new place, so that restoring it draws no gap.
        DrawCursorImage(oldCursorImage.get(), offsetX + dx, offsetY + dy);
    }
    if (!Empty(oldInArea))
        surface->Blt(&oldOnScreen, oldCursorArea.Get(), &oldInArea, DDBLT_WAIT, nullptr);
    oldCursorArea->Blt(nullptr, newCursorArea.Get(), nullptr, DDBLT_WAIT, nullptr);
    DrawCursorImage(newCursorImage.get(), offsetX, offsetY);
    if (!Empty(newInArea))
        surface->Blt(&newOnScreen, newCursorArea.Get(), &newInArea, DDBLT_WAIT, nullptr);
    cursorDrawnX = x;
    cursorDrawnY = y;
}

} // namespace Kova
