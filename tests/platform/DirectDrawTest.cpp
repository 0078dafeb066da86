#include "platform/DirectDraw.h"
#include "tests/support/DirectDrawFake.h"
#include "platform/KernelChoice.h"
#include "platform/Library.h"
#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Platform::DDRef;

class HeadlessVideo : public ::testing::Environment {
public:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
};
const auto* const gVideo = ::testing::AddGlobalTestEnvironment(new HeadlessVideo);

Platform::DirectDrawScreen Screen565() { return Platform::FakeScreen(640, 480, 16, 0xF800, 0x7E0, 0x1F); }
Platform::DirectDrawScreen Screen555() { return Platform::FakeScreen(640, 480, 16, 0x7C00, 0x3E0, 0x1F); }
Platform::DirectDrawScreen Screen8888() { return Platform::FakeScreen(640, 480, 32, 0xFF0000, 0xFF00, 0xFF); }

DDRef<IDirectDraw7> MakeDirectDraw(const Platform::DirectDrawScreen& screen)
{
    return DDRef<IDirectDraw7>(Platform::CreateDirectDraw(screen));
}

DDRef<IDirectDrawSurface7> MakeSurface(IDirectDraw7* dd, int width, int height, DWORD caps = DDSCAPS_SYSTEMMEMORY)
{
    DDSURFACEDESC2 desc;
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | caps;
    DDRef<IDirectDrawSurface7> surface;
    EXPECT_EQ(dd->CreateSurface(&desc, surface.Receive(), nullptr), DD_OK);
    return surface;
}

DDRef<IDirectDrawSurface7> MakePrimary(IDirectDraw7* dd)
{
    DDSURFACEDESC2 desc;
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    DDRef<IDirectDrawSurface7> primary;
    EXPECT_EQ(dd->CreateSurface(&desc, primary.Receive(), nullptr), DD_OK);
    return primary;
}

// Pixels of a surface row by row, through Lock.
std::vector<std::uint32_t> ReadPixels(IDirectDrawSurface7* surface)
{
    DDSURFACEDESC2 desc;
    desc.dwSize = sizeof(desc);
    EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    std::vector<std::uint32_t> out;
    const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
    for (DWORD y = 0; y < desc.dwHeight; ++y)
        for (DWORD x = 0; x < desc.dwWidth; ++x) {
            std::uint32_t v = 0;
            std::memcpy(&v, static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * bytes,
                        static_cast<std::size_t>(bytes));
            out.push_back(v);
        }
    surface->Unlock(nullptr);
    return out;
}

void WritePixels(IDirectDrawSurface7* surface, const std::vector<std::uint32_t>& pixels)
{
    DDSURFACEDESC2 desc;
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
    const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
    std::size_t i = 0;
    for (DWORD y = 0; y < desc.dwHeight; ++y)
        for (DWORD x = 0; x < desc.dwWidth; ++x, ++i)
            std::memcpy(static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * bytes, &pixels[i],
                        static_cast<std::size_t>(bytes));
    surface->Unlock(nullptr);
}

HWND MakeWindow(int x, int y, int width, int height)
{
    static const bool registered = [] {
        WNDCLASSA windowClass;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "DirectDrawTestWindow";
        return RegisterClassA(&windowClass) != 0;
    }();
    EXPECT_TRUE(registered);
    return CreateWindowExA(0, "DirectDrawTestWindow", "test", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr,
                           nullptr, nullptr, nullptr);
}

// The window's own pixel at a client position, as 0xRRGGBB.
std::uint32_t WindowPixel(HWND window, int x, int y)
{
    SDL_Surface* surface = SDL_GetWindowSurface(Platform::GetSDLWindow(window));
    if (!surface || x >= surface->w || y >= surface->h)
        return 0xDEADBEEF;
    std::uint32_t raw = 0;
    std::memcpy(&raw, static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch + x * surface->format->BytesPerPixel,
                surface->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(raw, surface->format, &r, &g, &b);
    return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

TEST(DirectDrawTest, LibraryAnswersWithTheEntryPoints)
{
    for (const char* name : {"ddraw.dll", "DDRAW.DLL", "ddraw"}) {
        const HMODULE module = LoadLibraryA(name);
        ASSERT_NE(module, nullptr) << name;
        EXPECT_EQ(reinterpret_cast<DirectDrawCreateExFunction>(GetProcAddress(module, "DirectDrawCreateEx")),
                  &DirectDrawCreateEx);
        EXPECT_EQ(reinterpret_cast<DirectDrawCreateFunction>(GetProcAddress(module, "_DirectDrawCreate@12")),
                  &DirectDrawCreate);
        EXPECT_EQ(GetProcAddress(module, "DirectDrawEnumerateA"), nullptr);
        EXPECT_TRUE(FreeLibrary(module));
    }
}

TEST(DirectDrawTest, EntryPointsMakeAnObjectOnTheDesktop)
{
    void* object = nullptr;
    EXPECT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDrawSurface, nullptr), DDERR_INVALIDPARAMS);
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
    DDRef<IDirectDraw7> dd(static_cast<IDirectDraw7*>(object));
    void* old = nullptr;
    ASSERT_EQ(dd->QueryInterface(IID_IDirectDraw, &old), DD_OK);
    DDRef<IDirectDraw> oldInterface(static_cast<IDirectDraw*>(old));

    DDSURFACEDESC2 mode;
    mode.dwSize = sizeof(mode);
    ASSERT_EQ(dd->GetDisplayMode(&mode), DD_OK);
    const Platform::DirectDrawScreen desktop = Platform::DesktopDirectDrawScreen();
    EXPECT_EQ(static_cast<int>(mode.dwWidth), desktop.width);
    EXPECT_EQ(static_cast<int>(mode.dwHeight), desktop.height);
    EXPECT_EQ(mode.ddpfPixelFormat.dwRGBBitCount, desktop.format.dwRGBBitCount);
}

TEST(DirectDrawTest, SurfacesLockInEachFormatWithPitchAndMasks)
{
    struct Case {
        Platform::DirectDrawScreen screen;
        DWORD bits, red, green, blue;
    };
    const Case cases[] = {{Screen565(), 16, 0xF800, 0x7E0, 0x1F},
                          {Screen555(), 16, 0x7C00, 0x3E0, 0x1F},
                          {Screen8888(), 32, 0xFF0000, 0xFF00, 0xFF}};
    for (const Case& c : cases) {
        auto dd = MakeDirectDraw(c.screen);
        auto surface = MakeSurface(dd.Get(), 5, 3);
        DDSURFACEDESC desc;  // the first-version layout
        desc.dwSize = sizeof(desc);
        ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        EXPECT_EQ(desc.dwWidth, 5u);
        EXPECT_EQ(desc.dwHeight, 3u);
        EXPECT_GE(desc.lPitch, static_cast<LONG>(5 * c.bits / 8));
        EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, c.bits);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, c.red);
        EXPECT_EQ(desc.ddpfPixelFormat.dwGBitMask, c.green);
        EXPECT_EQ(desc.ddpfPixelFormat.dwBBitMask, c.blue);
        EXPECT_NE(desc.lpSurface, nullptr);
        // A locked surface can be neither locked again nor blitted onto.
        DDSURFACEDESC again;
        again.dwSize = sizeof(again);
        EXPECT_EQ(surface->Lock(nullptr, &again, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
        auto other = MakeSurface(dd.Get(), 5, 3);
        EXPECT_EQ(surface->Blt(nullptr, other.Get(), nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACEBUSY);
        EXPECT_EQ(surface->Unlock(nullptr), DD_OK);
        EXPECT_EQ(surface->Unlock(nullptr), DDERR_NOTLOCKED);
    }
}

TEST(DirectDrawTest, DescriptionsOfTheWrongSizeAreRefused)
{
    auto dd = MakeDirectDraw(Screen565());
    auto surface = MakeSurface(dd.Get(), 2, 2);
    DDSURFACEDESC2 desc;
    desc.dwSize = sizeof(DDSURFACEDESC);
    EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
    DDSURFACEDESC2 create;
    create.dwSize = sizeof(create);
    create.dwFlags = DDSD_CAPS;  // an off-screen surface needs a size
    create.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    IDirectDrawSurface7* out = nullptr;
    EXPECT_EQ(dd->CreateSurface(&create, &out, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(out, nullptr);
}

TEST(DirectDrawTest, BltCopiesStretchesKeysAndFills)
{
    auto dd = MakeDirectDraw(Screen565());
    auto source = MakeSurface(dd.Get(), 2, 1);
    WritePixels(source.Get(), {0x1111, 0x2222});
    auto dest = MakeSurface(dd.Get(), 4, 2);
    WritePixels(dest.Get(), std::vector<std::uint32_t>(8, 0x7777));

    // Nearest-pixel stretch of 2 columns to 4: columns 0, 0, 1, 1.
    RECT to{0, 0, 4, 1};
    ASSERT_EQ(dest->Blt(&to, source.Get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(ReadPixels(dest.Get()),
              (std::vector<std::uint32_t>{0x1111, 0x1111, 0x2222, 0x2222, 0x7777, 0x7777, 0x7777, 0x7777}));

    // The source key leaves its pixels out.
    EXPECT_EQ(dest->Blt(nullptr, source.Get(), nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DDERR_NOCOLORKEY);
    DDCOLORKEY key{0x1111, 0x1111};
    ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    RECT second{0, 1, 2, 2};
    ASSERT_EQ(dest->Blt(&second, source.Get(), nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
    EXPECT_EQ(ReadPixels(dest.Get())[4], 0x7777u);
    EXPECT_EQ(ReadPixels(dest.Get())[5], 0x2222u);

    DDBLTFX fx;
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = 0xF800;
    RECT fill{3, 1, 4, 2};
    ASSERT_EQ(dest->Blt(&fill, nullptr, nullptr, DDBLT_WAIT | DDBLT_COLORFILL, &fx), DD_OK);
    EXPECT_EQ(ReadPixels(dest.Get())[7], 0xF800u);

    // Rectangles outside a surface without a clipper are refused.
    RECT outside{3, 0, 5, 1};
    EXPECT_EQ(dest->Blt(&outside, source.Get(), nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    RECT badSource{1, 0, 3, 1};
    EXPECT_EQ(dest->Blt(nullptr, source.Get(), &badSource, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);

    // BltFast places the source at a point, keyed on request.
    ASSERT_EQ(dest->BltFast(2, 0, source.Get(), nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(ReadPixels(dest.Get())[2], 0x2222u);  // keyed pixel left alone
    EXPECT_EQ(ReadPixels(dest.Get())[3], 0x2222u);
}

TEST(DirectDrawTest, OverlappingBltWithinOneSurfaceReadsTheOldPixels)
{
    auto dd = MakeDirectDraw(Screen8888());
    auto surface = MakeSurface(dd.Get(), 4, 1);
    WritePixels(surface.Get(), {1, 2, 3, 4});
    RECT from{0, 0, 3, 1}, to{1, 0, 4, 1};
    ASSERT_EQ(surface->Blt(&to, surface.Get(), &from, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(ReadPixels(surface.Get()), (std::vector<std::uint32_t>{1, 1, 2, 3}));
}

TEST(DirectDrawTest, SmoothStretchingScreensFilter)
{
    Platform::DirectDrawScreen screen = Screen8888();
    screen.smoothStretch = true;
    auto dd = MakeDirectDraw(screen);
    auto source = MakeSurface(dd.Get(), 2, 1);
    WritePixels(source.Get(), {0x000000, 0xFFFFFF});
    auto dest = MakeSurface(dd.Get(), 8, 1);
    ASSERT_EQ(dest->Blt(nullptr, source.Get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    const auto pixels = ReadPixels(dest.Get());
    const std::uint32_t blue = pixels[4] & 0xFF;
    EXPECT_GT(blue, 0u);
    EXPECT_LT(blue, 255u);
}

TEST(DirectDrawTest, FlipChainNeedsExclusiveModeAndSwapsBuffers)
{
    HWND window = MakeWindow(0, 0, 320, 240);
    ASSERT_NE(window, nullptr);
    auto dd = MakeDirectDraw(Screen565());
    DDSURFACEDESC2 desc;
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    DDRef<IDirectDrawSurface7> primary;
    EXPECT_EQ(dd->CreateSurface(&desc, primary.Receive(), nullptr), DDERR_NOEXCLUSIVEMODE);

    EXPECT_EQ(dd->SetDisplayMode(320, 240, 32), DDERR_NOEXCLUSIVEMODE);
    EXPECT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DDERR_NOHWND);
    ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    EXPECT_EQ(dd->SetDisplayMode(320, 240, 24), DDERR_INVALIDMODE);
    ASSERT_EQ(dd->SetDisplayMode(320, 240, 32), DD_OK);
    DDSURFACEDESC2 mode;
    mode.dwSize = sizeof(mode);
    ASSERT_EQ(dd->GetDisplayMode(&mode), DD_OK);
    EXPECT_EQ(mode.dwWidth, 320u);
    EXPECT_EQ(mode.ddpfPixelFormat.dwRGBBitCount, 32u);

    ASSERT_EQ(dd->CreateSurface(&desc, primary.Receive(), nullptr), DD_OK);
    DDRef<IDirectDrawSurface7> second;
    EXPECT_EQ(dd->CreateSurface(&desc, second.Receive(), nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
    DDSCAPS caps;
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    DDRef<IDirectDrawSurface7> back;
    ASSERT_EQ(primary->GetAttachedSurface(&caps, back.Receive()), DD_OK);

    DDBLTFX fx;
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = 0x00FF00;
    ASSERT_EQ(back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(ReadPixels(primary.Get())[0], 0x00FF00u);
    EXPECT_EQ(ReadPixels(back.Get())[0], 0u);
    EXPECT_EQ(back->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
    // Full screen shows the primary in the window.
    EXPECT_EQ(WindowPixel(window, 10, 10), 0x00FF00u);

    // Leaving full screen loses the video-memory surfaces of the mode until
    // they are restored; system memory keeps its surfaces.
    auto system = MakeSurface(dd.Get(), 4, 4, DDSCAPS_SYSTEMMEMORY);
    ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(system->IsLost(), DD_OK);
    EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
    EXPECT_EQ(primary->Restore(), DD_OK);
    EXPECT_EQ(primary->IsLost(), DD_OK);
    primary.Reset();
    back.Reset();
    DestroyWindow(window);
}

TEST(DirectDrawTest, MonitorFrequencyIsReportedOnlyWhenKnown)
{
    Platform::DirectDrawScreen screen = Screen565();
    screen.frequency = 75;
    DWORD frequency = 0;
    EXPECT_EQ(MakeDirectDraw(screen)->GetMonitorFrequency(&frequency), DD_OK);
    EXPECT_EQ(frequency, 75u);
    screen.frequencyKnown = false;
    EXPECT_EQ(MakeDirectDraw(screen)->GetMonitorFrequency(&frequency), DDERR_UNSUPPORTED);
}

TEST(DirectDrawTest, ClippedBlitsToThePrimaryAppearInTheWindow)
{
    HWND window = MakeWindow(100, 50, 64, 48);
    ASSERT_NE(window, nullptr);
    auto dd = MakeDirectDraw(Screen565());
    ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    DDRef<IDirectDrawSurface7> primary = MakePrimary(dd.Get());
    ASSERT_TRUE(primary);
    DDRef<IDirectDrawClipper> clipper;
    ASSERT_EQ(dd->CreateClipper(0, clipper.Receive(), nullptr), DD_OK);
    ASSERT_EQ(clipper->SetHWnd(0, window), DD_OK);
    ASSERT_EQ(primary->SetClipper(clipper.Get()), DD_OK);
    EXPECT_EQ(primary->BltFast(0, 0, primary.Get(), nullptr, 0), DDERR_BLTFASTCANTCLIP);

    auto frame = MakeSurface(dd.Get(), 64, 48);
    DDBLTFX fx;
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = 0xF800;  // red in 5-6-5
    ASSERT_EQ(frame->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    // The destination is in screen coordinates; only the window's client area is written.
    RECT to{100, 50, 164, 98};
    ASSERT_EQ(primary->Blt(&to, frame.Get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(WindowPixel(window, 0, 0), 0xFF0000u);
    EXPECT_EQ(WindowPixel(window, 63, 47), 0xFF0000u);
    const auto screen = ReadPixels(primary.Get());
    EXPECT_EQ(screen[50 * 640 + 100], 0xF800u);
    EXPECT_EQ(screen[49 * 640 + 100], 0u);

    // Writes from another thread wait for the main thread to show them.
    fx.dwFillColor = 0x001F;
    std::thread([&] {
        RECT part{100, 50, 110, 60};
        EXPECT_EQ(primary->Blt(&part, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    }).join();
    EXPECT_EQ(WindowPixel(window, 0, 0), 0xFF0000u);
    Platform::PresentPendingDirectDrawFrames();
    EXPECT_EQ(WindowPixel(window, 0, 0), 0x0000FFu);

    primary.Reset();
    DestroyWindow(window);
}

TEST(DirectDrawTest, FakeRecordsCallsAndFailsOnRequest)
{
    auto log = std::make_shared<Platform::FakeDirectDrawLog>();
    Platform::FakeDirectDrawSetup setup;
    setup.screen = Screen565();
    setup.fail = [](const std::string& call) {
        return call.find("64x64") != std::string::npos ? DDERR_OUTOFMEMORY : DD_OK;
    };
    Platform::InstallFakeDirectDrawLibrary(setup, log);
    const HMODULE module = LoadLibraryA(Platform::FakeDirectDrawLibraryName);
    ASSERT_NE(module, nullptr);
    const auto createEx = reinterpret_cast<DirectDrawCreateExFunction>(GetProcAddress(module, "DirectDrawCreateEx"));
    ASSERT_NE(createEx, nullptr);
    void* object = nullptr;
    ASSERT_EQ(createEx(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
    DDRef<IDirectDraw7> dd(static_cast<IDirectDraw7*>(object));

    auto a = MakeSurface(dd.Get(), 4, 4);
    auto b = MakeSurface(dd.Get(), 4, 4);
    DDSURFACEDESC2 desc;
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = desc.dwHeight = 64;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    DDRef<IDirectDrawSurface7> refused;
    EXPECT_EQ(dd->CreateSurface(&desc, refused.Receive(), nullptr), DDERR_OUTOFMEMORY);
    RECT to{0, 0, 2, 2};
    ASSERT_EQ(b->Blt(&to, a.Get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);

    EXPECT_EQ(log->Calls(), (std::vector<std::string>{
                                "DirectDrawCreateEx",
                                "CreateSurface #1 caps=0x840 4x4",
                                "CreateSurface #2 caps=0x840 4x4",
                                "CreateSurface #3 caps=0x40 64x64",
                                "Blt #2 (0,0,2,2) <- #1 (all) flags=0x1000000",
                            }));
    FreeLibrary(module);
}

// A random frame blitted to the primary, in part outside the window, on the
// main thread (copied on to the window row by row) and from another thread
// (shown later): 32-bit and 5-6-5 desktops (widened by bit replication), with
// the vector and the scalar row kernels.
TEST(DirectDrawTest, BlitsToThePrimaryShowTheirPixelsInTheWindow)
{
    constexpr int W = 40, H = 30, X = 100, Y = 50;
    for (const bool wide : {true, false})
        for (const bool scalar : {false, true}) {
            SCOPED_TRACE(std::string(wide ? "32-bit" : "5-6-5") + (scalar ? ", scalar" : ""));
            Platform::ForceScalarKernels(scalar);
            HWND window = MakeWindow(X, Y, W, H);
            ASSERT_NE(window, nullptr);
            auto dd = MakeDirectDraw(wide ? Screen8888() : Screen565());
            ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
            DDRef<IDirectDrawSurface7> primary = MakePrimary(dd.Get());
            ASSERT_TRUE(primary);

            auto frame = MakeSurface(dd.Get(), W + 10, H + 6);
            std::mt19937 rng(wide ? 11 : 12);
            std::vector<std::uint32_t> pixels((W + 10) * (H + 6));
            for (std::uint32_t& p : pixels)
                p = rng() & (wide ? 0xFFFFFFu : 0xFFFFu);
            WritePixels(frame.Get(), pixels);
            // Window pixel (x, y) shows screen pixel (X + x, Y + y), which the blit
            // to (X - 5, Y - 3) took from frame pixel (x + 5, y + 3).
            std::vector<std::uint32_t> want;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const std::uint32_t v = pixels[static_cast<std::size_t>((y + 3) * (W + 10) + x + 5)];
                    const auto widen = [v](int shift, int bits) {
                        const std::uint32_t c = (v >> shift) & ((1u << bits) - 1);
                        return (c << (8 - bits)) | (c >> (2 * bits - 8));
                    };
                    want.push_back(wide ? v : widen(11, 5) << 16 | widen(5, 6) << 8 | widen(0, 5));
                }
            const auto shown = [&] {
                std::vector<std::uint32_t> out;
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x)
                        out.push_back(WindowPixel(window, x, y));
                return out;
            };

            RECT to{X - 5, Y - 3, X + W + 5, Y + H + 3};
            ASSERT_EQ(primary->Blt(&to, frame.Get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
            EXPECT_EQ(shown(), want);

            DDBLTFX fx;
            fx.dwSize = sizeof(fx);
            fx.dwFillColor = 0;
            ASSERT_EQ(primary->Blt(&to, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
            std::thread([&] { EXPECT_EQ(primary->Blt(&to, frame.Get(), nullptr, DDBLT_WAIT, nullptr), DD_OK); })
                .join();
            Platform::PresentPendingDirectDrawFrames();
            EXPECT_EQ(shown(), want);

            primary.Reset();
            DestroyWindow(window);
        }
    Platform::ForceScalarKernels(false);
}

// A frame copied wholly into the window's part of the primary may be kept in
// the window alone; whatever comes next still finds it in the primary.
TEST(DirectDrawTest, FramesShownInTheWindowStayInThePrimary)
{
    constexpr int W = 64, H = 48, X = 100, Y = 50;
    enum class Next { Lock, ReadAsSource, PartialFill, SecondFrame, Resize, Destroy };
    for (const bool scalar : {false, true})
        for (const Next next :
             {Next::Lock, Next::ReadAsSource, Next::PartialFill, Next::SecondFrame, Next::Resize, Next::Destroy}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(next)) + (scalar ? ", scalar" : ""));
            Platform::ForceScalarKernels(scalar);
            HWND window = MakeWindow(X, Y, W, H);
            ASSERT_NE(window, nullptr);
            auto dd = MakeDirectDraw(Screen8888());
            ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
            DDRef<IDirectDrawSurface7> primary = MakePrimary(dd.Get());
            ASSERT_TRUE(primary);
            DDRef<IDirectDrawClipper> clipper;
            ASSERT_EQ(dd->CreateClipper(0, clipper.Receive(), nullptr), DD_OK);
            ASSERT_EQ(clipper->SetHWnd(0, window), DD_OK);
            ASSERT_EQ(primary->SetClipper(clipper.Get()), DD_OK);

            auto frame = MakeSurface(dd.Get(), W, H);
            std::mt19937 rng(static_cast<unsigned>(next) * 2 + scalar);
            std::vector<std::uint32_t> pixels(W * H);
            for (std::uint32_t& p : pixels)
                p = rng() & 0xFFFFFFu;
            WritePixels(frame.Get(), pixels);
            // What the screen should hold: the frame at the window's place on a black desktop.
            std::vector<std::uint32_t> want(640 * 480, 0);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    want[static_cast<std::size_t>((Y + y) * 640 + X + x)] = pixels[static_cast<std::size_t>(y * W + x)];

            RECT client{X, Y, X + W, Y + H};
            ASSERT_EQ(primary->Blt(&client, frame.Get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
            EXPECT_EQ(WindowPixel(window, 3, 2), pixels[2 * W + 3]);
            switch (next) {
            case Next::Lock:
                break;
            case Next::ReadAsSource: {
                auto copy = MakeSurface(dd.Get(), W, H);
                RECT from = client;
                ASSERT_EQ(copy->Blt(nullptr, primary.Get(), &from, DDBLT_WAIT, nullptr), DD_OK);
                EXPECT_EQ(ReadPixels(copy.Get()), pixels);
                break;
            }
            case Next::PartialFill: {
                DDBLTFX fx;
                fx.dwSize = sizeof(fx);
                fx.dwFillColor = 0x123456;
                RECT part{X + 10, Y + 5, X + 20, Y + 9};
                ASSERT_EQ(primary->Blt(&part, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
                for (LONG y = part.top; y < part.bottom; ++y)
                    for (LONG x = part.left; x < part.right; ++x)
                        want[static_cast<std::size_t>(y * 640 + x)] = 0x123456;
                EXPECT_EQ(WindowPixel(window, 10, 5), 0x123456u);
                EXPECT_EQ(WindowPixel(window, 9, 5), pixels[5 * W + 9]);
                break;
            }
            case Next::SecondFrame: {
                // A smaller frame inside the first one: both parts stay.
                RECT part{X + 8, Y + 8, X + 24, Y + 20};
                RECT from{0, 0, 16, 12};
                ASSERT_EQ(primary->Blt(&part, frame.Get(), &from, DDBLT_WAIT, nullptr), DD_OK);
                for (int y = 0; y < 12; ++y)
                    for (int x = 0; x < 16; ++x)
                        want[static_cast<std::size_t>((Y + 8 + y) * 640 + X + 8 + x)] =
                            pixels[static_cast<std::size_t>(y * W + x)];
                EXPECT_EQ(WindowPixel(window, 8, 8), pixels[0]);
                break;
            }
            case Next::Resize:
                // The next look-up of the window's surface makes it again.
                ASSERT_TRUE(SetWindowPos(window, nullptr, X, Y, W + 30, H + 20, SWP_NOZORDER | SWP_NOACTIVATE));
                WindowPixel(window, 0, 0);
                break;
            case Next::Destroy:
                primary->SetClipper(nullptr);
                DestroyWindow(window);
                window = nullptr;
                break;
            }
            EXPECT_EQ(ReadPixels(primary.Get()), want);

            primary.Reset();
            if (window)
                DestroyWindow(window);
        }
    Platform::ForceScalarKernels(false);
}

} // namespace
