#include "tests/framework/graphics/DisplayTestSupport.h"

#include "framework/graphics/D3DClipping.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/D3DTextureData.h"
#include "framework/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace Kova::Test {
namespace {

// Passes every call to the stand-in's device and writes the drawing ones to a
// log ("DrawPrimitive 5 4": type and vertex count); a call may be made to fail.
class RecordingDevice final : public IDirect3DDevice7 {
public:
    explicit RecordingDevice(IDirect3DDevice7* inner) : mInner(inner) { inner->AddRef(); }

    std::vector<std::string> log;
    std::function<HRESULT(const std::string&)> fail;

    HRESULT GetCaps(D3DDEVICEDESC7* desc) override { return mInner->GetCaps(desc); }
    HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) override
    {
        return mInner->EnumTextureFormats(callback, context);
    }
    HRESULT BeginScene() override { return Enter("BeginScene") ? Failure() : mInner->BeginScene(); }
    HRESULT EndScene() override { return mInner->EndScene(); }
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override
    {
        return mInner->Clear(count, rects, flags, color, z, stencil);
    }
    HRESULT SetViewport(const D3DVIEWPORT7* viewport) override { return mInner->SetViewport(viewport); }
    HRESULT GetViewport(D3DVIEWPORT7* viewport) override { return mInner->GetViewport(viewport); }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        return mInner->SetRenderState(state, value);
    }
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override
    {
        return mInner->GetRenderState(state, value);
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) override
    {
        if (state == D3DTSS_MAGFILTER)
            Enter("Filter " + std::to_string(value));
        return mInner->SetTextureStageState(stage, state, value);
    }
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value) override
    {
        return mInner->GetTextureStageState(stage, state, value);
    }
    HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture) override
    {
        return Enter(texture ? "SetTexture" : "SetTexture null") ? Failure() : mInner->SetTexture(stage, texture);
    }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertexType, const void* vertices, DWORD count,
                          DWORD flags) override
    {
        if (Enter("DrawPrimitive " + std::to_string(type) + " " + std::to_string(count)))
            return Failure();
        lastVertices.assign(static_cast<const D3DTLVERTEX*>(vertices),
                            static_cast<const D3DTLVERTEX*>(vertices) + count);
        return mInner->DrawPrimitive(type, vertexType, vertices, count, flags);
    }
    HRESULT SetRenderTarget(IDirectDrawSurface7* target, DWORD flags) override
    {
        return Enter("SetRenderTarget") ? Failure() : mInner->SetRenderTarget(target, flags);
    }
    HRESULT GetRenderTarget(IDirectDrawSurface7** target) override { return mInner->GetRenderTarget(target); }

    std::vector<D3DTLVERTEX> lastVertices;

    std::vector<std::string> Draws() const
    {
        std::vector<std::string> draws;
        for (const std::string& call : log)
            if (call.rfind("DrawPrimitive", 0) == 0)
                draws.push_back(call);
        return draws;
    }

private:
    bool Enter(const std::string& call)
    {
        log.push_back(call);
        mFailure = fail ? fail(call) : D3D_OK;
        return mFailure != D3D_OK;
    }
    HRESULT Failure() const { return mFailure; }

    Platform::DDRef<IDirect3DDevice7> mInner;
    HRESULT mFailure = D3D_OK;
};

DisplaySettings Settings(int width, int height)
{
    DisplaySettings settings;
    settings.width = width;
    settings.height = height;
    settings.colourDepth = 32;
    return settings;
}

// A windowed 3D display on a 32-bit desktop, its device recorded.
class Display3D {
public:
    explicit Display3D(int width = 64, int height = 48) : fixture(Desktop8888(), Settings(width, height))
    {
        fixture.display->is3D = true;
        result = fixture.Init();
        if (result != DDInterface::RESULT_OK)
            return;
        D3DInterface& renderer = Renderer();
        device = new RecordingDevice(renderer.device.Get());
        renderer.device = Platform::DDRef<IDirect3DDevice7>(device);
    }

    D3DInterface& Renderer() { return *fixture.display->d3dInterface; }
    DDImage* Screen() { return fixture.display->GetScreenImage(); }
    // 0xRRGGBB of the draw surface, after what was drawn so far.
    std::uint32_t Pixel(int x, int y) { return SurfacePixel(fixture.display->drawSurface.Get(), x, y) & 0xFFFFFF; }
    std::unique_ptr<DDImage> Image(int width, int height, std::uint32_t argb)
    {
        return FlatImage(fixture.display.get(), width, height, argb);
    }

    DisplayFixture fixture;
    int result = -1;
    RecordingDevice* device = nullptr;  // owned by the renderer
};

bool Near(std::uint32_t rgb, std::uint32_t expected, int tolerance = 2)
{
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((rgb >> shift) & 0xFF), b = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

// The renderer's shared texture limits, put back after a test that sets them.
class TextureLimits {
public:
    TextureLimits(int minimum, int maximum, int aspect)
    {
        D3DInterface::minTextureWidth = D3DInterface::minTextureHeight = minimum;
        D3DInterface::maxTextureWidth = D3DInterface::maxTextureHeight = maximum;
        D3DInterface::maxTextureAspect = aspect;
    }
    ~TextureLimits()
    {
        D3DInterface::minTextureWidth = mMinW;
        D3DInterface::minTextureHeight = mMinH;
        D3DInterface::maxTextureWidth = mMaxW;
        D3DInterface::maxTextureHeight = mMaxH;
        D3DInterface::maxTextureAspect = mAspect;
    }

private:
    int mMinW = D3DInterface::minTextureWidth, mMinH = D3DInterface::minTextureHeight;
    int mMaxW = D3DInterface::maxTextureWidth, mMaxH = D3DInterface::maxTextureHeight;
    int mAspect = D3DInterface::maxTextureAspect;
};

TEST(D3DInterfaceTest, TheDeviceGetsUsableLimitsAndFormats)
{
    Display3D d;
    ASSERT_EQ(d.result, DDInterface::RESULT_OK) << d.fixture.display->lastError;
    EXPECT_EQ(D3DInterface::maxTextureWidth, 1024);
    EXPECT_EQ(D3DInterface::minTextureWidth, 1);
    EXPECT_GE(D3DInterface::maxTextureAspect, 1024);
    const int all = D3DInterface::A8R8G8B8 | D3DInterface::A4R4G4B4 | D3DInterface::R5G6B5 | D3DInterface::Palette8;
    EXPECT_EQ(D3DInterface::supportedTextureFormats, all);
    DDPIXELFORMAT format;
    for (const int code : {1, 2, 4, 8}) {
        D3DInterface::MakeTexturePixelFormat(format, code);
        EXPECT_EQ(D3DInterface::GetTextureFormatCode(format), code);
    }
    format.dwRBitMask = 0x7C00;
    EXPECT_EQ(D3DInterface::GetTextureFormatCode(format), 0);
}

TEST(D3DInterfaceTest, ImagesLandOnTheirPixelsInBothBlendModes)
{
    Display3D d;
    ASSERT_EQ(d.result, DDInterface::RESULT_OK) << d.fixture.display->lastError;
    DDImage* screen = d.Screen();
    ASSERT_TRUE(screen->Uses3D());

    auto red = d.Image(8, 6, 0xFFFF0000);
    screen->BlitAt(red.get(), 10, 20, Rect(0, 0, 8, 6), Color::White, DrawMode::Normal);
    auto grey = d.Image(4, 4, 0xFF404040);
    grey->textureFlags = D3DInterface::TextureNo565;  // exact colours
    screen->BlitAt(grey.get(), 30, 5, Rect(0, 0, 4, 4), Color::White, DrawMode::Additive);
    screen->BlitAt(grey.get(), 30, 5, Rect(0, 0, 4, 4), Color::White, DrawMode::Additive);
    screen->FillRect(Rect(40, 30, 4, 4), Color(0, 0, 255), DrawMode::Normal);
    auto halfRed = d.Image(4, 4, 0x80FF0000);
    screen->BlitAt(halfRed.get(), 40, 30, Rect(0, 0, 4, 4), Color::White, DrawMode::Normal);
    // A tint multiplies the picture.
    screen->BlitAt(red.get(), 50, 40, Rect(0, 0, 4, 4), Color(255, 255, 255, 128), DrawMode::Normal);

    EXPECT_EQ(d.Pixel(10, 20), 0xFF0000u);
    EXPECT_EQ(d.Pixel(17, 25), 0xFF0000u);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{9, 20}, {18, 20}, {10, 19}, {10, 26}}) {
        EXPECT_EQ(d.Pixel(x, y), 0u) << x << "," << y;
    }
    EXPECT_TRUE(Near(d.Pixel(31, 6), 0x808080)) << std::hex << d.Pixel(31, 6);
    EXPECT_TRUE(Near(d.Pixel(41, 31), 0x80007F)) << std::hex << d.Pixel(41, 31);
    EXPECT_TRUE(Near(d.Pixel(51, 41), 0x800000)) << std::hex << d.Pixel(51, 41);
    EXPECT_TRUE(D3DInterface::last3DError.empty()) << D3DInterface::last3DError;
}

TEST(D3DInterfaceTest, LargeImagesAreCutIntoPiecesThatDrawAsOne)
{
    Display3D d(320, 32);
    ASSERT_EQ(d.result, DDInterface::RESULT_OK) << d.fixture.display->lastError;
    std::vector<std::uint32_t> pixels(300 * 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 300; ++x)
            pixels[static_cast<std::size_t>(y * 300 + x)] = 0xFF000000u | static_cast<std::uint32_t>(x << 8 | y);
    auto image = ImageOf(d.fixture.display.get(), pixels, 300, 20);
    image->textureFlags = D3DInterface::TextureNo565;  // exact colours
    d.Screen()->BlitAt(image.get(), 0, 0, Rect(0, 0, 300, 20), Color::White, DrawMode::Normal);

    ASSERT_NE(image->textureData, nullptr);
    const TextureData& data = *image->textureData;
    EXPECT_EQ(data.format, D3DInterface::A8R8G8B8);
    EXPECT_EQ(data.columns, 2);
    EXPECT_EQ(data.rows, 1);
    EXPECT_EQ(data.pieceWidth, 256);
    EXPECT_EQ(data.pieceHeight, 32);
    ASSERT_EQ(data.pieces.size(), 2u);
    EXPECT_EQ(data.pieces[1].width, 64);
    EXPECT_FLOAT_EQ(data.maxU, 300.0f / 256.0f);
    EXPECT_EQ(data.textureBytes, (256 * 32 + 64 * 32) * 4);
    EXPECT_EQ(d.device->Draws().size(), 2u);
    for (const int x : {0, 1, 128, 255, 256, 257, 299}) {
        for (const int y : {0, 19}) {
            EXPECT_EQ(d.Pixel(x, y), static_cast<std::uint32_t>(x << 8 | y) & 0xFFFFFF) << x << "," << y;
        }
    }
    EXPECT_EQ(d.Pixel(300, 0), 0u);
    EXPECT_EQ(d.Pixel(0, 20), 0u);
}

TEST(D3DInterfaceTest, TheFormatFollowsTheImage)
{
    Display3D d;
    ASSERT_EQ(d.result, DDInterface::RESULT_OK);
    struct Case {
        std::uint32_t pixel;
        std::uint32_t flags;
        bool palettize;
        int format;
    };
    const Case cases[] = {
        {0xFF112233, 0, false, D3DInterface::R5G6B5},
        {0xFF112233, D3DInterface::TextureNo565, false, D3DInterface::A8R8G8B8},
        {0x80112233, 0, false, D3DInterface::A8R8G8B8},
        {0x80112233, D3DInterface::TexturePrefer4444, false, D3DInterface::A4R4G4B4},
        {0x80112233, 0, true, D3DInterface::Palette8},
    };
    for (const Case& c : cases) {
        auto image = d.Image(8, 8, c.pixel);
        image->textureFlags = c.flags;
        if (c.palettize) {
            ASSERT_TRUE(image->Palletize());
        }
        ASSERT_TRUE(d.Renderer().PrepareImageTexture(image.get()));
        EXPECT_EQ(image->textureData->format, c.format) << std::hex << c.pixel << " " << c.flags;
        d.Screen()->BlitAt(image.get(), 0, 0, Rect(0, 0, 8, 8), Color::White, DrawMode::Normal);
        // Every format shows the picture (within its precision), blended by its alpha over black.
        const std::uint32_t expected = (c.pixel >> 24) == 0xFF ? 0x112233 : 0x081119;
        EXPECT_TRUE(Near(d.Pixel(1, 1), expected, 4)) << std::hex << d.Pixel(1, 1) << " format " << c.format;
        d.Screen()->FillRect(Rect(0, 0, 8, 8), Color::Black, DrawMode::Normal);
    }
}

TEST(D3DInterfaceTest, PieceSizesFollowTheTable)
{
    TextureLimits limits(1, 1024, 65536);
    const std::pair<int, int> lengths[] = {{200, 256}, {300, 256}, {400, 128}, {600, 64}, {800, 256}, {2000, 1024}};
    for (const auto& [length, piece] : lengths) {
        EXPECT_EQ(ChooseTextureSize(length, 1, false, 0).first, piece) << length;
    }
    // Single pieces and "minsubdivide" round up to a power of two.
    EXPECT_EQ(ChooseTextureSize(300, 300, true, 0), std::make_pair(512, 512));
    EXPECT_EQ(ChooseTextureSize(300, 400, false, D3DInterface::TextureMinSubdivide), std::make_pair(512, 512));

    TextureLimits narrow(1, 1024, 8);
    EXPECT_EQ(ChooseTextureSize(1000, 50, false, 0), std::make_pair(1024, 128));
    EXPECT_EQ(ChooseTextureSize(50, 1000, false, 0), std::make_pair(128, 1024));
    TextureLimits large(64, 64, 1);
    EXPECT_EQ(ChooseTextureSize(10, 10, false, 0), std::make_pair(64, 64));
}

TEST(D3DInterfaceTest, TexturesRepeatTheImagesLastColumnAndRow)
{
    Display3D d(128, 128);
    ASSERT_EQ(d.result, DDInterface::RESULT_OK);
    std::vector<std::uint32_t> pixels(100 * 100);
    for (int i = 0; i < 100 * 100; ++i)
        pixels[static_cast<std::size_t>(i)] = 0xFF000000u | static_cast<std::uint32_t>(i);
    auto image = ImageOf(d.fixture.display.get(), pixels, 100, 100);
    image->textureFlags = D3DInterface::TextureNo565;
    ASSERT_TRUE(d.Renderer().PrepareImageTexture(image.get()));
    const TextureData& data = *image->textureData;
    ASSERT_EQ(data.pieces.size(), 1u);
    EXPECT_EQ(data.pieces[0].width, 128);
    EXPECT_FLOAT_EQ(data.maxU, 0.78125f);
    EXPECT_FLOAT_EQ(data.maxV, 0.78125f);

    DDSURFACEDESC2 desc;
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(data.pieces[0].texture->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    const auto texel = [&](int x, int y) {
        return static_cast<const std::uint32_t*>(desc.lpSurface)[static_cast<std::size_t>(y) * desc.lPitch / 4 + x];
    };
    EXPECT_EQ(texel(100, 7), texel(99, 7));
    EXPECT_EQ(texel(7, 100), texel(7, 99));
    EXPECT_EQ(texel(100, 100), texel(99, 99));
    EXPECT_EQ(texel(101, 7), 0u);
    data.pieces[0].texture->Unlock(nullptr);

    // The texture holds the picture for read-back, until the pixels change.
    image->bits.reset();
    image->RecordBitsChange();
    image->bitsChangedCount = data.builtBitsChanged;
    const std::uint32_t* back = image->GetBits();
    EXPECT_EQ(back[0], pixels[0]);
    EXPECT_EQ(back[99 * 100 + 99], pixels[99 * 100 + 99]);
    ++image->bitsChangedCount;
    EXPECT_FALSE(RecoverBitsFromTexture(image.get()));
}

TEST(D3DInterfaceTest, DiscardedImagesKeepTheirPictureInTheTexture)
{
    Display3D d;
    ASSERT_EQ(d.result, DDInterface::RESULT_OK);
    auto image = d.Image(6, 6, 0x80204060);
    image->wantDiscardBits = true;
    d.Screen()->BlitAt(image.get(), 2, 2, Rect(0, 0, 6, 6), Color::White, DrawMode::Normal);
    EXPECT_EQ(image->bits, nullptr);
    ASSERT_NE(image->textureData, nullptr);
    const std::uint32_t* bits = image->GetBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[0], 0x80204060u);
    // Images that go take their textures with them.
    image.reset();
    EXPECT_TRUE(d.Renderer().textureImages.empty());
}

TEST(D3DInterfaceTest, TheTransformStackPlacesWholeScenes)
{
    Display3D d(128, 32);
    ASSERT_EQ(d.result, DDInterface::RESULT_OK);
    D3DInterface& renderer = d.Renderer();
    renderer.PopTransform();  // nothing to pop: nothing happens
    Matrix3 shift;
    shift.Translate(100, 0);
    renderer.PushTransform(shift);
    d.Screen()->FillRect(Rect(0, 0, 10, 10), Color(0, 255, 0), DrawMode::Normal);
    ASSERT_FALSE(d.device->lastVertices.empty());
    EXPECT_FLOAT_EQ(d.device->lastVertices[0].sx, 99.5f);
    EXPECT_FLOAT_EQ(d.device->lastVertices[3].sx, 109.5f);
    EXPECT_EQ(d.Pixel(100, 0), 0x00FF00u);
    EXPECT_EQ(d.Pixel(109, 9), 0x00FF00u);
    EXPECT_EQ(d.Pixel(99, 0), 0u);
    EXPECT_EQ(d.Pixel(110, 0), 0u);

    // Images go through the matrix path, filtered.
    auto blue = d.Image(4, 4, 0xFF0000FF);
    d.device->log.clear();
    d.Screen()->BlitAt(blue.get(), 0, 20, Rect(0, 0, 4, 4), Color::White, DrawMode::Normal);
    EXPECT_NE(std::find(d.device->log.begin(), d.device->log.end(), "Filter 2"), d.device->log.end());
    EXPECT_EQ(d.Pixel(101, 21), 0x0000FFu);

    // A second push composes with the first.
    Matrix3 down;
    down.Translate(0, 5);
    renderer.PushTransform(down);
    d.Screen()->FillRect(Rect(0, 0, 2, 2), Color(255, 0, 0), DrawMode::Normal);
    EXPECT_EQ(d.Pixel(100, 5), 0xFF0000u);
    renderer.PopTransform();
    renderer.PopTransform();
    EXPECT_TRUE(renderer.transformStack.empty());
}

TEST(D3DInterfaceTest, ClippedDrawsStayInsideTheClip)
{
    Display3D d(64, 64);
    ASSERT_EQ(d.result, DDInterface::RESULT_OK);
    auto white = d.Image(20, 20, 0xFFFFFFFF);
    // Partly inside the clip: cut to it.
    d.Screen()->BlitAtF(white.get(), 10.0f, 10.0f, Rect(0, 0, 20, 20), Rect(15, 15, 30, 30), Color::White,
                        DrawMode::Normal);
    EXPECT_EQ(d.Pixel(14, 20), 0u);
    EXPECT_EQ(d.Pixel(20, 14), 0u);
    EXPECT_EQ(d.Pixel(20, 20), 0xFFFFFFu);
    EXPECT_EQ(d.Pixel(29, 29), 0xFFFFFFu);
    // Wholly outside: nothing is sent.
    d.device->log.clear();
    d.Screen()->BlitAtF(white.get(), 50.0f, 50.0f, Rect(0, 0, 20, 20), Rect(0, 0, 10, 10), Color::White,
                        DrawMode::Normal);
    EXPECT_TRUE(d.device->Draws().empty());
}

TEST(D3DInterfaceTest, TrianglesGoOutInBatchesAndClipped)
{
    Display3D d(64, 64);
    ASSERT_EQ(d.result, DDInterface::RESULT_OK);
    auto image = d.Image(16, 16, 0xFFFF00FF);
    std::vector<std::array<TriVertex, 3>> triangles(250);
    for (auto& t : triangles)
        t = {TriVertex{0, 0, 0, 0, 0}, TriVertex{8, 0, 1, 0, 0}, TriVertex{0, 8, 0, 1, 0}};
    const auto* raw = reinterpret_cast<const TriVertex(*)[3]>(triangles.data());
    d.Screen()->BlitTriangles(image.get(), raw, 250, Rect(0, 0, 64, 64), Color::White, DrawMode::Normal, 0, 0, false);
    EXPECT_EQ(d.device->Draws(),
              (std::vector<std::string>{"DrawPrimitive 4 300", "DrawPrimitive 4 300", "DrawPrimitive 4 150"}));

    // A clip that cuts the triangle into a quadrilateral sends two triangles;
    // one that holds none of it sends nothing.
    d.device->log.clear();
    d.Screen()->BlitTriangles(image.get(), raw, 1, Rect(0, 0, 4, 64), Color::White, DrawMode::Normal, 0, 0, false);
    d.Screen()->BlitTriangles(image.get(), raw, 1, Rect(20, 20, 4, 4), Color::White, DrawMode::Normal, 0, 0, false);
    EXPECT_EQ(d.device->Draws(), std::vector<std::string>{"DrawPrimitive 4 6"});
}

TEST(D3DInterfaceTest, LinesPolygonsAndRectanglesFillTheirPixels)
{
    Display3D d(64, 64);
    ASSERT_EQ(d.result, DDInterface::RESULT_OK);
    DDImage* screen = d.Screen();
    screen->DrawLine(2, 3, 9, 3, Color(255, 255, 255), DrawMode::Normal);
    EXPECT_EQ(d.Pixel(1, 3), 0u);
    EXPECT_EQ(d.Pixel(2, 3), 0xFFFFFFu);
    EXPECT_EQ(d.Pixel(9, 3), 0xFFFFFFu);
    EXPECT_EQ(d.Pixel(10, 3), 0u);
    screen->DrawLine(20, 20, 25, 25, Color(0, 255, 0), DrawMode::Normal);
    EXPECT_EQ(d.Pixel(20, 20), 0x00FF00u);
    EXPECT_EQ(d.Pixel(25, 25), 0x00FF00u);
    EXPECT_EQ(d.Pixel(26, 26), 0u);

    const Point square[4] = {{30, 30}, {40, 30}, {40, 40}, {30, 40}};
    EXPECT_TRUE(screen->FillPolygon3D(square, 4, Rect(0, 0, 64, 64), Color(0, 0, 255), DrawMode::Normal, 0, 0, true));
    EXPECT_EQ(d.Pixel(35, 35), 0x0000FFu);
    EXPECT_EQ(d.Pixel(45, 35), 0u);
    d.device->log.clear();
    EXPECT_TRUE(screen->FillPolygon3D(square, 2, Rect(0, 0, 64, 64), Color(0, 0, 255), DrawMode::Normal, 0, 0, true));
    EXPECT_TRUE(d.device->Draws().empty());

    screen->FillRect(Rect(50, 50, 3, 2), Color(255, 0, 0), DrawMode::Additive);
    screen->FillRect(Rect(50, 50, 3, 2), Color(255, 0, 0), DrawMode::Additive);
    EXPECT_EQ(d.Pixel(50, 50), 0xFF0000u);
    EXPECT_EQ(d.Pixel(52, 51), 0xFF0000u);
    EXPECT_EQ(d.Pixel(53, 51), 0u);
}

TEST(D3DInterfaceTest, AFailedCallDropsTheDisplayTo2DAtTheNextPresent)
{
    Display3D d;
    ASSERT_EQ(d.result, DDInterface::RESULT_OK);
    d.device->fail = [](const std::string& call) {
        return call.rfind("DrawPrimitive", 0) == 0 ? DDERR_SURFACELOST : D3D_OK;
    };
    auto image = d.Image(4, 4, 0xFFFFFFFF);
    d.Screen()->BlitAt(image.get(), 0, 0, Rect(0, 0, 4, 4), Color::White, DrawMode::Normal);
    EXPECT_EQ(D3DInterface::last3DError, "DrawPrimitive (Tri) 1: DDERR_SURFACELOST");
    EXPECT_EQ(d.fixture.host.runtimeErrors, std::vector<std::string>{"DrawPrimitive (Tri) 1: DDERR_SURFACELOST"});

    EXPECT_FALSE(d.fixture.display->Redraw());
    EXPECT_FALSE(d.fixture.display->is3D);
    // The application builds the display again, now in 2D.
    EXPECT_EQ(d.fixture.Init(), DDInterface::RESULT_OK);
    EXPECT_FALSE(d.fixture.display->GetScreenImage()->Uses3D());
    EXPECT_TRUE(D3DInterface::last3DError.empty());
}

TEST(D3DInterfaceTest, ALostRenderTargetDrawsNothingUntilItIsBack)
{
    Display3D d;
    ASSERT_EQ(d.result, DDInterface::RESULT_OK);
    d.device->fail = [](const std::string& call) { return call == "SetRenderTarget" ? DDERR_SURFACELOST : D3D_OK; };
    d.Screen()->FillRect(Rect(0, 0, 4, 4), Color(255, 0, 0), DrawMode::Normal);
    EXPECT_TRUE(D3DInterface::renderTargetLost);
    EXPECT_TRUE(d.device->Draws().empty());
    d.device->fail = nullptr;
    d.Screen()->FillRect(Rect(0, 0, 4, 4), Color(255, 0, 0), DrawMode::Normal);
    EXPECT_FALSE(D3DInterface::renderTargetLost);
    EXPECT_EQ(d.Pixel(0, 0), 0xFF0000u);
    // While the window is being minimised nothing is drawn.
    d.fixture.display->Redraw();
    d.fixture.host.minimisedNow = true;
    d.device->log.clear();
    d.Screen()->FillRect(Rect(0, 0, 4, 4), Color(0, 255, 0), DrawMode::Normal);
    EXPECT_TRUE(d.device->log.empty());
}

TEST(D3DInterfaceTest, SurfaceCopiesAndDrawsKeepTheirOrder)
{
    Display3D d(64, 32);
    ASSERT_EQ(d.result, DDInterface::RESULT_OK);
    d.Screen()->FillRect(Rect(0, 0, 20, 20), Color(255, 0, 0), DrawMode::Normal);
    // An opaque image with a surface of its own is copied by DirectDraw, between two draws.
    auto green = d.Image(10, 10, 0xFF00FF00);
    ASSERT_TRUE(green->EnsureKeyedSurface());
    d.device->log.clear();
    d.Screen()->BlitAt(green.get(), 5, 5, Rect(0, 0, 10, 10), Color::White, DrawMode::Normal);
    EXPECT_TRUE(d.device->Draws().empty());
    auto blue = d.Image(4, 4, 0xFF0000FF);
    d.Screen()->BlitAt(blue.get(), 12, 12, Rect(0, 0, 4, 4), Color::White, DrawMode::Normal);
    EXPECT_EQ(d.Pixel(2, 2), 0xFF0000u);
    EXPECT_EQ(d.Pixel(6, 6), 0x00FF00u);
    EXPECT_EQ(d.Pixel(13, 13), 0x0000FFu);
    EXPECT_EQ(d.Pixel(18, 18), 0xFF0000u);
}

TEST(D3DInterfaceTest, FramesReachTheWindowThroughThePresent)
{
    Display3D d(64, 48);
    ASSERT_EQ(d.result, DDInterface::RESULT_OK);
    d.Screen()->FillRect(Rect(0, 0, 64, 48), Color(0, 0, 255), DrawMode::Normal);
    auto red = d.Image(10, 10, 0xFFFF0000);
    d.Screen()->BlitAt(red.get(), 5, 5, Rect(0, 0, 10, 10), Color::White, DrawMode::Normal);
    ASSERT_TRUE(d.fixture.display->Redraw()) << d.fixture.display->lastError;
    EXPECT_FALSE(d.Renderer().sceneOpen);
    // The primary surface holds the desktop; the window's client area is at its origin.
    POINT origin;
    ASSERT_TRUE(ClientToScreen(d.fixture.window, &origin));
    IDirectDrawSurface* primary = d.fixture.display->primarySurface.Get();
    EXPECT_EQ(SurfacePixel(primary, origin.x + 6, origin.y + 6) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(SurfacePixel(primary, origin.x + 30, origin.y + 30) & 0xFFFFFF, 0x0000FFu);
}

TEST(D3DClippingTest, PolygonsAreCutPlaneByPlane)
{
    VertexList triangle;
    const auto vertex = [](float x, float y, D3DCOLOR colour) {
        D3DTLVERTEX v;
        v.sx = x;
        v.sy = y;
        v.tu = x / 10;
        v.tv = y / 10;
        v.color = colour;
        return v;
    };
    triangle.Add(vertex(0, 0, 0xFF000000));
    triangle.Add(vertex(10, 0, 0xFF0000FF));
    triangle.Add(vertex(0, 10, 0xFF000000));

    VertexList list;
    ClipVertexListToRect(triangle, Rect(0, 0, 5, 20), ClipForm::List, list);
    EXPECT_EQ(list.Count(), 6);  // a quadrilateral: two triangles
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_LE(list[i].sx, 5.0f);
        EXPECT_FLOAT_EQ(list[i].tu, list[i].sx / 10);
    }
    VertexList none;
    ClipVertexListToRect(triangle, Rect(20, 20, 5, 5), ClipForm::Fan, none);
    EXPECT_EQ(none.Count(), 0);

    // Colours blend per channel, truncated toward zero whichever way they run.
    EXPECT_EQ(InterpolateVertex(vertex(0, 0, 0xFF0000FF), vertex(1, 0, 0xFF000000), 0.5f).color, 0xFF00007Fu);
    EXPECT_EQ(InterpolateVertex(vertex(0, 0, 0xFF000000), vertex(1, 0, 0xFF0000FF), 0.5f).color, 0xFF00007Fu);

    VertexList wide;
    wide.Add(vertex(-10, 0, 0));
    wide.Add(vertex(20, 0, 0));
    wide.Add(vertex(20, 10, 0));
    ClipVertexListUV(wide);
    for (int i = 0; i < wide.Count(); ++i) {
        EXPECT_GE(wide[i].tu, 0.0f);
        EXPECT_LE(wide[i].tu, 1.0f);
    }

    VertexList grown;
    for (int i = 0; i < 250; ++i)
        grown.Add(vertex(static_cast<float>(i), 0, 0));
    EXPECT_EQ(grown.Count(), 250);
    EXPECT_EQ(grown.Capacity(), 400);
    EXPECT_FLOAT_EQ(grown[249].sx, 249.0f);
}

}  // namespace
}  // namespace Kova::Test
