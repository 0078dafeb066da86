#pragma once
// The Direct3D 7 stand-in: a device reached through a DirectDraw object
// (QueryInterface for IID_IDirect3D7, then CreateDevice on a 3D surface) that
// keeps render and texture-stage states and draws pre-transformed, pre-lit
// vertices (D3DFVF_TLVERTEX) as triangle lists, strips and fans and line
// strips on an SDL renderer with SDL_RenderGeometry. Normal and additive
// blending, point and bilinear filtering, clamped texture coordinates and the
// viewport's clipping are honoured. A pixel's centre lies at integer
// coordinates, as Direct3D has it; SDL's lies half a pixel further.
//
// The render target is a DirectDraw surface: the device draws into a texture
// of the renderer and brings the picture back into the surface's memory
// before DirectDraw reads or writes it, and takes the memory up again after
// DirectDraw wrote it. Textures are DirectDraw surfaces (A8R8G8B8, A4R4G4B4,
// R5G6B5 or 8-bit palette indices) whose memory is the shadow copy that locks
// read back; they are uploaded to the renderer when drawn after a change.
//
// One renderer serves the process, made on the main thread when first asked
// for: SDL's choice (or the one SDL_HINT_RENDER_DRIVER names), and SDL's
// software renderer where the video driver has no display (offscreen, dummy)
// or nothing else starts. Also here: the Direct3D 8 entry point of "d3d8.dll",
// which the hardware test asks for the adapter's identity.

#include "platform/DirectDraw.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern const IID IID_IDirect3DHALDevice;
extern const IID IID_IDirect3DRGBDevice;

constexpr HRESULT D3D_OK = 0;
constexpr HRESULT D3DERR_INVALID_DEVICE = MakeDirectDrawResult(705);
constexpr HRESULT D3DERR_INITFAILED = MakeDirectDrawResult(706);
constexpr HRESULT D3DERR_INVALIDPRIMITIVETYPE = MakeDirectDrawResult(736);
constexpr HRESULT D3DERR_INVALIDVERTEXTYPE = MakeDirectDrawResult(737);
constexpr HRESULT D3DERR_TEXTURE_BADSIZE = MakeDirectDrawResult(738);
constexpr HRESULT D3DERR_SCENE_IN_SCENE = MakeDirectDrawResult(760);
constexpr HRESULT D3DERR_SCENE_NOT_IN_SCENE = MakeDirectDrawResult(761);
constexpr HRESULT D3DERR_SCENE_BEGIN_FAILED = MakeDirectDrawResult(762);
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = MakeDirectDrawResult(2072);
constexpr HRESULT D3DERR_UNSUPPORTEDFACTORVALUE = MakeDirectDrawResult(2079);

using D3DCOLOR = DWORD;

// Pre-transformed, pre-lit vertex.
struct D3DTLVERTEX {
    float sx = 0;
    float sy = 0;
    float sz = 0;
    float rhw = 1;
    D3DCOLOR color = 0;
    D3DCOLOR specular = 0;
    float tu = 0;
    float tv = 0;
};

constexpr DWORD D3DFVF_XYZRHW = 0x004;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
constexpr DWORD D3DFVF_SPECULAR = 0x080;
constexpr DWORD D3DFVF_TEX1 = 0x100;
constexpr DWORD D3DFVF_TLVERTEX = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

enum D3DPRIMITIVETYPE : DWORD {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

enum D3DRENDERSTATETYPE : DWORD {
    D3DRENDERSTATE_ZENABLE = 7,
    D3DRENDERSTATE_ZWRITEENABLE = 14,
    D3DRENDERSTATE_SRCBLEND = 19,
    D3DRENDERSTATE_DESTBLEND = 20,
    D3DRENDERSTATE_CULLMODE = 22,
    D3DRENDERSTATE_DITHERENABLE = 26,
    D3DRENDERSTATE_ALPHABLENDENABLE = 27,
    D3DRENDERSTATE_SPECULARENABLE = 29,
    D3DRENDERSTATE_LIGHTING = 137,
};

enum D3DBLEND : DWORD {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
};

constexpr DWORD D3DCULL_NONE = 1;
constexpr DWORD D3DCULL_CW = 2;
constexpr DWORD D3DCULL_CCW = 3;

enum D3DTEXTURESTAGESTATETYPE : DWORD {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_ADDRESSU = 13,
    D3DTSS_ADDRESSV = 14,
    D3DTSS_MAGFILTER = 16,
    D3DTSS_MINFILTER = 17,
    D3DTSS_MIPFILTER = 18,
};

// Texture operations.
constexpr DWORD D3DTOP_DISABLE = 1;
constexpr DWORD D3DTOP_SELECTARG1 = 2;
constexpr DWORD D3DTOP_SELECTARG2 = 3;
constexpr DWORD D3DTOP_MODULATE = 4;
// Texture addressing.
constexpr DWORD D3DTADDRESS_WRAP = 1;
constexpr DWORD D3DTADDRESS_CLAMP = 3;
// Filters: magnification, minification, mip levels.
constexpr DWORD D3DTFG_POINT = 1;
constexpr DWORD D3DTFG_LINEAR = 2;
constexpr DWORD D3DTFN_POINT = 1;
constexpr DWORD D3DTFN_LINEAR = 2;
constexpr DWORD D3DTFP_NONE = 1;
constexpr DWORD D3DTFP_POINT = 2;

constexpr DWORD D3DCLEAR_TARGET = 0x1;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
constexpr DWORD D3DCLEAR_STENCIL = 0x4;

constexpr DWORD D3DPTEXTURECAPS_PERSPECTIVE = 0x1;
constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x2;
constexpr DWORD D3DPTEXTURECAPS_ALPHA = 0x4;
constexpr DWORD D3DPTEXTURECAPS_ALPHAPALETTE = 0x80;

constexpr HRESULT D3DENUMRET_CANCEL = 0;
constexpr HRESULT D3DENUMRET_OK = 1;

struct D3DRECT {
    LONG x1 = 0;
    LONG y1 = 0;
    LONG x2 = 0;
    LONG y2 = 0;
};

struct D3DVIEWPORT7 {
    DWORD dwX = 0;
    DWORD dwY = 0;
    DWORD dwWidth = 0;
    DWORD dwHeight = 0;
    float dvMinZ = 0;
    float dvMaxZ = 1;
};

struct D3DPRIMCAPS {
    DWORD dwSize = sizeof(D3DPRIMCAPS);
    DWORD dwMiscCaps = 0;
    DWORD dwRasterCaps = 0;
    DWORD dwZCmpCaps = 0;
    DWORD dwSrcBlendCaps = 0;
    DWORD dwDestBlendCaps = 0;
    DWORD dwAlphaCmpCaps = 0;
    DWORD dwShadeCaps = 0;
    DWORD dwTextureCaps = 0;
    DWORD dwTextureFilterCaps = 0;
    DWORD dwTextureBlendCaps = 0;
    DWORD dwTextureAddressCaps = 0;
};

struct D3DDEVICEDESC7 {
    DWORD dwDevCaps = 0;
    D3DPRIMCAPS dpcLineCaps;
    D3DPRIMCAPS dpcTriCaps;
    DWORD dwDeviceRenderBitDepth = 0;
    DWORD dwDeviceZBufferBitDepth = 0;
    DWORD dwMinTextureWidth = 0;
    DWORD dwMinTextureHeight = 0;
    DWORD dwMaxTextureWidth = 0;
    DWORD dwMaxTextureHeight = 0;
    DWORD dwMaxTextureRepeat = 0;
    DWORD dwMaxTextureAspectRatio = 0;
    DWORD dwMaxAnisotropy = 0;
    GUID deviceGUID;
};

using LPD3DENUMPIXELFORMATSCALLBACK = HRESULT (*)(DDPIXELFORMAT* format, void* context);

class IDirect3DDevice7 : public DirectDrawUnknown {
public:
    virtual HRESULT GetCaps(D3DDEVICEDESC7* desc) = 0;
    virtual HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // Null rectangles (count 0) clear the whole viewport.
    virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT7* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT7* viewport) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value) = 0;
    // A texture surface, or null for none.
    virtual HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture) = 0;
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertexType, const void* vertices, DWORD count,
                                  DWORD flags) = 0;
    virtual HRESULT SetRenderTarget(IDirectDrawSurface7* target, DWORD flags) = 0;
    virtual HRESULT GetRenderTarget(IDirectDrawSurface7** target) = 0;
};

class IDirect3D7 : public DirectDrawUnknown {
public:
    // The render target must be a surface with DDSCAPS_3DDEVICE.
    virtual HRESULT CreateDevice(REFIID deviceType, IDirectDrawSurface7* renderTarget, IDirect3DDevice7** out) = 0;
};

// ---- Direct3D 8, for the adapter's identity --------------------------------

constexpr UINT D3D_SDK_VERSION = 220;
constexpr DWORD D3DENUM_NO_WHQL_LEVEL = 0x2;

struct D3DADAPTER_IDENTIFIER8 {
    char Driver[512] = {};
    char Description[512] = {};
    std::uint64_t DriverVersion = 0;
    DWORD VendorId = 0;
    DWORD DeviceId = 0;
    DWORD SubSysId = 0;
    DWORD Revision = 0;
    GUID DeviceIdentifier;
    DWORD WHQLLevel = 0;
};

class IDirect3D8 : public DirectDrawUnknown {
public:
    virtual UINT GetAdapterCount() = 0;
    virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER8* identifier) = 0;
};

// Null for another SDK version, or when no renderer starts.
IDirect3D8* Direct3DCreate8(UINT sdkVersion);
using Direct3DCreate8Function = IDirect3D8* (*)(UINT);

namespace Platform {

// The name under which LoadLibraryA answers with Direct3DCreate8.
inline constexpr const char* Direct3D8LibraryName = "d3d8.dll";

// The object a DirectDraw object answers for IID_IDirect3D7; null when no renderer starts.
IDirect3D7* CreateDirect3D();

// Who draws: the renderer's name and, for an OpenGL one, its vendor and
// renderer strings ("opengl: Mesa llvmpipe (...)"); the file of the library
// that implements it; a GUID made from the description.
struct RendererIdentity {
    bool valid = false;
    std::string name;
    std::string description;
    std::string driver;
    GUID deviceGuid;
    // The largest texture side the renderer takes.
    int maxTextureSize = 0;
};
// Starts the renderer when needed (main thread); invalid when none starts.
RendererIdentity GetRendererIdentity();

// What decides which renderer would start and what it would call itself,
// gathered without starting it (starting an OpenGL one loads its driver):
// SDL's version, video and render drivers, the display's name, and the variables
// that steer OpenGL's driver choice. Equal keys mean the identity above is
// the same; empty when video does not start.
std::string RendererIdentityKey();

// Copies text into a fixed character array, cut and zero-terminated.
template <std::size_t N>
void CopyText(char (&to)[N], const std::string& text)
{
    const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    text.copy(to, n);
    to[n] = '\0';
}

}  // namespace Platform
