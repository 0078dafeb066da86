// The Direct3D stand-in on its own: devices over DirectDraw surfaces, the
// scene rules, and the render target and textures kept in step with the
// surfaces' memory.

#include "platform/Direct3D.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using Platform::DDRef;

class Direct3DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Platform::DirectDrawScreen screen;
        screen.width = 640;
        screen.height = 480;
        screen.format = Platform::RgbPixelFormat(32, 0xFF0000, 0xFF00, 0xFF);
        directDraw = DDRef<IDirectDraw7>(Platform::CreateDirectDraw(screen));
        void* object = nullptr;
        ASSERT_EQ(directDraw->QueryInterface(IID_IDirect3D7, &object), DD_OK);
        direct3D = DDRef<IDirect3D7>(static_cast<IDirect3D7*>(object));
        target = Surface(16, 16, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE);
        ASSERT_EQ(direct3D->CreateDevice(IID_IDirect3DHALDevice, target.Get(), device.Receive()), D3D_OK);
    }

    DDRef<IDirectDrawSurface7> Surface(int width, int height, DWORD caps, const DDPIXELFORMAT* format = nullptr)
    {
        DDSURFACEDESC2 desc;
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | (format ? DDSD_PIXELFORMAT : 0);
        desc.ddsCaps.dwCaps = caps;
        desc.dwWidth = static_cast<DWORD>(width);
        desc.dwHeight = static_cast<DWORD>(height);
        if (format)
            desc.ddpfPixelFormat = *format;
        DDRef<IDirectDrawSurface7> surface;
        EXPECT_EQ(directDraw->CreateSurface(&desc, surface.Receive(), nullptr), DD_OK);
        return surface;
    }

    static std::uint32_t Pixel(IDirectDrawSurface7* surface, int x, int y)
    {
        DDSURFACEDESC2 desc;
        desc.dwSize = sizeof(desc);
        if (surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) != DD_OK)
            return 0xDEADBEEF;
        std::uint32_t value = 0;
        std::memcpy(&value, static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * 4, 4);
        surface->Unlock(nullptr);
        return value & 0xFFFFFF;
    }

    // A textured square over pixels (x, y) to (x + size - 1, y + size - 1).
    HRESULT DrawSquare(int x, int y, int size, D3DCOLOR colour = 0xFFFFFFFF)
    {
        D3DTLVERTEX quad[4];
        const float corners[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {1, 0, 1, 0}, {1, 1, 1, 1}};
        for (int i = 0; i < 4; ++i) {
            quad[i].sx = static_cast<float>(x) - 0.5f + corners[i][0] * static_cast<float>(size);
            quad[i].sy = static_cast<float>(y) - 0.5f + corners[i][1] * static_cast<float>(size);
            quad[i].tu = corners[i][2];
            quad[i].tv = corners[i][3];
            quad[i].color = colour;
        }
        return device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, quad, 4, 0);
    }

    DDRef<IDirectDraw7> directDraw;
    DDRef<IDirect3D7> direct3D;
    DDRef<IDirectDrawSurface7> target;
    DDRef<IDirect3DDevice7> device;
};

TEST_F(Direct3DTest, DevicesAndScenesFollowTheRules)
{
    DDRef<IDirectDrawSurface7> plain = Surface(8, 8, DDSCAPS_OFFSCREENPLAIN);
    DDRef<IDirect3DDevice7> other;
    EXPECT_EQ(direct3D->CreateDevice(IID_IDirect3DHALDevice, plain.Get(), other.Receive()), DDERR_INVALIDCAPS);
    EXPECT_EQ(device->SetTexture(0, plain.Get()), DDERR_INVALIDCAPS);

    D3DTLVERTEX vertices[3];
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, vertices, 3, 0), D3DERR_SCENE_NOT_IN_SCENE);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->BeginScene(), D3DERR_SCENE_IN_SCENE);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0x142, vertices, 3, 0), D3DERR_INVALIDVERTEXTYPE);
    EXPECT_EQ(device->EndScene(), D3D_OK);

    D3DDEVICEDESC7 caps;
    ASSERT_EQ(device->GetCaps(&caps), D3D_OK);
    EXPECT_GE(caps.dwMaxTextureWidth, 1024u);  // also on a renderer that names no limit
    EXPECT_TRUE(caps.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_ALPHAPALETTE);
}

TEST_F(Direct3DTest, TheTargetAndTheSurfaceMemoryStayOnePicture)
{
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1, 0), D3D_OK);
    EXPECT_EQ(Pixel(target.Get(), 3, 3), 0x102030u);

    // Written through a lock, then drawn over in part: both stay.
    DDSURFACEDESC2 desc;
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(target->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    const std::uint32_t white = 0xFFFFFF;
    std::memcpy(static_cast<std::uint8_t*>(desc.lpSurface) + 15 * desc.lPitch + 15 * 4, &white, 4);
    target->Unlock(nullptr);
    const D3DRECT corner{0, 0, 2, 2};
    ASSERT_EQ(device->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF00FF00, 1, 0), D3D_OK);
    EXPECT_EQ(Pixel(target.Get(), 15, 15), 0xFFFFFFu);
    EXPECT_EQ(Pixel(target.Get(), 1, 1), 0x00FF00u);
    EXPECT_EQ(Pixel(target.Get(), 2, 2), 0x102030u);
}

TEST_F(Direct3DTest, TexturesFollowTheirMemoryAndPalette)
{
    DDPIXELFORMAT indexed;
    indexed.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
    indexed.dwRGBBitCount = 8;
    DDRef<IDirectDrawSurface7> texture = Surface(4, 4, DDSCAPS_TEXTURE, &indexed);
    PALETTEENTRY entries[256] = {};
    entries[0] = PALETTEENTRY{255, 0, 0, 255};
    DDRef<IDirectDrawPalette> palette;
    ASSERT_EQ(directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, entries, palette.Receive(),
                                        nullptr),
              DD_OK);
    ASSERT_EQ(texture->SetPalette(palette.Get()), DD_OK);

    ASSERT_EQ(device->BeginScene(), D3D_OK);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    ASSERT_EQ(device->SetTexture(0, texture.Get()), D3D_OK);
    ASSERT_EQ(DrawSquare(0, 0, 4), D3D_OK);
    // A new palette colour shows at the next draw.
    entries[0] = PALETTEENTRY{0, 0, 255, 255};
    ASSERT_EQ(palette->SetEntries(0, 0, 1, entries), DD_OK);
    ASSERT_EQ(DrawSquare(4, 0, 4), D3D_OK);
    // So does what a lock wrote into the texture.
    DDSURFACEDESC2 desc;
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(texture->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
    std::memset(desc.lpSurface, 1, 4);
    texture->Unlock(nullptr);
    entries[1] = PALETTEENTRY{0, 255, 0, 255};
    palette->SetEntries(0, 1, 1, entries + 1);
    ASSERT_EQ(DrawSquare(8, 0, 4), D3D_OK);
    // Lines light both their pixels and leave out the last one.
    ASSERT_EQ(device->SetTexture(0, nullptr), D3D_OK);
    D3DTLVERTEX line[2];
    line[0].sx = 0;
    line[0].sy = 10;
    line[1].sx = 5;
    line[1].sy = 10;
    line[0].color = line[1].color = 0xFFFFFFFF;
    ASSERT_EQ(device->DrawPrimitive(D3DPT_LINESTRIP, D3DFVF_TLVERTEX, line, 2, 0), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);

    EXPECT_EQ(Pixel(target.Get(), 1, 1), 0xFF0000u);
    EXPECT_EQ(Pixel(target.Get(), 5, 1), 0x0000FFu);
    EXPECT_EQ(Pixel(target.Get(), 8, 0), 0x00FF00u);
    EXPECT_EQ(Pixel(target.Get(), 8, 1), 0x0000FFu);
    EXPECT_EQ(Pixel(target.Get(), 0, 10), 0xFFFFFFu);
    EXPECT_EQ(Pixel(target.Get(), 4, 10), 0xFFFFFFu);
    EXPECT_EQ(Pixel(target.Get(), 5, 10), 0u);
}

} // namespace
