// The Direct3D renderer: device, render states, textures and the record of
// failures. The drawing operations live in D3DInterfaceDraw.cpp.

#include "framework/graphics/D3DInterface.h"

#include "framework/core/CriticalSection.h"
#include "framework/graphics/D3DTextureData.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/DirectXErrors.h"
#include "framework/graphics/DisplayHost.h"
#include "framework/graphics/MemoryImage.h"

namespace Kova {

namespace {

struct FormatShape {
    int code;
    DWORD flags;
    DWORD bits;
    DWORD alpha, red, green, blue;
};

constexpr FormatShape FormatShapes[] = {
    {D3DInterface::A8R8G8B8, DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF},
    {D3DInterface::A4R4G4B4, DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0xF000, 0x0F00, 0x00F0, 0x000F},
    {D3DInterface::R5G6B5, DDPF_RGB, 16, 0, 0xF800, 0x07E0, 0x001F},
    {D3DInterface::Palette8, DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0},
};

HRESULT AddTextureFormat(DDPIXELFORMAT* format, void* context)
{
    if (format)
        *static_cast<int*>(context) |= D3DInterface::GetTextureFormatCode(*format);
    return D3DENUMRET_OK;
}

}  // namespace

D3DInterface::D3DInterface()
{
    minTextureWidth = minTextureHeight = maxTextureWidth = maxTextureHeight = 64;
    maxTextureAspect = 1;
}

D3DInterface::~D3DInterface()
{
    Cleanup();
}

void D3DInterface::MakeTexturePixelFormat(DDPIXELFORMAT& format, int code)
{
    format = DDPIXELFORMAT{};
    format.dwSize = 32;
    for (const FormatShape& shape : FormatShapes)
        if (shape.code == code) {
            format.dwFlags = shape.flags;
            format.dwRGBBitCount = shape.bits;
            format.dwRGBAlphaBitMask = shape.alpha;
            format.dwRBitMask = shape.red;
            format.dwGBitMask = shape.green;
            format.dwBBitMask = shape.blue;
        }
}

int D3DInterface::GetTextureFormatCode(const DDPIXELFORMAT& format)
{
    for (const FormatShape& shape : FormatShapes)
        if (format.dwFlags == shape.flags && format.dwRGBBitCount == shape.bits &&
            format.dwRGBAlphaBitMask == shape.alpha && format.dwRBitMask == shape.red &&
            format.dwGBitMask == shape.green && format.dwBBitMask == shape.blue)
            return shape.code;
    return 0;
}

bool D3DInterface::CheckDXError(const std::string& callName, HRESULT result)
{
    if (SUCCEEDED(result))
        return false;
    last3DError = callName + ": " + GetDirectXErrorString(result);
    if (display && display->app)
        display->app->Write3DRuntimeError(last3DError);
    return true;
}

bool D3DInterface::Init(DDInterface* owner)
{
    last3DError.clear();
    display = owner;
    directDraw7 = owner->directDraw7;
    width = owner->width;
    height = owner->height;
    // Without the version-7 object there is no Direct3D to reach.
    if (!directDraw7 || !owner->drawSurface) {
        last3DError = "No DirectDraw 7 object";
        return false;
    }
    void* surface7 = nullptr;
    if (CheckDXError("Query DrawSurface", owner->drawSurface->QueryInterface(IID_IDirectDrawSurface7, &surface7)))
        return false;
    drawSurface = Platform::DDRef<IDirectDrawSurface7>(static_cast<IDirectDrawSurface7*>(surface7));
    return InitDevice();
}

bool D3DInterface::InitDevice()
{
    void* object = nullptr;
    if (CheckDXError("QueryInterface IID_IDirect3D7", directDraw7->QueryInterface(IID_IDirect3D7, &object)))
        return false;
    direct3D = Platform::DDRef<IDirect3D7>(static_cast<IDirect3D7*>(object));
    if (CheckDXError("CreateDevice IID_IDirect3DHALDevice",
                     direct3D->CreateDevice(IID_IDirect3DHALDevice, drawSurface.Get(), device.Receive())))
        return false;
    D3DDEVICEDESC7 caps;
    if (CheckDXError("", device->GetCaps(&caps)))
        return false;

    if (caps.dwMaxTextureWidth == 0) {
        minTextureWidth = minTextureHeight = maxTextureWidth = maxTextureHeight = 64;
        maxTextureAspect = 1;
    } else {
        const auto limit = [](DWORD value, int low, int high) {
            return static_cast<int>(
                std::min<DWORD>(std::max<DWORD>(value, static_cast<DWORD>(low)), static_cast<DWORD>(high)));
        };
        minTextureWidth = limit(caps.dwMinTextureWidth, 1, 0x7FFFFFFF);
        minTextureHeight = limit(caps.dwMinTextureHeight, 1, 0x7FFFFFFF);
        maxTextureWidth = limit(caps.dwMaxTextureWidth, 0, 1024);
        maxTextureHeight = limit(caps.dwMaxTextureHeight, 0, 1024);
        maxTextureAspect =
            caps.dwMaxTextureAspectRatio == 0 ? 65536 : limit(caps.dwMaxTextureAspectRatio, 1, 0x7FFFFFFF);
    }

    int formats = 0;
    device->EnumTextureFormats(&AddTextureFormat, &formats);
    if ((caps.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_ALPHAPALETTE) == 0)
        formats &= ~Palette8;
    supportedTextureFormats = formats;

    SetupViewport();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    return true;
}

void D3DInterface::SetupViewport()
{
    viewport = D3DVIEWPORT7{};
    viewport.dwWidth = static_cast<DWORD>(std::max(width, 0));
    viewport.dwHeight = static_cast<DWORD>(std::max(height, 0));
    viewport.dvMinZ = 0.0f;
    viewport.dvMaxZ = 1.0f;
    if (device)
        device->SetViewport(&viewport);
}

bool D3DInterface::BeginDrawing()
{
    if (!device || (display && display->app && display->app->IsMinimisedNow()))
        return false;
    if (sceneOpen)
        return true;
    if (FAILED(device->SetRenderTarget(drawSurface.Get(), 0))) {
        renderTargetLost = true;
        return false;
    }
    renderTargetLost = false;

    device->BeginScene();
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTFP_NONE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetRenderState(D3DRENDERSTATE_DITHERENABLE, FALSE);
    device->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE);
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    sceneOpen = true;
    linearFilterOn = false;
    return true;
}

void D3DInterface::EndDrawing()
{
    if (sceneOpen && device)
        device->EndScene();
    sceneOpen = false;
    last3DError.clear();
}

void D3DInterface::SetBlendMode(DrawMode drawMode)
{
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND,
                           drawMode == DrawMode::Additive ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
}

void D3DInterface::SetLinearFilter(bool on)
{
    if (on == linearFilterOn)
        return;
    const char* callName = on ? "SetTextureStageState LINEAR" : "SetTextureStageState Point";
    const DWORD value = on ? 2 : 1;
    CheckDXError(callName, device->SetTextureStageState(0, D3DTSS_MINFILTER, value));
    CheckDXError(callName, device->SetTextureStageState(0, D3DTSS_MAGFILTER, value));
    CheckDXError(callName, device->SetTextureStageState(0, D3DTSS_MIPFILTER, value));
    linearFilterOn = on;
}

Platform::DDRef<IDirectDrawSurface7> D3DInterface::CreateTextureSurface(IDirectDraw7* directDraw,
                                                                        IDirect3DDevice7* device, int textureWidth,
                                                                        int textureHeight, int format)
{
    Platform::DDRef<IDirectDrawSurface7> texture;
    if (!directDraw || !device || FAILED(device->SetTexture(0, nullptr)))
        return texture;
    DDSURFACEDESC2 desc;
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    desc.ddsCaps.dwCaps2 = DDSCAPS2_D3DTEXTUREMANAGE;
    desc.dwWidth = static_cast<DWORD>(textureWidth);
    desc.dwHeight = static_cast<DWORD>(textureHeight);
    MakeTexturePixelFormat(desc.ddpfPixelFormat, format);
    if (FAILED(directDraw->CreateSurface(&desc, texture.Receive(), nullptr)))
        texture.Reset();
    return texture;
}

bool D3DInterface::PrepareImageTexture(MemoryImage* image)
{
    bool created = false;
    bool discardAfter = false;
    if (!image->textureData) {
        image->textureData = new TextureData(this);
        {
            CriticalSectionLock lock(display->displayLock);
            textureImages.insert(image);
        }
        created = true;
        discardAfter = image->wantDiscardBits;
    }
    image->textureData->CheckValid(image, directDraw7.Get(), device.Get());
    // From now on the textures hold the picture.
    if (created && discardAfter)
        image->DiscardBits();
    return image->textureData && image->textureData->format != 0;
}

void D3DInterface::RemoveImageTexture(MemoryImage* image)
{
    if (!image || !image->textureData)
        return;
    delete image->textureData;
    image->textureData = nullptr;
    if (display) {
        CriticalSectionLock lock(display->displayLock);
        textureImages.erase(image);
    } else {
        textureImages.erase(image);
    }
}

void D3DInterface::Cleanup()
{
    EndDrawing();
    for (MemoryImage* image : textureImages) {
        delete image->textureData;
        image->textureData = nullptr;
    }
    textureImages.clear();
    device.Reset();
    direct3D.Reset();
    drawSurface.Reset();
    directDraw7.Reset();
}

}  // namespace Kova
