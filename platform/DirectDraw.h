#pragma once
// The DirectDraw 7 stand-in: a DirectDraw object with display modes and
// cooperative levels, surfaces in memory (primary with an optional flip chain,
// back buffers, off-screen surfaces) in 16-bit 5-6-5 or 5-5-5 and 32-bit
// formats, Lock/Unlock, Blt/BltFast with source colour keys, stretching and
// colour fills, clippers bound to a window, and Flip. Whatever is written into
// a primary surface is copied to its window's surface.
//
// Names, flags and result codes are the Windows ones. A surface answers both
// IDirectDrawSurface and IDirectDrawSurface7, and the DirectDraw object both
// IDirectDraw and IDirectDraw7; the first-version descriptions are accepted
// where the old interfaces took them.

#include "platform/WinTypes.h"
#include "platform/Window.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

struct GUID {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::uint8_t data4[8] = {};

    bool operator==(const GUID&) const = default;
};
using IID = GUID;
using REFIID = const IID&;

extern const IID IID_IDirectDraw;
extern const IID IID_IDirectDraw7;
extern const IID IID_IDirectDrawSurface;
extern const IID IID_IDirectDrawSurface7;
// Asked of a DirectDraw object for its Direct3D 7 interface (platform/Direct3D.h).
extern const IID IID_IDirect3D7;

// Result codes.
constexpr HRESULT MakeDirectDrawResult(std::uint32_t code)
{
    return static_cast<HRESULT>(0x88760000u + code);
}
constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DDERR_INVALIDCAPS = MakeDirectDrawResult(100);
constexpr HRESULT DDERR_INVALIDMODE = MakeDirectDrawResult(120);
constexpr HRESULT DDERR_INVALIDOBJECT = MakeDirectDrawResult(130);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MakeDirectDrawResult(145);
constexpr HRESULT DDERR_INVALIDRECT = MakeDirectDrawResult(150);
constexpr HRESULT DDERR_NOCLIPLIST = MakeDirectDrawResult(205);
constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = MakeDirectDrawResult(212);
constexpr HRESULT DDERR_NOCOLORKEY = MakeDirectDrawResult(215);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MakeDirectDrawResult(225);
constexpr HRESULT DDERR_NOTFOUND = MakeDirectDrawResult(255);
constexpr HRESULT DDERR_SURFACEBUSY = MakeDirectDrawResult(430);
constexpr HRESULT DDERR_SURFACELOST = MakeDirectDrawResult(450);
constexpr HRESULT DDERR_TOOBIGSIZE = MakeDirectDrawResult(480);
constexpr HRESULT DDERR_INVALIDDIRECTDRAWGUID = MakeDirectDrawResult(561);
constexpr HRESULT DDERR_NODIRECTDRAWHW = MakeDirectDrawResult(563);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MakeDirectDrawResult(564);
constexpr HRESULT DDERR_NOHWND = MakeDirectDrawResult(569);
constexpr HRESULT DDERR_NOPALETTEATTACHED = MakeDirectDrawResult(572);
constexpr HRESULT DDERR_BLTFASTCANTCLIP = MakeDirectDrawResult(574);
constexpr HRESULT DDERR_NOTFLIPPABLE = MakeDirectDrawResult(582);
constexpr HRESULT DDERR_NOTLOCKED = MakeDirectDrawResult(584);

// Surface description flags.
constexpr DWORD DDSD_CAPS = 0x1;
constexpr DWORD DDSD_HEIGHT = 0x2;
constexpr DWORD DDSD_WIDTH = 0x4;
constexpr DWORD DDSD_PITCH = 0x8;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
constexpr DWORD DDSD_LPSURFACE = 0x800;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;
constexpr DWORD DDSD_CKSRCBLT = 0x10000;

// Surface capabilities.
constexpr DWORD DDSCAPS_BACKBUFFER = 0x4;
constexpr DWORD DDSCAPS_COMPLEX = 0x8;
constexpr DWORD DDSCAPS_FLIP = 0x10;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x20;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr DWORD DDSCAPS_TEXTURE = 0x1000;
constexpr DWORD DDSCAPS_3DDEVICE = 0x2000;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;
constexpr DWORD DDSCAPS_LOCALVIDMEM = 0x10000000;
// Second capability word.
constexpr DWORD DDSCAPS2_TEXTUREMANAGE = 0x10;
constexpr DWORD DDSCAPS2_D3DTEXTUREMANAGE = 0x20000;

// Pixel format flags.
constexpr DWORD DDPF_ALPHAPIXELS = 0x1;
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x20;
constexpr DWORD DDPF_RGB = 0x40;

// Lock flags.
constexpr DWORD DDLOCK_SURFACEMEMORYPTR = 0x0;
constexpr DWORD DDLOCK_WAIT = 0x1;
constexpr DWORD DDLOCK_READONLY = 0x10;
constexpr DWORD DDLOCK_WRITEONLY = 0x20;

// Blt flags.
constexpr DWORD DDBLT_COLORFILL = 0x400;
constexpr DWORD DDBLT_KEYSRC = 0x8000;
constexpr DWORD DDBLT_KEYSRCOVERRIDE = 0x10000;
constexpr DWORD DDBLT_WAIT = 0x1000000;

// BltFast flags.
constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x0;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x1;
constexpr DWORD DDBLTFAST_WAIT = 0x10;

// Colour keys.
constexpr DWORD DDCKEY_SRCBLT = 0x8;

// Flip flags.
constexpr DWORD DDFLIP_WAIT = 0x1;

// Cooperative levels.
constexpr DWORD DDSCL_FULLSCREEN = 0x1;
constexpr DWORD DDSCL_ALLOWREBOOT = 0x2;
constexpr DWORD DDSCL_NORMAL = 0x8;
constexpr DWORD DDSCL_EXCLUSIVE = 0x10;

constexpr DWORD DDWAITVB_BLOCKBEGIN = 0x1;

// Palette capabilities.
constexpr DWORD DDPCAPS_8BIT = 0x4;
constexpr DWORD DDPCAPS_ALLOW256 = 0x40;
constexpr DWORD DDPCAPS_ALPHA = 0x400;

struct DDPIXELFORMAT {
    DWORD dwSize = sizeof(DDPIXELFORMAT);
    DWORD dwFlags = 0;
    DWORD dwFourCC = 0;
    DWORD dwRGBBitCount = 0;
    DWORD dwRBitMask = 0;
    DWORD dwGBitMask = 0;
    DWORD dwBBitMask = 0;
    DWORD dwRGBAlphaBitMask = 0;
};

struct DDSCAPS {
    DWORD dwCaps = 0;
};

struct DDSCAPS2 {
    DWORD dwCaps = 0;
    DWORD dwCaps2 = 0;
    DWORD dwCaps3 = 0;
    DWORD dwCaps4 = 0;
};

struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue = 0;
    DWORD dwColorSpaceHighValue = 0;
};

// The first-version surface description.
struct DDSURFACEDESC {
    DWORD dwSize = 0;
    DWORD dwFlags = 0;
    DWORD dwHeight = 0;
    DWORD dwWidth = 0;
    LONG lPitch = 0;
    DWORD dwBackBufferCount = 0;
    DWORD dwRefreshRate = 0;
    DWORD dwAlphaBitDepth = 0;
    DWORD dwReserved = 0;
    void* lpSurface = nullptr;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};

// The second-version surface description, which IDirectDraw7 takes.
struct DDSURFACEDESC2 {
    DWORD dwSize = 0;
    DWORD dwFlags = 0;
    DWORD dwHeight = 0;
    DWORD dwWidth = 0;
    LONG lPitch = 0;
    DWORD dwBackBufferCount = 0;
    DWORD dwRefreshRate = 0;
    DWORD dwAlphaBitDepth = 0;
    DWORD dwReserved = 0;
    void* lpSurface = nullptr;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
    DWORD dwTextureStage = 0;
};

struct PALETTEENTRY {
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
};

struct DDDEVICEIDENTIFIER2 {
    char szDriver[512] = {};
    char szDescription[512] = {};
    std::uint64_t liDriverVersion = 0;
    DWORD dwVendorId = 0;
    DWORD dwDeviceId = 0;
    DWORD dwSubSysId = 0;
    DWORD dwRevision = 0;
    GUID guidDeviceIdentifier;
    DWORD dwWHQLLevel = 0;
};

struct DDBLTFX {
    DWORD dwSize = 0;
    DWORD dwDDFX = 0;
    DWORD dwFillColor = 0;
    DDCOLORKEY ddckDestColorkey;
    DDCOLORKEY ddckSrcColorkey;
};

// Copies between the two description layouts; dwSize is set to the target's.
DDSURFACEDESC2 ToSurfaceDesc2(const DDSURFACEDESC& desc);
DDSURFACEDESC ToSurfaceDesc(const DDSURFACEDESC2& desc);

// Reference counting shared by every DirectDraw object: one reference on
// creation, deleted when the last one goes.
class DirectDrawUnknown {
public:
    DirectDrawUnknown() = default;
    DirectDrawUnknown(const DirectDrawUnknown&) = delete;
    DirectDrawUnknown& operator=(const DirectDrawUnknown&) = delete;

    ULONG AddRef() { return ++mReferences; }
    ULONG Release()
    {
        const ULONG left = --mReferences;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~DirectDrawUnknown() = default;

private:
    std::atomic<ULONG> mReferences{1};
};

class IDirectDrawClipper : public DirectDrawUnknown {
public:
    // Clips blits to the client area of the window.
    virtual HRESULT SetHWnd(DWORD flags, HWND window) = 0;
    virtual HRESULT GetHWnd(HWND* window) = 0;
};

class IDirectDrawPalette : public DirectDrawUnknown {
public:
    virtual HRESULT GetEntries(DWORD flags, DWORD first, DWORD count, PALETTEENTRY* entries) = 0;
    virtual HRESULT SetEntries(DWORD flags, DWORD first, DWORD count, const PALETTEENTRY* entries) = 0;
};

class IDirectDrawSurface7 : public DirectDrawUnknown {
public:
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    // A null rectangle means the whole surface.
    virtual HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) = 0;
    virtual HRESULT Unlock(RECT* rect) = 0;
    virtual HRESULT Blt(RECT* destRect, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags,
                        DDBLTFX* fx) = 0;
    virtual HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags) = 0;
    virtual HRESULT Flip(IDirectDrawSurface7* targetOverride, DWORD flags) = 0;
    virtual HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** out) = 0;
    virtual HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) = 0;
    virtual HRESULT GetPixelFormat(DDPIXELFORMAT* format) = 0;
    virtual HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
    virtual HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
    virtual HRESULT SetClipper(IDirectDrawClipper* clipper) = 0;
    virtual HRESULT GetClipper(IDirectDrawClipper** clipper) = 0;
    virtual HRESULT IsLost() = 0;
    virtual HRESULT Restore() = 0;
    // Palettes colour 8-bit palette-indexed surfaces (textures).
    virtual HRESULT SetPalette(IDirectDrawPalette* palette) = 0;
    virtual HRESULT GetPalette(IDirectDrawPalette** palette) = 0;

    // The first-version forms.
    HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event);
    HRESULT GetSurfaceDesc(DDSURFACEDESC* desc);
    HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface7** out);
};
using IDirectDrawSurface = IDirectDrawSurface7;

class IDirectDraw7 : public DirectDrawUnknown {
public:
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate,
                                   DWORD flags) = 0;
    virtual HRESULT RestoreDisplayMode() = 0;
    virtual HRESULT GetDisplayMode(DDSURFACEDESC2* desc) = 0;
    virtual HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out, void* outer) = 0;
    virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer) = 0;
    virtual HRESULT GetMonitorFrequency(DWORD* frequency) = 0;
    virtual HRESULT FlipToGDISurface() = 0;
    virtual HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) = 0;
    // 256 entries; DDPCAPS_8BIT is required.
    virtual HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** out, void* outer) = 0;
    virtual HRESULT GetAvailableVidMem(DDSCAPS2* caps, DWORD* total, DWORD* free) = 0;
    // Names the renderer that Direct3D draws with (see platform/Direct3D.h).
    virtual HRESULT GetDeviceIdentifier(DDDEVICEIDENTIFIER2* identifier, DWORD flags) = 0;

    // The first-version forms.
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel);
    HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface7** out, void* outer);
};
using IDirectDraw = IDirectDraw7;

// The library's two entry points. A null driver GUID means the display.
HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** out, void* outer);
HRESULT DirectDrawCreateEx(GUID* driver, void** out, REFIID iid, void* outer);
using DirectDrawCreateFunction = HRESULT (*)(GUID*, IDirectDraw**, void*);
using DirectDrawCreateExFunction = HRESULT (*)(GUID*, void**, REFIID, void*);

namespace Platform {

// The name under which LoadLibraryA answers with the two entry points above.
inline constexpr const char* DirectDrawLibraryName = "ddraw.dll";

// Holds one reference to a DirectDraw object and releases it.
template <class T>
class DDRef {
public:
    DDRef() = default;
    // Takes over a reference the caller holds.
    explicit DDRef(T* object) : mObject(object) {}
    DDRef(const DDRef& other) : mObject(other.mObject)
    {
        if (mObject)
            mObject->AddRef();
    }
    DDRef(DDRef&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}
    DDRef& operator=(DDRef other) noexcept
    {
        std::swap(mObject, other.mObject);
        return *this;
    }
    ~DDRef() { Reset(); }

    void Reset()
    {
        if (T* object = std::exchange(mObject, nullptr))
            object->Release();
    }
    T* Get() const { return mObject; }
    T* operator->() const { return mObject; }
    explicit operator bool() const { return mObject != nullptr; }
    // For out-parameters: releases what is held first.
    T** Receive()
    {
        Reset();
        return &mObject;
    }

private:
    T* mObject = nullptr;
};

// A surface of another implementation that passes its calls on to one of
// ours (the test doubles) names it, so that Direct3D reaches the memory.
class SurfaceWrapper {
public:
    virtual IDirectDrawSurface7* WrappedSurface() const = 0;

protected:
    ~SurfaceWrapper() = default;
};

// What Direct3D keeps beside a surface it draws into or samples: its own copy
// of the picture on the renderer. The surface calls it around every access of
// its memory (locks, blits, fills, flips), on whichever thread makes it; it
// is deleted with the surface.
class SurfaceAttachment {
public:
    virtual ~SurfaceAttachment() = default;
    // The memory is about to be read or written: newer drawing comes back into it first.
    virtual void BeforeMemoryAccess() = 0;
    // The memory was written: the copy is stale.
    virtual void MemoryWritten() = 0;
};

// A surface's memory as it stands, read without a lock.
struct SurfaceMemory {
    std::uint8_t* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
    DDPIXELFORMAT format;
    DWORD caps = 0;
    // The memory layout as an SDL pixel-format value.
    std::uint32_t layout = 0;
};

// The stand-in's own surface behind a surface (itself, or what a
// SurfaceWrapper passes its calls to); null for a surface of another kind.
IDirectDrawSurface7* StandInSurface(IDirectDrawSurface7* surface);
// For surfaces of this stand-in (also behind a SurfaceWrapper); false otherwise.
bool GetSurfaceMemory(IDirectDrawSurface7* surface, SurfaceMemory& out);
// The 256 entries of the surface's palette with their flags as alpha (255
// when the palette was made without DDPCAPS_ALPHA); false without a palette.
bool GetSurfacePalette(IDirectDrawSurface7* surface, PALETTEENTRY (&entries)[256], std::uint64_t* version);
SurfaceAttachment* GetSurfaceAttachment(IDirectDrawSurface7* surface);
// Replaces the attachment (deleting the old one); false for a surface not of this stand-in.
bool SetSurfaceAttachment(IDirectDrawSurface7* surface, std::unique_ptr<SurfaceAttachment> attachment);

// The screen a DirectDraw object reports. Filled from SDL's desktop unless a
// caller (a test, a benchmark) describes one of its own.
struct DirectDrawScreen {
    int width = 0;
    int height = 0;
    DDPIXELFORMAT format;
    // The monitor's refresh rate in Hz; GetMonitorFrequency fails when unknown.
    DWORD frequency = 0;
    bool frequencyKnown = false;
    // Whether stretching blits are smoothed (bilinear) rather than nearest-pixel.
    bool smoothStretch = false;
};

// The screen of SDL's first display (SDL video is started when needed).
DirectDrawScreen DesktopDirectDrawScreen();
// A pixel format of 16 or 32 bits per pixel given by its channel masks.
DDPIXELFORMAT RgbPixelFormat(DWORD bitsPerPixel, DWORD redMask, DWORD greenMask, DWORD blueMask);

// A DirectDraw object on a given screen (the entry points use the desktop's).
IDirectDraw7* CreateDirectDraw(const DirectDrawScreen& screen);

// Writes into a primary surface made off the main thread (the thread that
// created its DirectDraw object) are kept and copied to the window by this
// call on the main thread; such writes push an SDL event of the type below to
// wake the main loop.
void PresentPendingDirectDrawFrames();
std::uint32_t DirectDrawWakeEventType();

} // namespace Platform
