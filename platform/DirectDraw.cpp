#include "platform/DirectDraw.h"

#include "platform/Direct3D.h"
#include "platform/Library.h"
#include "platform/PresentTrace.h"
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

namespace {

// Larger surfaces are refused rather than allocated.
constexpr LONG MaxSurfaceSide = 16384;
// What GetAvailableVidMem reports: the renderer keeps its textures where it likes.
constexpr DWORD VideoMemoryBytes = 256u << 20;

template <class From, class To>
void CopyCommonDescFields(const From& from, To& to)
{
    to.dwFlags = from.dwFlags;
    to.dwHeight = from.dwHeight;
    to.dwWidth = from.dwWidth;
    to.lPitch = from.lPitch;
    to.dwBackBufferCount = from.dwBackBufferCount;
    to.dwRefreshRate = from.dwRefreshRate;
    to.dwAlphaBitDepth = from.dwAlphaBitDepth;
    to.dwReserved = from.dwReserved;
    to.lpSurface = from.lpSurface;
    to.ddckCKDestOverlay = from.ddckCKDestOverlay;
    to.ddckCKDestBlt = from.ddckCKDestBlt;
    to.ddckCKSrcOverlay = from.ddckCKSrcOverlay;
    to.ddckCKSrcBlt = from.ddckCKSrcBlt;
    to.ddpfPixelFormat = from.ddpfPixelFormat;
    to.ddsCaps.dwCaps = from.ddsCaps.dwCaps;
}

bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (IsEmpty(r))
        return RECT{};
    return r;
}

RECT Union(const RECT& a, const RECT& b)
{
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::uint32_t ReadPixel(const std::uint8_t* p, int bytes)
{
    switch (bytes) {
    case 1:
        return p[0];
    case 2: {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case 3:
        return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
    default: {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

void WritePixel(std::uint8_t* p, int bytes, std::uint32_t value)
{
    switch (bytes) {
    case 1:
        p[0] = static_cast<std::uint8_t>(value);
        break;
    case 2: {
        const auto v = static_cast<std::uint16_t>(value);
        std::memcpy(p, &v, 2);
        break;
    }
    case 3:
        p[0] = static_cast<std::uint8_t>(value);
        p[1] = static_cast<std::uint8_t>(value >> 8);
        p[2] = static_cast<std::uint8_t>(value >> 16);
        break;
    default:
        std::memcpy(p, &value, 4);
        break;
    }
}

// What the surfaces of one DirectDraw object share; it outlives the object
// while surfaces are left, so that they stay usable memory.
struct Device {
    std::mutex mutex;
    Platform::DirectDrawScreen desktop;
    Platform::DirectDrawScreen mode;
    DWORD cooperativeFlags = 0;
    HWND window = nullptr;
    // Counts mode changes, which lose the video-memory surfaces made before them.
    std::atomic<int> generation{0};
    bool primaryExists = false;

    bool Exclusive()
    {
        std::lock_guard lock(mutex);
        return (cooperativeFlags & DDSCL_EXCLUSIVE) != 0;
    }
    static bool OnMainThread() { return Platform::IsVideoThread(); }
};

std::atomic<std::uint32_t> gWakeEvent{0};

void RegisterWakeEvent()
{
    if (gWakeEvent.load() != 0 || SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return;
    const Uint32 type = SDL_RegisterEvents(1);
    if (type != static_cast<Uint32>(-1))
        gWakeEvent.store(type);
}

void PushWakeEvent()
{
    const std::uint32_t type = gWakeEvent.load();
    if (type == 0 || SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return;
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

class Clipper final : public IDirectDrawClipper {
public:
    HRESULT SetHWnd(DWORD, HWND window) override
    {
        if (window != nullptr && !IsWindow(window))
            return DDERR_INVALIDPARAMS;
        std::lock_guard lock(mMutex);
        mWindow = window;
        return DD_OK;
    }

    HRESULT GetHWnd(HWND* window) override
    {
        if (window == nullptr)
            return DDERR_INVALIDPARAMS;
        std::lock_guard lock(mMutex);
        *window = mWindow;
        return DD_OK;
    }

    // The window's client area in screen coordinates.
    bool ClientArea(RECT& out)
    {
        return ClientAreaOf(Window(), out);
    }

    HWND Window()
    {
        std::lock_guard lock(mMutex);
        return mWindow;
    }

    static bool ClientAreaOf(HWND window, RECT& out)
    {
        RECT client;
        POINT origin;
        if (window == nullptr || !GetClientRect(window, &client) || !ClientToScreen(window, &origin))
            return false;
        out = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
        return true;
    }

private:
    std::mutex mMutex;
    HWND mWindow = nullptr;
};

class Palette final : public IDirectDrawPalette {
public:
    Palette(DWORD flags, const PALETTEENTRY* entries) : mAlpha((flags & DDPCAPS_ALPHA) != 0)
    {
        if (entries)
            std::copy(entries, entries + 256, mEntries);
    }

    HRESULT GetEntries(DWORD, DWORD first, DWORD count, PALETTEENTRY* entries) override
    {
        if (entries == nullptr || first > 256 || count > 256 - first)
            return DDERR_INVALIDPARAMS;
        std::lock_guard lock(mMutex);
        std::copy(mEntries + first, mEntries + first + count, entries);
        return DD_OK;
    }

    HRESULT SetEntries(DWORD, DWORD first, DWORD count, const PALETTEENTRY* entries) override
    {
        if (entries == nullptr || first > 256 || count > 256 - first)
            return DDERR_INVALIDPARAMS;
        std::lock_guard lock(mMutex);
        std::copy(entries, entries + count, mEntries + first);
        ++mVersion;
        return DD_OK;
    }

    // The entries, their flags as alpha (255 for a palette without
    // DDPCAPS_ALPHA), and a count that changes with every SetEntries.
    std::uint64_t Read(PALETTEENTRY (&entries)[256])
    {
        std::lock_guard lock(mMutex);
        std::copy(mEntries, mEntries + 256, entries);
        if (!mAlpha)
            for (PALETTEENTRY& entry : entries)
                entry.peFlags = 255;
        return mVersion;
    }

private:
    const bool mAlpha;
    std::mutex mMutex;
    PALETTEENTRY mEntries[256];
    std::uint64_t mVersion = 1;
};

class Surface;

// Primary-surface writes made off the main thread, waiting to be shown.
std::mutex gPendingMutex;
std::map<Surface*, RECT> gPending;

// A part of a primary whose pixels went only to its window's surface: a
// present then copies the frame once instead of twice. They go back into the
// primary before anything reads it or writes that window, and before the
// window's surface is resized away or destroyed. gHoldMutex is taken before
// any surface's mutex.
struct WindowHold {
    Surface* owner = nullptr;
    RECT rect{}; // on the primary
    SDL_Window* window = nullptr;
    Uint32 windowId = 0;
    SDL_Surface* target = nullptr;
    LONG left = 0; // primary position of the window surface's top left pixel
    LONG top = 0;
};
std::mutex gHoldMutex;
WindowHold gHold;

// With gHoldMutex held and no surface's mutex.
void ReturnHeldPixels();
// Gives held pixels back when a window's size changes (once on, stays on).
// Called without gHoldMutex: SDL holds its own lock around the watcher.
void WatchWindowSizes();

class Surface final : public IDirectDrawSurface7 {
public:
    Surface(std::shared_ptr<Device> device, SDL_Surface* storage, DWORD caps, const DDPIXELFORMAT& format,
            DWORD caps2 = 0)
        : mDevice(std::move(device)), mStorage(storage), mCaps(caps), mCaps2(caps2), mFormat(format),
          mBytes(storage->format->BytesPerPixel), mGeneration(mDevice->generation.load())
    {
    }

    ~Surface() override
    {
        {
            std::lock_guard lock(gPendingMutex);
            gPending.erase(this);
        }
        {
            std::lock_guard lock(gHoldMutex);
            if (gHold.owner == this)
                gHold = WindowHold{};
        }
        if (mCaps & DDSCAPS_PRIMARYSURFACE) {
            std::lock_guard lock(mDevice->mutex);
            mDevice->primaryExists = false;
        }
        // Direct3D's copy goes before the memory it mirrors.
        delete mAttachment.exchange(nullptr);
        SDL_FreeSurface(mStorage);
    }

    using IDirectDrawSurface7::GetAttachedSurface;
    using IDirectDrawSurface7::GetSurfaceDesc;
    using IDirectDrawSurface7::Lock;

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr)
            return DDERR_INVALIDPARAMS;
        if (iid == IID_IDirectDrawSurface || iid == IID_IDirectDrawSurface7) {
            AddRef();
            *out = static_cast<IDirectDrawSurface7*>(this);
            return DD_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }

    HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE) override
    {
        if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC2))
            return DDERR_INVALIDPARAMS;
        if (Lost())
            return DDERR_SURFACELOST;
        SyncBeforeAccess();
        const std::unique_lock hold = HoldReturned();
        std::lock_guard lock(mMutex);
        if (mLocked)
            return DDERR_SURFACEBUSY;
        const RECT area = rect ? *rect : Bounds();
        if (IsEmpty(area) || !Inside(area, Bounds()))
            return DDERR_INVALIDRECT;
        FillDesc(*desc);
        desc->dwFlags |= DDSD_LPSURFACE;
        desc->lpSurface = PixelAt(area.left, area.top);
        mLocked = true;
        mLockRect = area;
        mLockWrites = (flags & DDLOCK_READONLY) == 0;
        return DD_OK;
    }

    HRESULT Unlock(RECT*) override
    {
        RECT written;
        {
            std::lock_guard lock(mMutex);
            if (!mLocked)
                return DDERR_NOTLOCKED;
            mLocked = false;
            written = mLockWrites ? mLockRect : RECT{};
        }
        if (!IsEmpty(written))
            SyncAfterWrite();
        NoteWrite(written);
        return DD_OK;
    }

    HRESULT Blt(RECT* destRect, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags, DDBLTFX* fx) override;
    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags) override;
    HRESULT Flip(IDirectDrawSurface7* targetOverride, DWORD flags) override;

    HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** out) override
    {
        if (caps == nullptr || out == nullptr)
            return DDERR_INVALIDPARAMS;
        *out = nullptr;
        if (!mAttached || (mAttached->mCaps & caps->dwCaps) != caps->dwCaps)
            return DDERR_NOTFOUND;
        mAttached->AddRef();
        *out = mAttached.Get();
        return DD_OK;
    }

    HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) override
    {
        if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC2))
            return DDERR_INVALIDPARAMS;
        std::lock_guard lock(mMutex);
        FillDesc(*desc);
        return DD_OK;
    }

    HRESULT GetPixelFormat(DDPIXELFORMAT* format) override
    {
        if (format == nullptr)
            return DDERR_INVALIDPARAMS;
        *format = mFormat;
        return DD_OK;
    }

    HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) override
    {
        if ((flags & DDCKEY_SRCBLT) == 0)
            return DDERR_INVALIDPARAMS;
        std::lock_guard lock(mMutex);
        mHasKey = key != nullptr;
        if (key)
            mKey = *key;
        return DD_OK;
    }

    HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) override
    {
        if ((flags & DDCKEY_SRCBLT) == 0 || key == nullptr)
            return DDERR_INVALIDPARAMS;
        std::lock_guard lock(mMutex);
        if (!mHasKey)
            return DDERR_NOCOLORKEY;
        *key = mKey;
        return DD_OK;
    }

    HRESULT SetClipper(IDirectDrawClipper* clipper) override
    {
        auto* ours = dynamic_cast<Clipper*>(clipper);
        if (clipper != nullptr && ours == nullptr)
            return DDERR_INVALIDOBJECT;
        if (ours)
            ours->AddRef();
        std::lock_guard lock(mMutex);
        mClipper = Platform::DDRef<Clipper>(ours);
        return DD_OK;
    }

    HRESULT GetClipper(IDirectDrawClipper** clipper) override
    {
        if (clipper == nullptr)
            return DDERR_INVALIDPARAMS;
        std::lock_guard lock(mMutex);
        *clipper = mClipper.Get();
        if (!mClipper)
            return DDERR_NOCLIPLIST;
        mClipper->AddRef();
        return DD_OK;
    }

    HRESULT IsLost() override { return Lost() ? DDERR_SURFACELOST : DD_OK; }

    HRESULT SetPalette(IDirectDrawPalette* palette) override
    {
        auto* ours = dynamic_cast<Palette*>(palette);
        if (palette != nullptr && ours == nullptr)
            return DDERR_INVALIDOBJECT;
        if (ours && mFormat.dwRGBBitCount != 8)
            return DDERR_INVALIDPIXELFORMAT;
        if (ours)
            ours->AddRef();
        {
            std::lock_guard lock(mMutex);
            mPalette = Platform::DDRef<Palette>(ours);
        }
        SyncAfterWrite();
        return DD_OK;
    }

    HRESULT GetPalette(IDirectDrawPalette** palette) override
    {
        if (palette == nullptr)
            return DDERR_INVALIDPARAMS;
        std::lock_guard lock(mMutex);
        *palette = mPalette.Get();
        if (!mPalette)
            return DDERR_NOPALETTEATTACHED;
        mPalette->AddRef();
        return DD_OK;
    }

    Platform::DDRef<Palette> PaletteOf()
    {
        std::lock_guard lock(mMutex);
        return mPalette;
    }

    void Memory(Platform::SurfaceMemory& out)
    {
        const std::unique_lock hold = HoldReturned();
        std::lock_guard lock(mMutex);
        out.pixels = static_cast<std::uint8_t*>(mStorage->pixels);
        out.pitch = mStorage->pitch;
        out.width = mStorage->w;
        out.height = mStorage->h;
        out.format = mFormat;
        out.caps = mCaps;
        out.layout = mStorage->format->format;
    }

    Platform::SurfaceAttachment* Attachment() const { return mAttachment.load(); }
    void SetAttachment(std::unique_ptr<Platform::SurfaceAttachment> attachment)
    {
        delete mAttachment.exchange(attachment.release());
    }

    HRESULT Restore() override
    {
        mGeneration = mDevice->generation.load();
        return DD_OK;
    }

    // Builds the flip chain behind a primary surface.
    void Attach(Surface* back) { mAttached = Platform::DDRef<Surface>(back); }

    // Copies a region of a primary surface to its window (main thread).
    void ShowRegion(const RECT& region);

    // Where a primary surface's pixels show: the window, its surface, the
    // part of this surface it shows and the surface position of the window
    // surface's top left pixel (or the whole surface scaled to the window).
    struct WindowView {
        SDL_Window* window = nullptr;
        SDL_Surface* target = nullptr;
        bool scaled = false;
        RECT shown{};
        LONG left = 0;
        LONG top = 0;
    };
    // How rows reach the window surface: copied as they are, widened from
    // 5-6-5, or (any other pair of formats) by SDL.
    enum class RowCopy { BySdl, Same, Widen565 };
    bool FindWindowView(WindowView& view);
    RowCopy RowCopyTo(const SDL_Surface* target) const;
    // Pixels `left` to `right` of row y, read from `from`, into the window surface.
    static void CopyRowToWindow(const WindowView& view, RowCopy kind, LONG y, LONG left, LONG right,
                                const std::uint8_t* from, int bytes);

    // The held pixels back from the window (gHoldMutex held, mMutex not).
    void TakeBackHeldPixels();
    // For a primary: gHoldMutex, locked, with whatever was held in a window
    // given back; nothing for other surfaces. Taken before mMutex.
    std::unique_lock<std::mutex> HoldReturned()
    {
        if (!IsPrimary())
            return {};
        std::unique_lock hold(gHoldMutex);
        ReturnHeldPixels();
        return hold;
    }

private:

    RECT Bounds() const { return RECT{0, 0, mStorage->w, mStorage->h}; }
    // A mode change loses what video memory held; system memory and managed textures survive it.
    bool Lost() const
    {
        return (mCaps & DDSCAPS_VIDEOMEMORY) && (mCaps2 & (DDSCAPS2_TEXTUREMANAGE | DDSCAPS2_D3DTEXTUREMANAGE)) == 0 &&
               mGeneration != mDevice->generation.load();
    }

    void SyncBeforeAccess()
    {
        if (Platform::SurfaceAttachment* attachment = mAttachment.load())
            attachment->BeforeMemoryAccess();
    }
    void SyncAfterWrite()
    {
        if (Platform::SurfaceAttachment* attachment = mAttachment.load())
            attachment->MemoryWritten();
    }

    bool IsPrimary() const { return (mCaps & DDSCAPS_PRIMARYSURFACE) != 0; }

    std::uint8_t* PixelAt(LONG x, LONG y) const
    {
        return static_cast<std::uint8_t*>(mStorage->pixels) + static_cast<std::ptrdiff_t>(y) * mStorage->pitch +
               static_cast<std::ptrdiff_t>(x) * mBytes;
    }

    void FillDesc(DDSURFACEDESC2& desc) const
    {
        const DWORD size = desc.dwSize;
        desc = DDSURFACEDESC2{};
        desc.dwSize = size;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
        desc.dwWidth = static_cast<DWORD>(mStorage->w);
        desc.dwHeight = static_cast<DWORD>(mStorage->h);
        desc.lPitch = mStorage->pitch;
        desc.ddpfPixelFormat = mFormat;
        desc.ddsCaps.dwCaps = mCaps;
        if (mHasKey) {
            desc.dwFlags |= DDSD_CKSRCBLT;
            desc.ddckCKSrcBlt = mKey;
        }
        if (mAttached && IsPrimary()) {
            desc.dwFlags |= DDSD_BACKBUFFERCOUNT;
            for (const Surface* s = mAttached.Get(); s; s = s->mAttached.Get())
                ++desc.dwBackBufferCount;
        }
    }

    bool SameFormat(const Surface& other) const
    {
        return mBytes == other.mBytes && mFormat.dwRBitMask == other.mFormat.dwRBitMask &&
               mFormat.dwGBitMask == other.mFormat.dwGBitMask && mFormat.dwBBitMask == other.mFormat.dwBBitMask;
    }

    // The window a primary surface shows in: its clipper's, else the cooperative level's.
    HWND PresentWindow()
    {
        if (const Platform::DDRef<Clipper> clipper = ClipperOf())
            if (HWND window = clipper->Window())
                return window;
        std::lock_guard lock(mDevice->mutex);
        return mDevice->window;
    }

    Platform::DDRef<Clipper> ClipperOf()
    {
        std::lock_guard lock(mMutex);
        return mClipper;
    }

    // After pixels of a primary surface changed: shown now on the main
    // thread, else kept for PresentPendingDirectDrawFrames.
    void NoteWrite(const RECT& region)
    {
        if (!IsPrimary() || IsEmpty(region))
            return;
        if (mDevice->OnMainThread()) {
            ShowRegion(region);
            return;
        }
        bool wake = false;
        {
            std::lock_guard lock(gPendingMutex);
            wake = gPending.empty();
            RECT& pending = gPending[this];
            pending = Union(pending, region);
        }
        if (wake)
            PushWakeEvent();
    }

    HRESULT Transfer(const RECT* destRect, Surface* source, const RECT* sourceRect, const DDCOLORKEY* key,
                     bool fill, DWORD fillColor, bool useClipper);

    std::shared_ptr<Device> mDevice;
    SDL_Surface* mStorage;
    const DWORD mCaps;
    const DWORD mCaps2;
    const DDPIXELFORMAT mFormat;
    const int mBytes;
    std::atomic<int> mGeneration;

    std::mutex mMutex;
    bool mLocked = false;
    RECT mLockRect;
    bool mLockWrites = false;
    bool mHasKey = false;
    DDCOLORKEY mKey;
    Platform::DDRef<Clipper> mClipper;
    Platform::DDRef<Surface> mAttached;
    Platform::DDRef<Palette> mPalette;
    std::atomic<Platform::SurfaceAttachment*> mAttachment{nullptr};
};

// Pixels of a source rectangle, possibly from a copy taken before an
// overlapping blit within one surface.
struct SourceView {
    const std::uint8_t* base;
    std::ptrdiff_t pitch;
    LONG originX;
    LONG originY;
    int bytes;

    const std::uint8_t* At(LONG x, LONG y) const
    {
        return base + static_cast<std::ptrdiff_t>(y - originY) * pitch + static_cast<std::ptrdiff_t>(x - originX) * bytes;
    }
};

struct ChannelMask {
    std::uint32_t mask;
    int shift;
};

std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t weight256)
{
    return (a * (256 - weight256) + b * weight256) >> 8;
}

// Bilinear sample of an RGB pixel format, used when the screen smooths stretches.
std::uint32_t SmoothSample(const SourceView& view, const RECT& s, double fx, double fy, const DDPIXELFORMAT& format)
{
    fx = std::clamp(fx, static_cast<double>(s.left), static_cast<double>(s.right - 1));
    fy = std::clamp(fy, static_cast<double>(s.top), static_cast<double>(s.bottom - 1));
    const LONG x0 = static_cast<LONG>(fx), y0 = static_cast<LONG>(fy);
    const LONG x1 = std::min(x0 + 1, s.right - 1), y1 = std::min(y0 + 1, s.bottom - 1);
    const auto wx = static_cast<std::uint32_t>((fx - x0) * 256), wy = static_cast<std::uint32_t>((fy - y0) * 256);
    const std::uint32_t p00 = ReadPixel(view.At(x0, y0), view.bytes), p10 = ReadPixel(view.At(x1, y0), view.bytes);
    const std::uint32_t p01 = ReadPixel(view.At(x0, y1), view.bytes), p11 = ReadPixel(view.At(x1, y1), view.bytes);
    std::uint32_t out = 0;
    for (const std::uint32_t mask : {format.dwRBitMask, format.dwGBitMask, format.dwBBitMask}) {
        if (mask == 0)
            continue;
        const int shift = std::countr_zero(mask);
        const auto c = [&](std::uint32_t p) { return (p & mask) >> shift; };
        const std::uint32_t top = Lerp(c(p00), c(p10), wx), bottom = Lerp(c(p01), c(p11), wx);
        out |= (Lerp(top, bottom, wy) << shift) & mask;
    }
    return out;
}

// One Blt, BltFast or colour fill onto a surface. `visible` is the part of
// `dest` that is written; the source position follows from `dest`.
HRESULT Surface::Transfer(const RECT* destRect, Surface* source, const RECT* sourceRect, const DDCOLORKEY* key,
                          bool fill, DWORD fillColor, bool useClipper)
{
    if (Lost() || (source && source->Lost()))
        return DDERR_SURFACELOST;
    if (source && !SameFormat(*source))
        return DDERR_INVALIDPIXELFORMAT;

    const RECT dest = destRect ? *destRect : Bounds();
    if (IsEmpty(dest))
        return DDERR_INVALIDRECT;
    RECT src{};
    if (source) {
        src = sourceRect ? *sourceRect : source->Bounds();
        if (IsEmpty(src) || !Inside(src, source->Bounds()))
            return DDERR_INVALIDRECT;
    }

    if (source)
        source->SyncBeforeAccess();
    if (source != this)
        SyncBeforeAccess();

    RECT visible = dest;
    const Platform::DDRef<Clipper> clipper = useClipper ? ClipperOf() : Platform::DDRef<Clipper>();
    if (clipper) {
        RECT client;
        if (!clipper->ClientArea(client))
            return DDERR_NOCLIPLIST;
        visible = Intersect(Intersect(dest, client), Bounds());
    } else if (!Inside(dest, Bounds())) {
        return DDERR_INVALIDRECT;
    }

    // A plain copy onto a primary shown now goes on to the window row by row
    // while the row is still in the cache, rather than in a second pass.
    // (Only for a copy that goes ahead: a busy surface fails below and must
    // not make the window take a surface.)
    const auto busy = [&] {
        if (source == this) {
            std::lock_guard lock(mMutex);
            return mLocked;
        }
        std::scoped_lock lock(mMutex, source->mMutex);
        return mLocked || source->mLocked;
    };
    WindowView windowView;
    const bool mayShow = IsPrimary() && source && !key && !IsEmpty(visible) && mDevice->OnMainThread() && !busy() &&
                         FindWindowView(windowView) && !windowView.scaled;
    bool shown = false;
    const bool stretch =
        source && (dest.right - dest.left != src.right - src.left || dest.bottom - dest.top != src.bottom - src.top);
    // A plain copy that lands wholly in the window goes only there (see WindowHold).
    const bool holdInWindow = mayShow && !stretch && source != this && Inside(visible, windowView.shown) &&
                              RowCopyTo(windowView.target) == RowCopy::Same;
    // (SDL's lock of its event watchers is taken before gHoldMutex.)
    if (holdInWindow)
        WatchWindowSizes();
    std::unique_lock<std::mutex> holdLock;
    if (IsPrimary() || (source && source->IsPrimary())) {
        holdLock = std::unique_lock(gHoldMutex);
        // What this copy covers needs no giving back.
        const bool covered = holdInWindow && gHold.owner == this && gHold.window == windowView.window &&
                             gHold.target == windowView.target && gHold.left == windowView.left &&
                             gHold.top == windowView.top && Inside(gHold.rect, visible);
        if (!covered)
            ReturnHeldPixels();
    }

    {
        // Both surfaces' states are read and their pixels touched under their locks.
        std::unique_lock<std::mutex> destLock(mMutex, std::defer_lock);
        std::unique_lock<std::mutex> sourceLock;
        if (source && source != this) {
            sourceLock = std::unique_lock<std::mutex>(source->mMutex, std::defer_lock);
            std::lock(destLock, sourceLock);
        } else {
            destLock.lock();
        }
        if (mLocked || (source && source->mLocked))
            return DDERR_SURFACEBUSY;
        if (IsEmpty(visible))
            return DD_OK;

        const LONG visibleWidth = visible.right - visible.left;
        if (fill) {
            for (LONG y = visible.top; y < visible.bottom; ++y) {
                std::uint8_t* out = PixelAt(visible.left, y);
                for (LONG x = 0; x < visibleWidth; ++x)
                    WritePixel(out + static_cast<std::ptrdiff_t>(x) * mBytes, mBytes, fillColor);
            }
        } else {
            // Key values arrive as the same-size pixel value of the source.
            const std::uint32_t keyLow = key ? key->dwColorSpaceLowValue : 0;
            const std::uint32_t keyHigh = key ? std::max(key->dwColorSpaceHighValue, keyLow) : 0;
            std::vector<std::uint8_t> copy;
            SourceView view{static_cast<const std::uint8_t*>(source->mStorage->pixels), source->mStorage->pitch, 0, 0,
                            mBytes};
            if (source == this && !IsEmpty(Intersect(src, dest))) {
                const LONG w = src.right - src.left, h = src.bottom - src.top;
                copy.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * static_cast<std::size_t>(mBytes));
                for (LONG y = 0; y < h; ++y)
                    std::memcpy(copy.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w * mBytes),
                                PixelAt(src.left, src.top + y), static_cast<std::size_t>(w * mBytes));
                view = SourceView{copy.data(), w * mBytes, src.left, src.top, mBytes};
            }

            const std::int64_t dw = dest.right - dest.left, dh = dest.bottom - dest.top;
            const std::int64_t sw = src.right - src.left, sh = src.bottom - src.top;
            const bool smooth = stretch && !key && mDevice->mode.smoothStretch && (mBytes == 2 || mBytes == 4);
            const RowCopy rowCopy = mayShow && !stretch ? RowCopyTo(windowView.target) : RowCopy::BySdl;
            const RECT onWindow = Intersect(visible, windowView.shown);
            shown = rowCopy != RowCopy::BySdl && !IsEmpty(onWindow);
            for (LONG y = visible.top; y < visible.bottom; ++y) {
                std::uint8_t* out = PixelAt(visible.left, y);
                const auto sy = static_cast<LONG>(src.top + ((y - dest.top) * sh) / dh);
                if (!stretch && !key) {
                    const std::uint8_t* in = view.At(src.left + (visible.left - dest.left), sy);
                    const std::size_t rowBytes = static_cast<std::size_t>(visibleWidth) * static_cast<std::size_t>(mBytes);
                    if (holdInWindow) {
                        CopyRowToWindow(windowView, rowCopy, y, visible.left, visible.right, in, mBytes);
                        continue;
                    }
                    std::memmove(out, in, rowBytes);
                    if (shown && y >= onWindow.top && y < onWindow.bottom)
                        CopyRowToWindow(windowView, rowCopy, y, onWindow.left, onWindow.right,
                                        in + static_cast<std::ptrdiff_t>(onWindow.left - visible.left) * mBytes, mBytes);
                    continue;
                }
                for (LONG x = visible.left; x < visible.right; ++x, out += mBytes) {
                    std::uint32_t value;
                    if (smooth) {
                        const double fx = src.left + ((x - dest.left) + 0.5) * static_cast<double>(sw) / dw - 0.5;
                        const double fy = src.top + ((y - dest.top) + 0.5) * static_cast<double>(sh) / dh - 0.5;
                        value = SmoothSample(view, src, fx, fy, mFormat);
                    } else {
                        const auto sx = static_cast<LONG>(src.left + ((x - dest.left) * sw) / dw);
                        value = ReadPixel(view.At(sx, sy), mBytes);
                        if (key && value >= keyLow && value <= keyHigh)
                            continue;
                    }
                    WritePixel(out, mBytes, value);
                }
            }
            if (holdInWindow) {
                gHold = WindowHold{this, visible, windowView.window, SDL_GetWindowID(windowView.window),
                                   windowView.target, windowView.left, windowView.top};
            }
            if (shown) {
                Platform::PresentRows::FinishCopies();
                SDL_Rect to{onWindow.left - windowView.left, onWindow.top - windowView.top,
                            onWindow.right - onWindow.left, onWindow.bottom - onWindow.top};
                SDL_UpdateWindowSurfaceRects(windowView.window, &to, 1);
                Platform::NoteFramePresented();
            }
        }
    }
    if (holdLock.owns_lock())
        holdLock.unlock();
    SyncAfterWrite();
    if (!shown)
        NoteWrite(visible);
    return DD_OK;
}

HRESULT Surface::Blt(RECT* destRect, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags, DDBLTFX* fx)
{
    if (flags & DDBLT_COLORFILL) {
        if (fx == nullptr || fx->dwSize != sizeof(DDBLTFX))
            return DDERR_INVALIDPARAMS;
        return Transfer(destRect, nullptr, nullptr, nullptr, true, fx->dwFillColor, true);
    }
    auto* ours = dynamic_cast<Surface*>(source);
    if (ours == nullptr)
        return source ? DDERR_INVALIDOBJECT : DDERR_INVALIDPARAMS;

    DDCOLORKEY key;
    const DDCOLORKEY* useKey = nullptr;
    if (flags & DDBLT_KEYSRCOVERRIDE) {
        if (fx == nullptr || fx->dwSize != sizeof(DDBLTFX))
            return DDERR_INVALIDPARAMS;
        key = fx->ddckSrcColorkey;
        useKey = &key;
    } else if (flags & DDBLT_KEYSRC) {
        if (ours->GetColorKey(DDCKEY_SRCBLT, &key) != DD_OK)
            return DDERR_NOCOLORKEY;
        useKey = &key;
    }
    return Transfer(destRect, ours, sourceRect, useKey, false, 0, true);
}

HRESULT Surface::BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags)
{
    auto* ours = dynamic_cast<Surface*>(source);
    if (ours == nullptr)
        return source ? DDERR_INVALIDOBJECT : DDERR_INVALIDPARAMS;
    if (ClipperOf())
        return DDERR_BLTFASTCANTCLIP;
    const RECT src = sourceRect ? *sourceRect : ours->Bounds();
    if (IsEmpty(src) || x > static_cast<DWORD>(MaxSurfaceSide) || y > static_cast<DWORD>(MaxSurfaceSide))
        return DDERR_INVALIDRECT;
    const RECT dest{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x) + (src.right - src.left),
                    static_cast<LONG>(y) + (src.bottom - src.top)};
    DDCOLORKEY key;
    const DDCOLORKEY* useKey = nullptr;
    if (flags & DDBLTFAST_SRCCOLORKEY) {
        if (ours->GetColorKey(DDCKEY_SRCBLT, &key) != DD_OK)
            return DDERR_NOCOLORKEY;
        useKey = &key;
    }
    return Transfer(&dest, ours, &src, useKey, false, 0, false);
}

HRESULT Surface::Flip(IDirectDrawSurface7* targetOverride, DWORD)
{
    if (!IsPrimary() || !mAttached)
        return DDERR_NOTFLIPPABLE;
    if (targetOverride != nullptr && dynamic_cast<Surface*>(targetOverride) != mAttached.Get())
        return DDERR_INVALIDPARAMS;
    if (Lost())
        return DDERR_SURFACELOST;
    std::unique_lock hold(gHoldMutex);
    ReturnHeldPixels();
    std::vector<Surface*> chain{this};
    for (Surface* s = mAttached.Get(); s; s = s->mAttached.Get())
        chain.push_back(s);
    for (Surface* s : chain)
        s->SyncBeforeAccess();
    {
        // The chain's memory moves one place towards the front.
        std::vector<std::unique_lock<std::mutex>> locks;
        for (Surface* s : chain)
            locks.emplace_back(s->mMutex);
        for (Surface* s : chain)
            if (s->mLocked)
                return DDERR_SURFACEBUSY;
        SDL_Surface* front = mStorage;
        for (std::size_t i = 0; i + 1 < chain.size(); ++i)
            chain[i]->mStorage = chain[i + 1]->mStorage;
        chain.back()->mStorage = front;
    }
    hold.unlock();
    for (Surface* s : chain)
        s->SyncAfterWrite();
    NoteWrite(Bounds());
    return DD_OK;
}

bool Surface::FindWindowView(WindowView& view)
{
    const HWND handle = PresentWindow();
    view.window = handle ? Platform::GetSDLWindow(handle) : nullptr;
    if (!view.window)
        return false;
    // The window surface is plain memory copied to the window; a renderer
    // behind it would only add a texture upload per present.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    view.target = SDL_GetWindowSurface(view.window);
    if (!view.target)
        return false;
    if (mDevice->Exclusive()) {
        // Full screen: the primary is the whole screen, scaled when the window's size differs.
        std::lock_guard lock(mMutex);
        view.scaled = view.target->w != mStorage->w || view.target->h != mStorage->h;
        view.shown = Bounds();
        return true;
    }
    // Windowed: the primary is the desktop; the window shows its client area.
    RECT client;
    if (!Clipper::ClientAreaOf(handle, client))
        return false;
    client.right = std::min<LONG>(client.right, client.left + view.target->w);
    client.bottom = std::min<LONG>(client.bottom, client.top + view.target->h);
    view.shown = client;
    view.left = client.left;
    view.top = client.top;
    return true;
}

Surface::RowCopy Surface::RowCopyTo(const SDL_Surface* target) const
{
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    if (SDL_MUSTLOCK(target) || SDL_GetSurfaceBlendMode(mStorage, &blend) != 0 || blend != SDL_BLENDMODE_NONE ||
        SDL_HasColorKey(mStorage))
        return RowCopy::BySdl;
    const Uint32 to = target->format->format;
    if (to == mStorage->format->format && mStorage->format->BytesPerPixel >= 2)
        return RowCopy::Same;
    if (mStorage->format->format == SDL_PIXELFORMAT_RGB565 &&
        (to == SDL_PIXELFORMAT_RGB888 || to == SDL_PIXELFORMAT_ARGB8888))
        return RowCopy::Widen565;
    return RowCopy::BySdl;
}

void Surface::CopyRowToWindow(const WindowView& view, RowCopy kind, LONG y, LONG left, LONG right,
                              const std::uint8_t* from, int bytes)
{
    std::uint8_t* to = static_cast<std::uint8_t*>(view.target->pixels) +
                       static_cast<std::ptrdiff_t>(y - view.top) * view.target->pitch +
                       static_cast<std::ptrdiff_t>(left - view.left) * view.target->format->BytesPerPixel;
    const int count = static_cast<int>(right - left);
    if (kind == RowCopy::Same)
        Platform::PresentRows::Best().copy(to, from, static_cast<std::size_t>(count) * static_cast<std::size_t>(bytes));
    else
        Platform::PresentRows::Best().widen565(reinterpret_cast<std::uint32_t*>(to),
                                               reinterpret_cast<const std::uint16_t*>(from), count);
}

void Surface::TakeBackHeldPixels()
{
    std::lock_guard lock(mMutex);
    const WindowHold held = gHold;
    gHold = WindowHold{};
    const RECT r = Intersect(held.rect, Bounds());
    const int windowBytes = held.target->format->BytesPerPixel;
    for (LONG y = r.top; y < r.bottom; ++y)
        std::memcpy(PixelAt(r.left, y),
                    static_cast<const std::uint8_t*>(held.target->pixels) +
                        static_cast<std::ptrdiff_t>(y - held.top) * held.target->pitch +
                        static_cast<std::ptrdiff_t>(r.left - held.left) * windowBytes,
                    static_cast<std::size_t>(r.right - r.left) * static_cast<std::size_t>(mBytes));
}

void ReturnHeldPixels()
{
    if (Surface* owner = gHold.owner)
        owner->TakeBackHeldPixels();
}

// A window resized loses its surface at the next look-up: held pixels go back at once.
int ReturnHeldPixelsOnResize(void*, SDL_Event* event)
{
    if (event->type != SDL_WINDOWEVENT ||
        (event->window.event != SDL_WINDOWEVENT_SIZE_CHANGED && event->window.event != SDL_WINDOWEVENT_RESIZED))
        return 1;
    std::lock_guard lock(gHoldMutex);
    if (gHold.owner && gHold.windowId == event->window.windowID)
        ReturnHeldPixels();
    return 1;
}

void WatchWindowSizes()
{
    static std::once_flag watching;
    std::call_once(watching, [] { SDL_AddEventWatch(ReturnHeldPixelsOnResize, nullptr); });
}

void Surface::ShowRegion(const RECT& region)
{
    WindowView view;
    if (!FindWindowView(view))
        return;
    // Whatever a window holds goes back before it is written or read.
    const std::unique_lock hold(gHoldMutex);
    ReturnHeldPixels();
    std::lock_guard lock(mMutex);
    if (view.scaled) {
        SDL_BlitScaled(mStorage, nullptr, view.target, nullptr);
        SDL_UpdateWindowSurface(view.window);
        Platform::NoteFramePresented();
        return;
    }
    const RECT r = Intersect(Intersect(region, view.shown), Bounds());
    if (IsEmpty(r))
        return;
    SDL_Rect to{r.left - view.left, r.top - view.top, r.right - r.left, r.bottom - r.top};
    const RowCopy kind = RowCopyTo(view.target);
    if (kind == RowCopy::BySdl) {
        SDL_Rect from{r.left, r.top, to.w, to.h};
        SDL_BlitSurface(mStorage, &from, view.target, &to);
    } else {
        for (LONG y = r.top; y < r.bottom; ++y)
            CopyRowToWindow(view, kind, y, r.left, r.right, PixelAt(r.left, y), mBytes);
        Platform::PresentRows::FinishCopies();
    }
    SDL_UpdateWindowSurfaceRects(view.window, &to, 1);
    Platform::NoteFramePresented();
}

SDL_Surface* MakeStorage(int width, int height, const DDPIXELFORMAT& format)
{
    if (format.dwRGBBitCount == 8)
        return SDL_CreateRGBSurfaceWithFormat(0, width, height, 8, SDL_PIXELFORMAT_INDEX8);
    if (SDL_Surface* s = SDL_CreateRGBSurface(0, width, height, static_cast<int>(format.dwRGBBitCount),
                                              format.dwRBitMask, format.dwGBitMask, format.dwBBitMask, 0))
        return s;
    // Narrow layouts (4-4-4 in 16 bits) are known to SDL by the bits their masks span.
    const DWORD spanned = format.dwRBitMask | format.dwGBitMask | format.dwBBitMask;
    const int depth = spanned ? 32 - std::countl_zero(spanned) : 0;
    if (depth <= 0 || depth > static_cast<int>(format.dwRGBBitCount))
        return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurface(0, width, height, depth, format.dwRBitMask, format.dwGBitMask,
                                          format.dwBBitMask, 0);
    if (s && s->format->BytesPerPixel * 8 != static_cast<int>(format.dwRGBBitCount)) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool SupportedOffscreenFormat(const DDPIXELFORMAT& format)
{
    return (format.dwFlags & DDPF_RGB) && (format.dwRGBBitCount == 16 || format.dwRGBBitCount == 32) &&
           format.dwRBitMask && format.dwGBitMask && format.dwBBitMask;
}

// Textures may also hold 8-bit palette indices.
bool SupportedTextureFormat(const DDPIXELFORMAT& format)
{
    if (format.dwFlags & DDPF_PALETTEINDEXED8)
        return format.dwRGBBitCount == 8;
    return SupportedOffscreenFormat(format);
}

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
