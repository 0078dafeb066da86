#pragma once
// The DirectDraw stand-in's surfaces, clippers and palettes, and what they
// share with the DirectDraw object that makes them: pixel and rectangle
// helpers, the device, the pending primary writes and the pixels held in a
// window. Only DirectDraw.cpp and DirectDrawSurface.cpp include it.

#include "platform/DirectDraw.h"

#include "platform/Direct3D.h"
#include "platform/Library.h"
#include "platform/PresentTrace.h"
#include "platform/PresentRows.h"
#include "platform/WindowInternal.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace DirectDrawInternal {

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

bool IsEmpty(const RECT& r);
RECT Intersect(const RECT& a, const RECT& b);
RECT Union(const RECT& a, const RECT& b);
bool Inside(const RECT& inner, const RECT& outer);
std::uint32_t ReadPixel(const std::uint8_t* p, int bytes);
void WritePixel(std::uint8_t* p, int bytes, std::uint32_t value);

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


extern std::atomic<std::uint32_t> gWakeEvent;
// The event that wakes the main thread for writes made off it.
void RegisterWakeEvent();
void PushWakeEvent();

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
extern std::mutex gPendingMutex;
extern std::map<Surface*, RECT> gPending;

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
extern std::mutex gHoldMutex;
extern WindowHold gHold;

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
    // Rows r of a same-format copy into the window; `from` is r's first pixel.
    static void CopyBlockToWindow(const WindowView& view, const RECT& r, const std::uint8_t* from,
                                  std::ptrdiff_t fromPitch, int bytes);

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

SDL_Surface* MakeStorage(int width, int height, const DDPIXELFORMAT& format);
bool SupportedOffscreenFormat(const DDPIXELFORMAT& format);
bool SupportedTextureFormat(const DDPIXELFORMAT& format);

} // namespace DirectDrawInternal
