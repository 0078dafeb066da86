#include "tests/framework/graphics/DisplayTestSupport.h"

#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/D3DTester.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Kova::Test {
namespace {

DisplaySettings Settings(int width, int height, int depth = 32)
{
    DisplaySettings settings;
    settings.width = width;
    settings.height = height;
    settings.colourDepth = depth;
    return settings;
}

bool Contains(const std::vector<std::string>& calls, const std::string& text)
{
    return std::any_of(calls.begin(), calls.end(),
                       [&](const std::string& call) { return call.find(text) != std::string::npos; });
}

TEST(DDInterfaceTest, WindowedInitReadsThePixelFormat)
{
    struct Case {
        Platform::DirectDrawScreen desktop;
        int bits[3], shifts[3];
        std::size_t clampSizes[3];
        int redTable255;
    };
    const Case cases[] = {
        {Desktop565(), {5, 6, 5}, {11, 5, 0}, {63, 127, 63}, 0xF800},
        {Desktop555(), {5, 5, 5}, {10, 5, 0}, {63, 63, 63}, 0x7C00},
        {Desktop8888(), {8, 8, 8}, {16, 8, 0}, {511, 511, 511}, 0xFF0000},
    };
    for (const Case& c : cases) {
        DisplayFixture f(c.desktop, Settings(320, 240));
        ASSERT_EQ(f.Init(), DDInterface::RESULT_OK) << f.display->lastError;
        const DDInterface& d = *f.display;
        EXPECT_TRUE(d.initialised);
        EXPECT_EQ(d.bitsPerPixel, static_cast<int>(c.desktop.format.dwRGBBitCount));
        EXPECT_EQ((std::array{d.redBits, d.greenBits, d.blueBits}), (std::array{c.bits[0], c.bits[1], c.bits[2]}));
        EXPECT_EQ((std::array{d.redShift, d.greenShift, d.blueShift}),
                  (std::array{c.shifts[0], c.shifts[1], c.shifts[2]}));
        EXPECT_EQ((std::array{d.redClamp.size(), d.greenClamp.size(), d.blueClamp.size()}),
                  (std::array{c.clampSizes[0], c.clampSizes[1], c.clampSizes[2]}));
        EXPECT_EQ(d.redClamp.back(), static_cast<int>((c.clampSizes[0] - 1) / 2));
        EXPECT_EQ(d.redTable[255], c.redTable255);
        EXPECT_EQ(d.redTable[0], 0);
        EXPECT_TRUE(DDInterface::rgbOrderedPrimary);
        EXPECT_EQ(d.presentationRect, Rect(0, 0, 320, 240));
        EXPECT_EQ(f.host.presentationRect, Rect(0, 0, 320, 240));
        ASSERT_NE(d.screenImage, nullptr);
        EXPECT_EQ(d.screenImage->surface.Get(), d.drawSurface.Get());
        EXPECT_EQ(d.screenImage->GetWidth(), 320);
        EXPECT_FALSE(d.screenImage->noLock);
        EXPECT_TRUE(Contains(f.Calls(), "SetCooperativeLevel 0x8"));
        EXPECT_TRUE(Contains(f.Calls("CreateSurface"), "caps=0x840 320x240"));  // system-memory draw surface
    }
}

TEST(DDInterfaceTest, TheSystemLibraryBuildsWindowedAndFullScreenDisplays)
{
    for (const bool windowed : {true, false}) {
        DisplayFixture f(Desktop8888(), Settings(320, 240));
        FreeLibrary(f.host.library);
        f.host.library = LoadLibraryA("ddraw.dll");
        f.display = std::make_unique<DDInterface>(&f.host);
        f.host.display = f.display.get();
        ASSERT_EQ(f.Init(windowed), DDInterface::RESULT_OK) << f.display->lastError;
        EXPECT_TRUE(f.display->bitsPerPixel == 16 || f.display->bitsPerPixel == 32);
        EXPECT_EQ(f.display->windowed, windowed);
        f.display->GetScreenImage()->FillRect(Rect(0, 0, 320, 240), Color::White, DrawMode::Normal);
        EXPECT_TRUE(f.display->Redraw()) << f.display->lastError;
    }
}

TEST(DDInterfaceTest, UnusableDesktopDepthsGiveResultSixBeforeAnyDrawSurface)
{
    for (const DWORD depth : {8u, 24u}) {
        Platform::DirectDrawScreen desktop = Platform::FakeScreen(1024, 768, depth, depth == 24 ? 0xFF0000 : 0,
                                                                  depth == 24 ? 0xFF00 : 0, depth == 24 ? 0xFF : 0);
        DisplayFixture f(desktop, Settings(320, 240));
        EXPECT_EQ(f.Init(), DDInterface::RESULT_INVALID_COLORDEPTH) << depth;
        EXPECT_EQ(f.display->drawSurface.Get(), nullptr);
        EXPECT_EQ(f.Calls("CreateSurface").size(), 1u);
        EXPECT_FALSE(f.display->initialised);
    }
}

TEST(DDInterfaceTest, FailuresGiveTheirResultCodesAndTexts)
{
    struct Case {
        const char* failingCall;
        bool windowed;
        int result;
        const char* errorStart;
    };
    const Case cases[] = {
        {"DirectDrawCreateEx", true, DDInterface::RESULT_DD_CREATE_FAIL, "DirectDrawCreateEx: "},
        {"QueryInterface IID_IDirectDraw", true, DDInterface::RESULT_DD_CREATE_FAIL, "QueryrInterface IID_IDirectDraw: "},
        {"CreateSurface #1 caps=0x200", true, DDInterface::RESULT_SURFACE_FAIL, "CreateSurface Windowed Primary: "},
        {"CreateSurface #2 caps=0x840 320x240", true, DDInterface::RESULT_SURFACE_FAIL,
         "CreateSurface Windowed DrawSurface: "},
        {"CreateClipper", true, DDInterface::RESULT_FAIL, "CreateClipper Windowed: "},
        {"CreateSurface #3 caps=0x840 64x64", true, DDInterface::RESULT_SURFACE_FAIL, "CreateSurface OldCursorArea: "},
        {"CreateSurface #4 caps=0x840 64x64", true, DDInterface::RESULT_SURFACE_FAIL, "CreateSurface NewCursorArea: "},
        {"SetCooperativeLevel 0x11", false, DDInterface::RESULT_EXCLUSIVE_FAIL, "SetCooperativeLevel FullScreen: "},
        {"SetDisplayMode", false, DDInterface::RESULT_DISPCHANGE_FAIL, "SetDisplayMode FullScreen: "},
        {"CreateSurface #1 caps=0x218", false, DDInterface::RESULT_SURFACE_FAIL, "CreateSurface FullScreen Primary: "},
        {"GetAttachedSurface", false, DDInterface::RESULT_SURFACE_FAIL, "GetAttachedSurface: "},
        {"CreateSurface #3 caps=0x840 320x240", false, DDInterface::RESULT_SURFACE_FAIL,
         "CreateSurface FullScreen DrawSurface: "},
        {"CreateClipper", false, DDInterface::RESULT_FAIL, "CreateClipper FullScreen: "},
    };
    for (const Case& c : cases) {
        const std::string failing = c.failingCall;
        DisplayFixture f(Desktop565(), Settings(320, 240), [failing](const std::string& call) {
            return call.compare(0, failing.size(), failing) == 0 ? DDERR_OUTOFMEMORY : DD_OK;
        });
        EXPECT_EQ(f.Init(c.windowed), c.result) << c.failingCall;
        EXPECT_EQ(f.display->lastError, std::string(c.errorStart) + "E_OUTOFMEMORY") << c.failingCall;
        EXPECT_FALSE(f.display->initialised);
        // The next Init starts from a clean slate.
        f.display->Cleanup();
        EXPECT_EQ(f.display->primarySurface.Get(), nullptr);
    }
}

TEST(DDInterfaceTest, ResultNames)
{
    const char* names[] = {"RESULT_OK",          "RESULT_FAIL",           "RESULT_DD_CREATE_FAIL",
                           "RESULT_SURFACE_FAIL", "RESULT_EXCLUSIVE_FAIL", "RESULT_DISPCHANGE_FAIL",
                           "RESULT_INVALID_COLORDEPTH", "RESULT_UNKNOWN"};
    for (int code = 0; code < 8; ++code)
        EXPECT_EQ(DDInterface::ResultToString(code), names[code]);
    EXPECT_EQ(DDInterface::ResultToString(-1), "RESULT_UNKNOWN");
    EXPECT_EQ(DDInterface::ResultToString(42), "RESULT_UNKNOWN");
}

TEST(DDInterfaceTest, RefreshRatesOutsideSixtyToHundredAreClamped)
{
    struct Case {
        DWORD frequency;
        bool known;
        int rate, period;
        bool broken;
    };
    const Case cases[] = {{0, true, 60, 16, true},   {59, true, 60, 16, true}, {120, true, 100, 10, true},
                          {75, true, 75, 13, false}, {60, true, 60, 16, false}, {100, true, 100, 10, false},
                          {0, false, 60, 16, true}};
    for (const Case& c : cases) {
        Platform::DirectDrawScreen desktop = Desktop565();
        desktop.frequency = c.frequency;
        desktop.frequencyKnown = c.known;
        DisplayFixture f(desktop, Settings(320, 240));
        ASSERT_EQ(f.Init(), DDInterface::RESULT_OK);
        EXPECT_EQ(f.display->refreshRate, c.rate) << c.frequency;
        EXPECT_EQ(f.display->refreshPeriod, c.period) << c.frequency;
        EXPECT_EQ(f.host.vsyncBroken, c.broken) << c.frequency;
    }
}

TEST(DDInterfaceTest, FullScreenSwitchesToTheApplicationsSizeWithoutThreeD)
{
    DisplayFixture f(Desktop8888(1680, 1050), Settings(800, 600));
    ASSERT_EQ(f.Init(false), DDInterface::RESULT_OK) << f.display->lastError;
    EXPECT_FALSE(f.display->letterboxed);
    EXPECT_TRUE(f.Calls("CreateSurface #1 caps=0x40 20x15").empty());
    EXPECT_EQ(f.Calls("SetDisplayMode"), std::vector<std::string>{"SetDisplayMode 800x600x32"});
    EXPECT_EQ(f.display->displayWidth, 800);
    EXPECT_EQ(f.display->presentationRect, Rect(0, 0, 800, 600));
    ASSERT_NE(f.display->backBufferImage, nullptr);
    EXPECT_EQ(f.display->backBufferImage->GetWidth(), 800);
}

TEST(DDInterfaceTest, LetterboxingKeepsTheDesktopWhenStretchesAreSmoothed)
{
    struct Case {
        int desktopWidth, desktopHeight;
        bool smooth;
        bool letterboxed;
        Rect picture;
        const char* mode;
    };
    const Case cases[] = {
        {1680, 1050, true, true, Rect(140, 0, 1400, 1050), "SetDisplayMode 1680x1050x32"},
        {1280, 1024, true, true, Rect(0, 0, 1280, 1024), "SetDisplayMode 1280x1024x32"},
        {1680, 1050, false, false, Rect(0, 0, 800, 600), "SetDisplayMode 800x600x32"},
    };
    for (const Case& c : cases) {
        Platform::DirectDrawScreen desktop = Desktop8888(c.desktopWidth, c.desktopHeight);
        desktop.smoothStretch = c.smooth;
        DisplayFixture f(desktop, Settings(800, 600));
        f.display->is3D = true;
        EXPECT_EQ(f.Init(false), DDInterface::RESULT_OK) << f.display->lastError;
        EXPECT_TRUE(f.display->d3dInterface->device);
        EXPECT_EQ(f.display->letterboxed, c.letterboxed);
        EXPECT_EQ(f.display->presentationRect, c.picture);
        EXPECT_EQ(f.Calls("SetDisplayMode"), std::vector<std::string>{c.mode});
        EXPECT_FALSE(f.Calls("CreateSurface #1 caps=0x6040 20x15").empty());
        EXPECT_NE(f.display->drawSurface.Get(), nullptr);
    }

    // A desktop of the same aspect and at least the application's size needs no test.
    DisplayFixture same(Desktop8888(1024, 768), Settings(800, 600));
    same.display->is3D = true;
    same.Init(false);
    EXPECT_TRUE(same.Calls("CreateSurface #1 caps=0x6040 20x15").empty());
    EXPECT_FALSE(same.display->letterboxed);
}

TEST(DDInterfaceTest, TheHardwareTestRunsOncePerDisplay)
{
    DisplaySettings settings = Settings(320, 240);
    settings.prefer3D = true;
    DisplayFixture f(Desktop565(), settings);
    ASSERT_EQ(f.Init(), DDInterface::RESULT_OK) << f.display->lastError;
    ASSERT_NE(f.display->d3dTester, nullptr);
    // The renderer passes the test on a 5-6-5 desktop too, and the display goes 3D.
    EXPECT_EQ(f.display->d3dTester->failureReason, "");
    EXPECT_EQ(f.display->is3D, f.display->d3dTester->warning.empty());
    ASSERT_EQ(f.Init(), DDInterface::RESULT_OK) << f.display->lastError;
    EXPECT_FALSE(f.display->Run3DTest(f.window));

    DisplayFixture untested(Desktop565(), Settings(320, 240));
    EXPECT_FALSE(untested.display->Run3DTest(untested.window));
}

TEST(DDInterfaceTest, ASmallWindowIsReachedThroughHalvingSteps)
{
    DisplayFixture f(Desktop565(), Settings(1024, 768), {}, 400, 300);
    ASSERT_EQ(f.Init(), DDInterface::RESULT_OK);
    const auto creates = f.Calls("CreateSurface");
    EXPECT_TRUE(Contains(creates, "caps=0x840 512x384"));
    EXPECT_TRUE(Contains(creates, "caps=0x840 400x300"));
    EXPECT_NE(f.display->reductionSurfaces[1].Get(), nullptr);
    EXPECT_EQ(f.display->reductionSurfaces[2].Get(), nullptr);
    EXPECT_EQ(f.display->presentationRect, Rect(0, 0, 400, 300));

    f.log->Clear();
    ASSERT_TRUE(f.display->Redraw());
    const auto blits = f.Calls("Blt");
    ASSERT_EQ(blits.size(), 3u);
    EXPECT_NE(blits[0].find("(0,0,512,384) <- #2 (0,0,1024,768)"), std::string::npos) << blits[0];
    EXPECT_NE(blits[1].find("(0,0,400,300) <- "), std::string::npos) << blits[1];
    EXPECT_NE(blits[1].find("(0,0,512,384)"), std::string::npos) << blits[1];
    EXPECT_NE(blits[2].find("Blt #1 (0,0,400,300) <- "), std::string::npos) << blits[2];
}

TEST(DDInterfaceTest, RedrawPresentsTheScreenImageInTheWindow)
{
    DisplayFixture f(Desktop565(), Settings(64, 48));
    EXPECT_FALSE(f.display->Redraw());  // not initialised
    ASSERT_EQ(f.Init(), DDInterface::RESULT_OK);
    DDImage* screen = f.display->GetScreenImage();
    screen->FillRect(Rect(0, 0, 64, 48), Color(0, 0, 255), DrawMode::Normal);
    screen->FillRect(Rect(10, 5, 4, 3), Color(255, 0, 0), DrawMode::Normal);
    ASSERT_TRUE(f.display->Redraw());
    POINT origin;
    ASSERT_TRUE(ClientToScreen(f.window, &origin));
    IDirectDrawSurface* primary = f.display->primarySurface.Get();
    EXPECT_EQ(SurfacePixel(primary, origin.x + 10, origin.y + 5), 0xF800u);
    EXPECT_EQ(SurfacePixel(primary, origin.x + 14, origin.y + 5), 0x001Fu);
    EXPECT_EQ(SurfacePixel(primary, origin.x + 63, origin.y + 47), 0x001Fu);
}

TEST(DDInterfaceTest, FullScreenFlipsOrBlitsAsThePageFlippingSettingSays)
{
    for (const bool flipping : {true, false}) {
        DisplaySettings settings = Settings(320, 240, 16);
        settings.usePageFlipping = flipping;
        DisplayFixture f(Desktop565(), settings);
        ASSERT_EQ(f.Init(false), DDInterface::RESULT_OK);
        EXPECT_EQ(f.Calls("FlipToGDISurface").size(), flipping ? 0u : 1u);
        f.display->GetScreenImage()->FillRect(Rect(0, 0, 320, 240), Color(0, 255, 0), DrawMode::Normal);
        f.log->Clear();
        ASSERT_TRUE(f.display->Redraw());
        EXPECT_EQ(f.Calls("Flip").size(), flipping ? 1u : 0u);
        EXPECT_EQ(SurfacePixel(f.display->primarySurface.Get(), 100, 100), 0x07E0u);
    }
}

TEST(DDInterfaceTest, VideoOnlyScreenImagesAreNeverLocked)
{
    DisplayFixture f(Desktop565(), Settings(320, 240));
    ASSERT_EQ(f.Init(), DDInterface::RESULT_OK);
    f.display->SetVideoOnly(true);
    ASSERT_TRUE(f.display->videoOnly);
    DDImage* screen = f.display->GetScreenImage();
    EXPECT_TRUE(screen->noLock);
    EXPECT_TRUE(screen->videoMemory);
    EXPECT_EQ(screen->surface.Get(), f.display->backSurface.Get());
    EXPECT_EQ(screen->GetBits(), nullptr);
    EXPECT_FALSE(screen->LockSurface());
    EXPECT_TRUE(f.display->Redraw());
}

// ---- The software cursor --------------------------------------------------

class CursorTest : public ::testing::Test {
protected:
    CursorTest() : f(Desktop565(), Settings(200, 100)) {}

    void SetUp() override
    {
        ASSERT_EQ(f.Init(), DDInterface::RESULT_OK);
        f.display->GetScreenImage()->FillRect(Rect(0, 0, 200, 100), Color(0, 0, 255), DrawMode::Normal);
        cursor = FlatImage(f.display.get(), 4, 4, 0xFFFF0000);
        f.display->SetCursorImage(cursor.get());
        ASSERT_TRUE(ClientToScreen(f.window, &origin));
    }

    std::uint32_t OnScreen(int x, int y)
    {
        return SurfacePixel(f.display->primarySurface.Get(), origin.x + x, origin.y + y);
    }

    DisplayFixture f;
    std::unique_ptr<DDImage> cursor;
    POINT origin;
};

TEST_F(CursorTest, ARedrawDrawsTheCursorOnTheScreenOnly)
{
    EXPECT_TRUE(f.display->SetCursorImage(nullptr));
    EXPECT_TRUE(f.display->SetCursorImage(cursor.get()));
    EXPECT_FALSE(f.display->SetCursorImage(cursor.get()));
    f.display->SetCursorPos(50, 40);
    ASSERT_TRUE(f.display->Redraw());
    // A 4 by 4 cursor centred in the 64 by 64 area around (50, 40) covers 48..51 x 38..41.
    EXPECT_EQ(OnScreen(48, 38), 0xF800u);
    EXPECT_EQ(OnScreen(51, 41), 0xF800u);
    EXPECT_EQ(OnScreen(52, 38), 0x001Fu);
    EXPECT_EQ(OnScreen(47, 41), 0x001Fu);
    EXPECT_TRUE(f.display->cursorDrawn);
    // The frame itself keeps its background under the cursor.
    EXPECT_EQ(SurfacePixel(f.display->drawSurface.Get(), 48, 38), 0x001Fu);
}

TEST_F(CursorTest, MovingTheCursorLeavesNoTrail)
{
    f.display->SetCursorPos(50, 40);
    ASSERT_TRUE(f.display->Redraw());
    f.display->SetCursorPos(52, 41);  // now 50..53 x 39..42
    EXPECT_EQ(OnScreen(48, 38), 0x001Fu);
    EXPECT_EQ(OnScreen(49, 41), 0x001Fu);
    EXPECT_EQ(OnScreen(50, 39), 0xF800u);
    EXPECT_EQ(OnScreen(53, 42), 0xF800u);
    EXPECT_EQ(OnScreen(54, 39), 0x001Fu);
    // A jump away leaves the old place clean too.
    f.display->SetCursorPos(150, 70);
    EXPECT_EQ(OnScreen(51, 40), 0x001Fu);
    EXPECT_EQ(OnScreen(148, 68), 0xF800u);
    EXPECT_EQ(f.display->cursorDrawnX, 150);
}

TEST_F(CursorTest, TheCursorIsCutToThePicture)
{
    f.display->SetCursorPos(198, 50);  // 196..199 x 48..51, the area reaching past the window
    ASSERT_TRUE(f.display->Redraw());
    EXPECT_EQ(OnScreen(196, 48), 0xF800u);
    EXPECT_EQ(OnScreen(199, 51), 0xF800u);
    EXPECT_EQ(OnScreen(200, 48), 0u);  // outside the window nothing is written
    f.display->SetCursorPos(199, 20);
    EXPECT_EQ(OnScreen(196, 48), 0x001Fu);
    EXPECT_EQ(OnScreen(199, 18), 0xF800u);
    EXPECT_EQ(OnScreen(200, 18), 0u);
}

TEST_F(CursorTest, NoCursorWhileARedrawRuns)
{
    f.display->inRedraw = true;
    f.display->SetCursorPos(30, 30);
    EXPECT_EQ(f.display->cursorX, 30);
    EXPECT_EQ(OnScreen(29, 29), 0u);
    f.display->inRedraw = false;
    ASSERT_TRUE(f.display->Redraw());
    EXPECT_EQ(OnScreen(29, 29), 0xF800u);
}

} // namespace
} // namespace Kova::Test
