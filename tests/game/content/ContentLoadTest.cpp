// The generated content as the game loads it: all sixteen groups of the
// manifest in data/, loose and from a pak archive, through the application's
// resource manager and the generated extract functions; every image at the
// size and cel grid of its list entry, every sound decoded, and every font
// drawing "Brisko 0123456789" where its metrics say, in software and through
// the accelerated path on a virtual display.

#include "framework/app/KovaAppBase.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resman/ResourceManager.h"
#include "framework/sound/DSoundManager.h"
#include "game/content/ResourceIds.h"
#include "platform/DirectDraw.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "tests/framework/app/AppTestSupport.h"
#include "tests/support/Xvfb.h"
#include "tools/pakwriter/PakWriter.h"
#include "tools/resgen/ResourceList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Kova {
namespace {

constexpr const char* Sample = "Brisko 0123456789";

const ResGen::Edition& GameEdition()
{
    static ResGen::ResourceList list;
    static const ResGen::Edition* edition = [] {
        std::string error;
        EXPECT_TRUE(ResGen::ReadResourceList(KOVA_RESOURCE_LIST, list, error)) << error;
        return list.Find(KOVA_RESOURCE_EDITION);
    }();
    return *edition;
}

std::string RepoData()
{
    return std::filesystem::path(KOVA_TEST_SOURCE_DIR).parent_path().string() + "/data";
}

// The generated content in a folder of the test's own (the application may
// write files beside its data).
std::string CopyOfTheContent(Test::TempFolder& root)
{
    const std::string data = root.Folder("data");
    for (const char* part : {"properties", "images", "sounds", "fonts"})
        std::filesystem::copy(std::filesystem::path(RepoData()) / part, std::filesystem::path(data) / part,
                              std::filesystem::copy_options::recursive);
    return data;
}

class ContentApp : public KovaAppBase {
public:
    ContentApp()
    {
        product.productName = "ContentLoadTest";
        product.windowTitle = "Content Load Test";
        product.registryKey = "TestMaker\\ContentLoadTest";
        screen.width = 800;
        screen.height = 600;
    }
    bool ChangeDirHook(const std::string&) override { return true; }
};

// Starts the application in the folder and loads and extracts every group.
void LoadEverything(const std::filesystem::path& folder, ContentApp& app)
{
    std::filesystem::current_path(folder);
    app.Init();
    ASSERT_TRUE(app.run.initialised);
    app.LoadResourceManifest();
    for (const ResGen::Group& group : GameEdition().groups) {
        ASSERT_TRUE(app.resourceManager->LoadGroupNow(group.name))
            << group.name << ": " << app.resourceManager->GetErrorText();
        EXPECT_TRUE(ExtractResourcesByGroup(group.name, *app.resourceManager)) << group.name;
    }
}

// Where a font's ink lies when it draws the sample with its baseline at y.
struct Ink {
    int pixels = 0;  // lit inside the box its metrics give
    int outside = 0; // lit beyond that box (and its margin)
    int left = 1 << 30;
    int right = -1;
};

// Outlines and glows reach a few pixels past the letters.
constexpr int InkMargin = 6;

Ink Measure(Font& font, int x, int y, const std::function<std::uint32_t(int, int)>& pixel, int width, int height)
{
    Ink ink;
    const int top = y - font.GetAscent() - InkMargin;
    const int bottom = y - font.GetAscent() + font.GetHeight() + InkMargin;
    const int right = x + font.StringWidth(Sample) + InkMargin;
    for (int py = std::max(0, top - 20); py < std::min(height, bottom + 20); ++py)
        for (int px = 0; px < width; ++px) {
            if ((pixel(px, py) & 0xFFFFFF) == 0)
                continue;
            if (px >= x - InkMargin && px < right && py >= top && py < bottom) {
                ++ink.pixels;
                ink.left = std::min(ink.left, px);
                ink.right = std::max(ink.right, px);
            } else {
                ++ink.outside;
            }
        }
    return ink;
}

void ExpectInkWhereTheMetricsSay(const std::string& id, Font& font, int x, const Ink& ink)
{
    const int width = font.StringWidth(Sample);
    EXPECT_GT(width, 40) << id;
    EXPECT_GT(font.GetAscent(), 3) << id;
    EXPECT_GE(font.GetHeight(), font.GetAscent()) << id;
    EXPECT_GT(ink.pixels, width) << id << " draws the sample";
    EXPECT_EQ(ink.outside, 0) << id << " draws only inside its measured box";
    EXPECT_LE(ink.left, x + width / 8) << id << " starts where it is drawn";
    EXPECT_GE(ink.right, x + width * 7 / 8) << id << " reaches its measured width";
}

class ContentLoadTest : public ::testing::Test {
protected:
    ContentLoadTest() { Platform::SetCommandLineForTesting(&mCommandLine); }
    ~ContentLoadTest() override
    {
        std::filesystem::current_path(mPrevious);
        Platform::SetCommandLineForTesting(nullptr);
    }

    void ExpectEverythingAsListed(ContentApp& app)
    {
        ResourceManager& resources = *app.resourceManager;
        auto* sounds = dynamic_cast<DSoundManager*>(app.soundManager.get());
        ASSERT_NE(sounds, nullptr);
        int images = 0, decoded = 0, fonts = 0;
        for (const ResGen::Entry* entry : GameEdition().Ids()) {
            switch (entry->kind) {
            case ResGen::Kind::Image: {
                const Image* image = resources.GetImageThrow(entry->id).GetImage();
                ASSERT_NE(image, nullptr) << entry->id;
                EXPECT_EQ(image->width, entry->width) << entry->id;
                EXPECT_EQ(image->height, entry->height) << entry->id;
                EXPECT_EQ(image->celColumns, entry->cols) << entry->id;
                EXPECT_EQ(image->celRows, entry->rows) << entry->id;
                ++images;
                break;
            }
            case ResGen::Kind::Sound: {
                const int id = resources.GetSoundThrow(entry->id);
                ASSERT_GE(id, 0) << entry->id;
                EXPECT_GT(sounds->GetBufferSize(static_cast<unsigned>(id)), 1000u) << entry->id;
                ++decoded;
                break;
            }
            case ResGen::Kind::Font: {
                Font* font = resources.GetFontThrow(entry->id);
                ASSERT_NE(font, nullptr) << entry->id;
                MemoryImage canvas;
                canvas.CreateBlank(font->StringWidth(Sample) + 60, font->GetHeight() + 60);
                const int x = 30;
                const int y = 30 + font->GetAscent();
                {
                    Graphics g(&canvas);
                    g.SetFont(font);
                    g.SetColor(Color(255, 255, 255));
                    g.DrawString(Sample, x, y);
                }
                const std::uint32_t* bits = canvas.GetBits();
                const Ink ink = Measure(
                    *font, x, y, [&](int px, int py) { return bits[py * canvas.width + px] >> 24 > 0 ? 0xFFFFFFu : 0u; },
                    canvas.width, canvas.height);
                ExpectInkWhereTheMetricsSay(entry->id, *font, x, ink);
                ++fonts;
                break;
            }
            }
        }
        EXPECT_EQ(images, 411);
        EXPECT_EQ(decoded, 95);
        EXPECT_EQ(fonts, 36);
        // The generated references were filled by the extract functions.
        EXPECT_EQ(reinterpret_cast<Image*>(GetResourceById(IMAGE_SPIN_SPINNER)),
                  resources.GetImageThrow("IMAGE_SPIN_SPINNER").GetImage());
        EXPECT_EQ(GetResourceById(FONT_BUTTON), reinterpret_cast<std::intptr_t>(resources.GetFontThrow("FONT_BUTTON")));
    }

    AppTest::UserFolders folders;

private:
    std::string mCommandLine = "test";
    std::filesystem::path mPrevious = std::filesystem::current_path();
};

TEST_F(ContentLoadTest, EveryGroupLoadsFromTheDataFolder)
{
    ContentApp app;
    LoadEverything(CopyOfTheContent(folders.root), app);
    if (HasFatalFailure())
        return;
    ExpectEverythingAsListed(app);
    app.Shutdown();
}

TEST_F(ContentLoadTest, EveryGroupLoadsFromAPakArchive)
{
    PakWriter writer;
    std::string error;
    ASSERT_TRUE(writer.AddFolder(RepoData(), error)) << error;
    // The program's folder holds the archive and nothing else.
    const std::string program = folders.root.Folder("program");
    ASSERT_TRUE(writer.Write(program + "/main.pak"));
    ContentApp app;
    LoadEverything(program, app);
    if (HasFatalFailure())
        return;
    ExpectEverythingAsListed(app);
    app.Shutdown();
}

// Every font on the accelerated display, six at a time, read back from the
// screen as the X server shows it.
void DrawEveryFontAccelerated()
{
    AppTest::UserFolders folders;
    const std::string commandLine = "xvfb-test";
    Platform::SetCommandLineForTesting(&commandLine);
    const Kova::Test::XDisplay x;
    ASSERT_TRUE(x.Open());
    // Leaving, the application asks whether to keep the acceleration switched on this run.
    Platform::SetMessageBoxResponder([](const Platform::MessageBoxRequest&) { return IDYES; });
    ContentApp app;
    app.screen.prefer3D = true;
    LoadEverything(CopyOfTheContent(folders.root), app);
    if (::testing::Test::HasFatalFailure())
        return;
    if (!app.display->is3D)
        app.Set3DAccelerated(true, true);
    ASSERT_TRUE(app.display->is3D) << "no accelerated display";
    ShowWindow(app.mainWindow, SW_SHOW);
    unsigned long window = 0;
    ASSERT_TRUE(Kova::Test::WaitForScreen([&] {
        app.LoopStep();
        return (window = x.FindWindow("Content Load Test")) != 0;
    })) << "no window";
    int left = 0, top = 0;
    ASSERT_TRUE(x.ScreenPosition(window, &left, &top));
    // The server draws its pointer into the picture: out of the way.
    x.MovePointer(1023, 767);

    std::vector<const ResGen::Entry*> fonts;
    for (const ResGen::Entry* entry : GameEdition().Ids())
        if (entry->kind == ResGen::Kind::Font)
            fonts.push_back(entry);
    constexpr int PerFrame = 6;
    for (std::size_t first = 0; first < fonts.size(); first += PerFrame) {
        const std::size_t last = std::min(fonts.size(), first + PerFrame);
        std::vector<int> baselines;
        {
            Graphics g(app.display->GetScreenImage());
            g.SetColor(Color(0, 0, 0));
            g.FillRect(0, 0, 800, 600);
            for (std::size_t i = first; i < last; ++i) {
                Font* font = app.resourceManager->GetFontThrow(fonts[i]->id);
                const int y = 100 * static_cast<int>(i - first) + 20 + font->GetAscent();
                baselines.push_back(y);
                g.SetFont(font);
                g.SetColor(Color(255, 255, 255));
                g.DrawString(Sample, 40, y);
            }
        }
        ASSERT_TRUE(app.display->Redraw());
        // The screen as the X server shows it, once the frame has arrived.
        const auto inkOfRow = [&](const Kova::Test::Framebuffer& screen, std::size_t i) {
            Font* font = app.resourceManager->GetFontThrow(fonts[i]->id);
            const int y = baselines[i - first];
            // Rows are 100 pixels apart: only this font's row counts.
            const auto pixel = [&](int px, int py) {
                const bool inRow = py >= y - font->GetAscent() - 15 && py < y - font->GetAscent() + 85;
                return inRow ? screen.Pixel(left + px, top + py) : 0u;
            };
            return Measure(*font, 40, y, pixel, 800, 600);
        };
        Kova::Test::WaitForScreen([&] {
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
            Platform::PresentPendingDirectDrawFrames();
            const Kova::Test::Framebuffer screen;
            return screen.Valid() && inkOfRow(screen, first).pixels > 0;
        });
        const Kova::Test::Framebuffer screen;
        ASSERT_TRUE(screen.Valid());
        for (std::size_t i = first; i < last; ++i)
            ExpectInkWhereTheMetricsSay(fonts[i]->id, *app.resourceManager->GetFontThrow(fonts[i]->id), 40,
                                        inkOfRow(screen, i));
    }
    app.Shutdown();
    Platform::SetCommandLineForTesting(nullptr);
}

TEST(ContentLoadXvfb, EveryFontDrawsOnTheAcceleratedPath)
{
    Kova::Test::XvfbOptions options;
    options.framebuffer = true;
    // Loading every resource takes minutes on a loaded machine.
    options.timeLimit = std::chrono::seconds(600);
    Kova::Test::RunUnderXvfb(DrawEveryFontAccelerated, options);
}

} // namespace
} // namespace Kova
