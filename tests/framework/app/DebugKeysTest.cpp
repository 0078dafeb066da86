// The developer keys: which keys they consume, the frame-rate overlay's
// switches and the boxes they show; the overlays drawn over the frame; the
// video statistics; numbered screenshots; the image dump and its index.

#include "framework/app/KovaAppBase.h"

#include "framework/core/PathUtils.h"
#include "framework/core/Profiler.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/resources/ImageLib.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "tests/framework/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Kova {
namespace {

class DebugKeysTest : public ::testing::Test {
protected:
    DebugKeysTest()
    {
        Platform::SetMessageBoxResponder([this](const Platform::MessageBoxRequest& request) {
            boxes.push_back(request.caption + "|" + request.text);
            return IDOK;
        });
    }
    ~DebugKeysTest() override { Platform::SetMessageBoxResponder({}); }

    AppTest::UserFolders folders;
    KovaAppBase app;
    std::vector<std::string> boxes;
};

TEST_F(DebugKeysTest, F2AndF3AlsoReachTheWidgetsTheOthersAreConsumed)
{
    struct Case {
        int key;
        bool consumed;
    };
    for (const Case c : {Case{VK_F3, false}, Case{VK_F3, false}, Case{VK_F8, true}, Case{VK_F10, true},
                         Case{VK_F11, true}, Case{'A', false}, Case{VK_F2, false}, Case{VK_F2, false}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(app.DebugKeyDown(c.key), c.consumed);
    }
    // F8 showed the video statistics; F2 started the profiler, then stopped
    // it and showed its report.
    EXPECT_FALSE(Profiler::IsRunning());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].rfind("Video Stats|", 0), 0u);
    EXPECT_EQ(boxes[1].rfind("Perf Results|", 0), 0u);
}

TEST_F(DebugKeysTest, F3SwitchesTheOverlayAndShiftF3ItsMode)
{
    EXPECT_FALSE(app.debug.showFps);
    app.DebugKeyDown(VK_F3);
    EXPECT_TRUE(app.debug.showFps);
    EXPECT_TRUE(app.debug.fpsReset) << "a rate of 0 until the first full second";
    EXPECT_EQ(app.debug.fpsShown, 0);
    app.DebugKeyDown(VK_F3);
    EXPECT_FALSE(app.debug.showFps);

    app.widgetManager->mKeyDown[VK_SHIFT] = true;
    app.DebugKeyDown(VK_F3);
    EXPECT_EQ(app.debug.fpsOverlayMode, 1);
    EXPECT_TRUE(app.debug.showFps);
    app.DebugKeyDown(VK_F3);
    EXPECT_EQ(app.debug.fpsOverlayMode, 0);
    EXPECT_TRUE(app.debug.showFps) << "on either way";
}

TEST_F(DebugKeysTest, ShiftF8SwitchesThe3DModeAndSaysSo)
{
    app.widgetManager->mKeyDown[VK_SHIFT] = true;
    EXPECT_TRUE(app.DebugKeyDown(VK_F8));
    EXPECT_EQ(boxes, std::vector<std::string>{"Mode Switch|3D-Mode: OFF"}) << "no display: 3D stays off";
}

TEST_F(DebugKeysTest, VideoStatsCountImagesSoundsAndTexturesByFormat)
{
    MemoryImage first;
    MemoryImage second;
    EXPECT_TRUE(app.DebugKeyDown(VK_F8));
    ASSERT_EQ(boxes.size(), 1u);
    const std::string expected = "Video Stats|3D-Mode is Off (3D is Unsupported on this system)\r\n\r\n"
                                 "Num Images: 2\r\nNum Sounds: 0\r\nVideo Memory: 0/0 KB\r\n"
                                 "Texture Memory: 0 KB\r\nA8R8G8B8: 0 - 0 KB\r\nA4R4G4B4: 0 - 0 KB\r\n"
                                 "R5G6B5: 0 - 0 KB\r\nPalette8: 0 - 0 KB\r\n";
    EXPECT_EQ(boxes[0], expected);
}

// An application with a display (headless), its data folder in the test's folder.
class DisplayApp : public KovaAppBase {
public:
    DisplayApp()
    {
        product.productName = "DebugTest";
        product.makerFullName = "Test Maker";
        screen.width = 320;
        screen.height = 240;
    }
    bool ChangeDirHook(const std::string&) override { return true; }
};

// The display keeps 16-bit pixels: colours come back to within a step.
::testing::AssertionResult Near(std::uint32_t pixel, std::uint32_t expected)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int got = static_cast<int>((pixel >> shift) & 0xFF);
        const int want = static_cast<int>((expected >> shift) & 0xFF);
        if (got < want - 8 || got > want + 8)
            return ::testing::AssertionFailure() << std::hex << (pixel & 0xFFFFFF) << " is not " << expected;
    }
    return ::testing::AssertionSuccess();
}

class DebugOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::SetCommandLineForTesting(&mCommandLine);
        app.Init();
        ASSERT_TRUE(app.run.initialised);
        ASSERT_NE(app.widgetManager->mScreenImage, nullptr);
        SetAppDataFolder(appData.string());
    }
    void TearDown() override { Platform::SetCommandLineForTesting(nullptr); }

    // The screen painted one colour, as a frame leaves it.
    void PaintScreen(const Color& color)
    {
        Image* screenImage = app.widgetManager->mScreenImage;
        Graphics g(screenImage);
        g.SetColor(color);
        g.FillRect(0, 0, screenImage->width, screenImage->height);
    }

    std::uint32_t ScreenPixel(int x, int y)
    {
        auto* screenImage = static_cast<DDImage*>(app.widgetManager->mScreenImage);
        const std::uint32_t* bits = screenImage->GetBits();
        return bits != nullptr ? bits[y * screenImage->width + x] : 0;
    }

    AppTest::UserFolders folders;
    const std::string mCommandLine = "debug-keys-test";
    const std::filesystem::path appData = folders.root.Path() / "appdata";
    DisplayApp app;
};

TEST_F(DebugOutputTest, ScreenshotsAreNumberedPastTheHighestImageFile)
{
    const std::filesystem::path shots = appData / "_screenshots";
    std::filesystem::create_directories(shots);
    for (const char* name : {"image7.png", "Image3.PNG", "image12.jpg", "imagex.png", "other99.png"})
        std::ofstream(shots / name) << "x";
    PaintScreen(Color(0, 0, 255));
    EXPECT_TRUE(app.DebugKeyDown(VK_F11));
    EXPECT_TRUE(app.DebugKeyDown(VK_F11));
    const std::unique_ptr<ImageLib::Image> shot = ImageLib::ReadPngImage((shots / "image8.png").string());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width, 320);
    EXPECT_EQ(shot->height, 240);
    EXPECT_TRUE(Near(shot->bits[100 * 320 + 100], 0x0000FF));
    EXPECT_EQ(shot->bits[100 * 320 + 100] >> 24, 0xFFu);
    EXPECT_TRUE(std::filesystem::exists(shots / "image9.png"));

    // In an empty folder the first is number 1.
    std::filesystem::remove_all(shots);
    app.TakeScreenshot();
    EXPECT_TRUE(std::filesystem::exists(shots / "image1.png"));
}

TEST_F(DebugOutputTest, TheDumpListsImagesLargestFirstWithEscapedNamesAndWritesThem)
{
    const std::filesystem::path dump = appData / "_dump";
    std::filesystem::create_directories(dump);
    std::ofstream(dump / "stale.txt") << "from the last dump";

    MemoryImage small;
    small.CreateBlank(4, 2);
    small.filePath = "images\\<b>&\"odd\".png";
    MemoryImage large;
    large.CreateBlank(16, 8);
    large.GetBits()[0] = 0xFF00FF00;
    large.Palletize();
    large.GetNativeAlpha(*app.GetNativeDisplay());

    app.widgetManager->mKeyDown[VK_SHIFT] = true;
    EXPECT_TRUE(app.DebugKeyDown(VK_F11));
    EXPECT_FALSE(std::filesystem::exists(dump / "stale.txt")) << "the folder starts empty";

    std::ifstream in(dump / "imagelist.html");
    std::stringstream read;
    read << in.rdbuf();
    const std::string html = read.str();
    EXPECT_EQ(html.rfind("<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>", 0), 0u);
    EXPECT_NE(html.find("images\\&lt;b&gt;&amp;&quot;odd&quot;.png"), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos) << "no markup from a name";
    // The palettized image: its palette, and 1024 bytes for its premultiplied palette.
    const auto largeRow = html.find("<TD ALIGN=RIGHT>16 x 8<BR>");
    const auto smallRow = html.find("<TD ALIGN=RIGHT>4 x 2<BR>");
    ASSERT_NE(largeRow, std::string::npos);
    ASSERT_NE(smallRow, std::string::npos);
    EXPECT_LT(largeRow, smallRow) << "largest first";
    EXPECT_NE(html.find("<TD>Palletized<BR>1,152</TD>\n", largeRow), std::string::npos);
    EXPECT_NE(html.find("<TD>NativeAlpha<BR>1,024</TD>\n", largeRow), std::string::npos);
    EXPECT_NE(html.find("<TD>Totals</TD>\n"), std::string::npos);
    EXPECT_NE(html.find("</TABLE></CENTER></BODY></HTML>"), std::string::npos);
    // Both images have their picture and their thumbnail, by their rows.
    const auto rowOf = [&](std::size_t at) {
        int row = -1;
        for (auto tag = html.find("<TR>"); tag != std::string::npos && tag < at; tag = html.find("<TR>", tag + 1))
            ++row;
        return row;
    };
    for (const int n : {rowOf(largeRow), rowOf(smallRow)}) {
        char image[32];
        char thumb[32];
        std::snprintf(image, sizeof image, "img%04d.png", n);
        std::snprintf(thumb, sizeof thumb, "thumb%04d.jpg", n);
        EXPECT_TRUE(std::filesystem::exists(dump / image)) << image;
        EXPECT_TRUE(std::filesystem::exists(dump / thumb)) << thumb;
    }
}

TEST_F(DebugOutputTest, TheOverlayShowsOverTheFrameInTheBottomRightCorner)
{
    EXPECT_FALSE(app.DebugKeyDown(VK_F3));
    PaintScreen(Color(0, 0, 255));
    app.timing.forceRedraw = true;
    app.timing.nextDrawTime = 0;
    ASSERT_TRUE(app.DrawFrame());
    ASSERT_NE(app.debug.fpsOverlayImage, nullptr);
    const int height = app.debug.fpsOverlayImage->height;
    EXPECT_EQ(app.debug.fpsOverlayImage->width, 50);
    EXPECT_EQ(height, app.debug.fpsOverlayFont->GetHeight() + 4);
    // Its flicker bar along the bottom: green on an even frame count.
    EXPECT_TRUE(Near(ScreenPixel(320 - 10 - 25, 240 - 10 - 1), 0x00FF00));
    // Black behind the text; the frame around it untouched.
    EXPECT_TRUE(Near(ScreenPixel(320 - 10 - 50, 240 - 10 - height), 0));
    EXPECT_TRUE(Near(ScreenPixel(320 - 10 - 51, 240 - 10 - height), 0x0000FF));
    EXPECT_TRUE(Near(ScreenPixel(320 - 9, 240 - 11), 0x0000FF));

    // The next frame flickers red; while loading only the left half shows it.
    app.loading.loadingThreadStarted = true;
    app.UpdateFpsOverlay();
    auto* overlay = app.debug.fpsOverlayImage.get();
    const std::uint32_t* bits = overlay->GetBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_TRUE(Near(bits[(height - 1) * 50 + 10], 0xFF0000));
    EXPECT_TRUE(Near(bits[(height - 1) * 50 + 40], 0));
    app.loading.loadingThreadStarted = false;

    // The mouse-position overlay redraws its text into the same image.
    app.UpdateMouseOverlay(12, 34);
    EXPECT_EQ(app.debug.fpsOverlayImage.get(), overlay);
}

} // namespace
} // namespace Kova
