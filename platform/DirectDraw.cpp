#include "platform/DirectDraw.h"

#include "platform/DirectDrawSurface.h"

#include "platform/Direct3D.h"
#include "platform/Library.h"
#include "platform/PresentRows.h"
#include "platform/WindowInternal.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

const IID IID_IDirectDraw = {0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectDraw7 = {0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
const IID IID_IDirectDrawSurface = {0x6C14DB81, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectDrawSurface7 = {0x06675A80, 0x3B9B, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};

using namespace DirectDrawInternal;

namespace {

class DirectDraw final : public IDirectDraw7 {
public:
    explicit DirectDraw(const Platform::DirectDrawScreen& screen) : mDevice(std::make_shared<Device>())
    {
        mDevice->desktop = screen;
        mDevice->mode = screen;
        RegisterWakeEvent();
    }

    ~DirectDraw() override { LeaveFullScreen(); }

    using IDirectDraw7::CreateSurface;
    using IDirectDraw7::SetDisplayMode;

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr)
            return DDERR_INVALIDPARAMS;
        if (iid == IID_IDirectDraw || iid == IID_IDirectDraw7) {
            AddRef();
            *out = static_cast<IDirectDraw7*>(this);
            return DD_OK;
        }
        if (iid == IID_IDirect3D7) {
            *out = Platform::CreateDirect3D();
            return *out ? DD_OK : DDERR_NODIRECTDRAWHW;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override
    {
        const bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
        if (exclusive != ((flags & DDSCL_FULLSCREEN) != 0) || (exclusive && (flags & DDSCL_NORMAL)))
            return DDERR_INVALIDPARAMS;
        if ((window != nullptr || exclusive) && !IsWindow(window))
            return exclusive ? DDERR_NOHWND : DDERR_INVALIDPARAMS;
        if (!exclusive)
            LeaveFullScreen();
        std::lock_guard lock(mDevice->mutex);
        mDevice->cooperativeFlags = flags;
        mDevice->window = window;
        return DD_OK;
    }

    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD, DWORD) override
    {
        if (!mDevice->Exclusive())
            return DDERR_NOEXCLUSIVEMODE;
        if (width == 0 || height == 0 || width > static_cast<DWORD>(MaxSurfaceSide) ||
            height > static_cast<DWORD>(MaxSurfaceSide))
            return DDERR_INVALIDMODE;
        DDPIXELFORMAT format;
        if (bitsPerPixel == 16)
            format = Platform::RgbPixelFormat(16, 0xF800, 0x7E0, 0x1F);
        else if (bitsPerPixel == 32)
            format = Platform::RgbPixelFormat(32, 0xFF0000, 0xFF00, 0xFF);
        else
            return DDERR_INVALIDMODE;

        HWND windowHandle;
        {
            std::lock_guard lock(mDevice->mutex);
            mDevice->mode.width = static_cast<int>(width);
            mDevice->mode.height = static_cast<int>(height);
            mDevice->mode.format = format;
            windowHandle = mDevice->window;
        }
        ++mDevice->generation;
        mFullScreen = true;
        // The picture is scaled to whatever size the window gets, so the
        // desktop's own resolution serves every mode.
        if (SDL_Window* window = Platform::GetSDLWindow(windowHandle))
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return DD_OK;
    }

    HRESULT RestoreDisplayMode() override
    {
        LeaveFullScreen();
        return DD_OK;
    }

    HRESULT GetDisplayMode(DDSURFACEDESC2* desc) override
    {
        if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC2))
            return DDERR_INVALIDPARAMS;
        std::lock_guard lock(mDevice->mutex);
        const Platform::DirectDrawScreen& mode = mDevice->mode;
        *desc = DDSURFACEDESC2{};
        desc->dwSize = sizeof(DDSURFACEDESC2);
        desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
        desc->dwWidth = static_cast<DWORD>(mode.width);
        desc->dwHeight = static_cast<DWORD>(mode.height);
        desc->lPitch = static_cast<LONG>(static_cast<DWORD>(mode.width) * mode.format.dwRGBBitCount / 8);
        desc->ddpfPixelFormat = mode.format;
        desc->dwRefreshRate = mode.frequencyKnown ? mode.frequency : 0;
        return DD_OK;
    }

    HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out, void* outer) override;

    HRESULT CreateClipper(DWORD, IDirectDrawClipper** out, void* outer) override
    {
        if (out == nullptr || outer != nullptr)
            return DDERR_INVALIDPARAMS;
        *out = new Clipper;
        return DD_OK;
    }

    HRESULT GetMonitorFrequency(DWORD* frequency) override
    {
        if (frequency == nullptr)
            return DDERR_INVALIDPARAMS;
        std::lock_guard lock(mDevice->mutex);
        if (!mDevice->mode.frequencyKnown)
            return DDERR_UNSUPPORTED;
        *frequency = mDevice->mode.frequency;
        return DD_OK;
    }

    HRESULT FlipToGDISurface() override { return DD_OK; }
    HRESULT WaitForVerticalBlank(DWORD, HANDLE) override { return DD_OK; }

    HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** out, void* outer) override
    {
        if (out == nullptr || outer != nullptr || (flags & DDPCAPS_8BIT) == 0)
            return DDERR_INVALIDPARAMS;
        *out = new Palette(flags, entries);
        return DD_OK;
    }

    HRESULT GetAvailableVidMem(DDSCAPS2* caps, DWORD* total, DWORD* free) override
    {
        if (caps == nullptr)
            return DDERR_INVALIDPARAMS;
        if (total)
            *total = VideoMemoryBytes;
        if (free)
            *free = VideoMemoryBytes;
        return DD_OK;
    }

    HRESULT GetDeviceIdentifier(DDDEVICEIDENTIFIER2* identifier, DWORD) override
    {
        if (identifier == nullptr)
            return DDERR_INVALIDPARAMS;
        const Platform::RendererIdentity identity = Platform::GetRendererIdentity();
        if (!identity.valid)
            return DDERR_NODIRECTDRAWHW;
        *identifier = DDDEVICEIDENTIFIER2{};
        Platform::CopyText(identifier->szDriver, identity.driver);
        Platform::CopyText(identifier->szDescription, identity.description);
        identifier->guidDeviceIdentifier = identity.deviceGuid;
        return DD_OK;
    }

private:
    void LeaveFullScreen()
    {
        if (!mFullScreen)
            return;
        mFullScreen = false;
        HWND windowHandle;
        {
            std::lock_guard lock(mDevice->mutex);
            mDevice->mode = mDevice->desktop;
            windowHandle = mDevice->window;
        }
        ++mDevice->generation;
        if (SDL_Window* window = Platform::GetSDLWindow(windowHandle))
            SDL_SetWindowFullscreen(window, 0);
    }

    std::shared_ptr<Device> mDevice;
    bool mFullScreen = false;
};

HRESULT DirectDraw::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out, void* outer)
{
    if (desc == nullptr || out == nullptr || outer != nullptr || desc->dwSize != sizeof(DDSURFACEDESC2))
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : 0;
    if ((caps & (DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY)) == (DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY))
        return DDERR_INVALIDCAPS;
    if ((caps & (DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY)) == 0)
        caps |= DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;

    Platform::DirectDrawScreen mode;
    {
        std::lock_guard lock(mDevice->mutex);
        mode = mDevice->mode;
    }

    if (caps & DDSCAPS_PRIMARYSURFACE) {
        if (desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT))
            return DDERR_INVALIDPARAMS;
        const bool flipping = (caps & DDSCAPS_FLIP) != 0;
        DWORD backBuffers = 0;
        if (flipping) {
            if ((caps & DDSCAPS_COMPLEX) == 0 || (desc->dwFlags & DDSD_BACKBUFFERCOUNT) == 0 ||
                desc->dwBackBufferCount == 0 || desc->dwBackBufferCount > 3)
                return DDERR_INVALIDPARAMS;
            if (!mDevice->Exclusive())
                return DDERR_NOEXCLUSIVEMODE;
            backBuffers = desc->dwBackBufferCount;
        }
        {
            std::lock_guard lock(mDevice->mutex);
            if (mDevice->primaryExists)
                return DDERR_PRIMARYSURFACEALREADYEXISTS;
        }
        std::vector<SDL_Surface*> storage;
        for (DWORD i = 0; i <= backBuffers; ++i) {
            SDL_Surface* s = MakeStorage(mode.width, mode.height, mode.format);
            if (!s) {
                for (SDL_Surface* made : storage)
                    SDL_FreeSurface(made);
                return DDERR_OUTOFMEMORY;
            }
            storage.push_back(s);
        }
        auto* front = new Surface(mDevice, storage[0], caps | (flipping ? DDSCAPS_FRONTBUFFER : 0), mode.format);
        Surface* previous = front;
        for (DWORD i = 1; i <= backBuffers; ++i) {
            const DWORD backCaps =
                (caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER)) | (i == 1 ? DDSCAPS_BACKBUFFER : 0);
            auto* back = new Surface(mDevice, storage[i], backCaps, mode.format);
            previous->Attach(back);
            previous = back;
        }
        {
            std::lock_guard lock(mDevice->mutex);
            mDevice->primaryExists = true;
        }
        *out = front;
        return DD_OK;
    }

    if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) || desc->dwWidth == 0 ||
        desc->dwHeight == 0)
        return DDERR_INVALIDPARAMS;
    if (desc->dwWidth > static_cast<DWORD>(MaxSurfaceSide) || desc->dwHeight > static_cast<DWORD>(MaxSurfaceSide))
        return DDERR_TOOBIGSIZE;
    DDPIXELFORMAT format = mode.format;
    if (desc->dwFlags & DDSD_PIXELFORMAT) {
        const bool texture = (caps & DDSCAPS_TEXTURE) != 0;
        if (!(texture ? SupportedTextureFormat(desc->ddpfPixelFormat) : SupportedOffscreenFormat(desc->ddpfPixelFormat)))
            return DDERR_INVALIDPIXELFORMAT;
        format = desc->ddpfPixelFormat;
    }
    SDL_Surface* storage = MakeStorage(static_cast<int>(desc->dwWidth), static_cast<int>(desc->dwHeight), format);
    if (!storage)
        return DDERR_OUTOFMEMORY;
    const DWORD caps2 = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps2 : 0;
    *out = new Surface(mDevice, storage, caps, format, caps2);
    return DD_OK;
}

// LoadLibraryA("ddraw.dll") answers with the entry points of this file.
const bool gLibraryRegistered = [] {
    Platform::RegisterBuiltinLibrary(
        Platform::DirectDrawLibraryName,
        {{"DirectDrawCreate", reinterpret_cast<FARPROC>(&DirectDrawCreate)},
         {"DirectDrawCreateEx", reinterpret_cast<FARPROC>(&DirectDrawCreateEx)}});
    return true;
}();


} // namespace


DDSURFACEDESC2 ToSurfaceDesc2(const DDSURFACEDESC& desc)
{
    DDSURFACEDESC2 to;
    CopyCommonDescFields(desc, to);
    to.dwSize = sizeof(DDSURFACEDESC2);
    return to;
}

DDSURFACEDESC ToSurfaceDesc(const DDSURFACEDESC2& desc)
{
    DDSURFACEDESC to;
    CopyCommonDescFields(desc, to);
    to.dwSize = sizeof(DDSURFACEDESC);
    return to;
}

HRESULT IDirectDrawSurface7::Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event)
{
    if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC))
        return DDERR_INVALIDPARAMS;
    DDSURFACEDESC2 desc2 = ToSurfaceDesc2(*desc);
    const HRESULT result = Lock(rect, &desc2, flags, event);
    if (SUCCEEDED(result))
        *desc = ToSurfaceDesc(desc2);
    return result;
}

HRESULT IDirectDrawSurface7::GetSurfaceDesc(DDSURFACEDESC* desc)
{
    if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC))
        return DDERR_INVALIDPARAMS;
    DDSURFACEDESC2 desc2 = ToSurfaceDesc2(*desc);
    const HRESULT result = GetSurfaceDesc(&desc2);
    if (SUCCEEDED(result))
        *desc = ToSurfaceDesc(desc2);
    return result;
}

HRESULT IDirectDrawSurface7::GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface7** out)
{
    if (caps == nullptr)
        return DDERR_INVALIDPARAMS;
    DDSCAPS2 caps2;
    caps2.dwCaps = caps->dwCaps;
    return GetAttachedSurface(&caps2, out);
}

HRESULT IDirectDraw7::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel)
{
    return SetDisplayMode(width, height, bitsPerPixel, 0, 0);
}

HRESULT IDirectDraw7::CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface7** out, void* outer)
{
    if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC))
        return DDERR_INVALIDPARAMS;
    DDSURFACEDESC2 desc2 = ToSurfaceDesc2(*desc);
    return CreateSurface(&desc2, out, outer);
}

HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** out, void* outer)
{
    if (out == nullptr || outer != nullptr)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (driver != nullptr)
        return DDERR_INVALIDDIRECTDRAWGUID;
    const Platform::DirectDrawScreen screen = Platform::DesktopDirectDrawScreen();
    if (screen.width <= 0 || screen.height <= 0)
        return DDERR_NODIRECTDRAWHW;
    *out = Platform::CreateDirectDraw(screen);
    return DD_OK;
}

HRESULT DirectDrawCreateEx(GUID* driver, void** out, REFIID iid, void* outer)
{
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!(iid == IID_IDirectDraw7))
        return DDERR_INVALIDPARAMS;
    IDirectDraw* object = nullptr;
    const HRESULT result = DirectDrawCreate(driver, &object, outer);
    *out = static_cast<IDirectDraw7*>(object);
    return result;
}

namespace Platform {

namespace {

Surface* OurSurface(IDirectDrawSurface7* surface)
{
    for (int depth = 0; surface != nullptr && depth < 4; ++depth) {
        if (auto* ours = dynamic_cast<Surface*>(surface))
            return ours;
        const auto* wrapper = dynamic_cast<const SurfaceWrapper*>(surface);
        surface = wrapper ? wrapper->WrappedSurface() : nullptr;
    }
    return nullptr;
}

} // namespace

IDirectDrawSurface7* StandInSurface(IDirectDrawSurface7* surface)
{
    return OurSurface(surface);
}

bool GetSurfaceMemory(IDirectDrawSurface7* surface, SurfaceMemory& out)
{
    Surface* ours = OurSurface(surface);
    if (!ours)
        return false;
    ours->Memory(out);
    return true;
}

bool GetSurfacePalette(IDirectDrawSurface7* surface, PALETTEENTRY (&entries)[256], std::uint64_t* version)
{
    Surface* ours = OurSurface(surface);
    const DDRef<Palette> palette = ours ? ours->PaletteOf() : DDRef<Palette>();
    if (!palette)
        return false;
    const std::uint64_t read = palette->Read(entries);
    if (version)
        *version = read;
    return true;
}

SurfaceAttachment* GetSurfaceAttachment(IDirectDrawSurface7* surface)
{
    Surface* ours = OurSurface(surface);
    return ours ? ours->Attachment() : nullptr;
}

bool SetSurfaceAttachment(IDirectDrawSurface7* surface, std::unique_ptr<SurfaceAttachment> attachment)
{
    Surface* ours = OurSurface(surface);
    if (!ours)
        return false;
    ours->SetAttachment(std::move(attachment));
    return true;
}

DDPIXELFORMAT RgbPixelFormat(DWORD bitsPerPixel, DWORD redMask, DWORD greenMask, DWORD blueMask)
{
    DDPIXELFORMAT format;
    format.dwFlags = DDPF_RGB;
    format.dwRGBBitCount = bitsPerPixel;
    format.dwRBitMask = redMask;
    format.dwGBitMask = greenMask;
    format.dwBBitMask = blueMask;
    return format;
}

DirectDrawScreen DesktopDirectDrawScreen()
{
    DirectDrawScreen screen;
    if (!EnsureVideo())
        return screen;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return screen;
    screen.width = mode.w;
    screen.height = mode.h;
    screen.frequency = mode.refresh_rate > 0 ? static_cast<DWORD>(mode.refresh_rate) : 0;
    screen.frequencyKnown = mode.refresh_rate > 0;
    if (SDL_ISPIXELFORMAT_INDEXED(mode.format)) {
        screen.format.dwFlags = DDPF_PALETTEINDEXED8;
        screen.format.dwRGBBitCount = 8;
        return screen;
    }
    int bpp = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    SDL_PixelFormatEnumToMasks(mode.format, &bpp, &r, &g, &b, &a);
    // A 24-bit colour stored in 4 bytes is a 32-bit mode, as DirectDraw counts.
    screen.format = RgbPixelFormat(static_cast<DWORD>(SDL_BYTESPERPIXEL(mode.format) * 8), r, g, b);
    return screen;
}

IDirectDraw7* CreateDirectDraw(const DirectDrawScreen& screen)
{
    return new DirectDraw(screen);
}

namespace Internal {

void ReturnPixelsHeldInWindow(SDL_Window* window)
{
    std::lock_guard lock(gHoldMutex);
    if (gHold.owner && gHold.window == window)
        ReturnHeldPixels();
}

} // namespace Internal

void PresentPendingDirectDrawFrames()
{
    std::lock_guard lock(gPendingMutex);
    for (const auto& [surface, region] : gPending)
        surface->ShowRegion(region);
    gPending.clear();
}

std::uint32_t DirectDrawWakeEventType()
{
    RegisterWakeEvent();
    return gWakeEvent.load();
}

} // namespace Platform
