// The application's resources: the manifest read at start-up, the "Init"
// group loaded at once and the others on the loading thread with the loading
// screen's counts, from a data folder and from a pak archive; the shared
// images and the image files the application serves; a manifest that cannot
// be read.

#include "framework/app/KovaAppBase.h"

#include "framework/core/PathUtils.h"
#include "framework/fonts/ImageFont.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/SharedImage.h"
#include "framework/resman/ResourceManager.h"
#include "framework/resources/ImageLib.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "tests/framework/app/AppTestSupport.h"
#include "tests/support/MemoryDataCache.h"
#include "tools/pakwriter/PakWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Kova {
namespace {

const char* const Manifest = R"(<?xml version="1.0"?>
<ResourceManifest>
  <Resources id="Init">
    <SetDefaults path="images" idprefix="IMAGE_"/>
    <Image id="LOADING" path="red.png"/>
  </Resources>
  <Resources id="Game">
    <SetDefaults path="images" idprefix="IMAGE_"/>
    <Image id="BALL" path="red.png" nopal=""/>
    <Image id="BOARD" path="blue.png" rows="2"/>
    <Image id="PEGS" path="!program"/>
    <SetDefaults path="sounds" idprefix="SOUND_"/>
    <Sound id="BEEP" path="beep" volume="0.5"/>
  </Resources>
  <Resources id="MainMenu">
    <SetDefaults path="fonts" idprefix="FONT_"/>
    <Font id="MAIN" path="main.txt" tags="Menu"/>
    <Font id="TITLE" path="!ref:FONT_MAIN"/>
  </Resources>
</ResourceManifest>
)";

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void WritePng(const std::filesystem::path& path, int width, int height, std::uint32_t colour)
{
    std::filesystem::create_directories(path.parent_path());
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), colour);
    ImageLib::Image image;
    image.width = width;
    image.height = height;
    image.bits = pixels.data();
    EXPECT_TRUE(ImageLib::WritePngImage(path.string(), &image));
    image.bits = nullptr;
}

// 16-bit mono PCM at 22050 Hz.
std::string Wav(int samples)
{
    const auto word = [](std::uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>(value >> (8 * i));
        return out;
    };
    const std::uint32_t data = static_cast<std::uint32_t>(samples) * 2;
    return "RIFF" + word(36 + data, 4) + "WAVE" + "fmt " + word(16, 4) + word(1, 2) + word(1, 2) + word(22050, 4) +
           word(44100, 4) + word(2, 2) + word(16, 2) + "data" + word(data, 4) + std::string(data, '\x10');
}

// The data folder of the test: the manifest and every file it names.
void WriteDataFolder(const std::filesystem::path& root)
{
    WriteFile(root / "properties/resources.xml", Manifest);
    WritePng(root / "images/red.png", 4, 4, 0xFFFF0000);
    WritePng(root / "images/blue.png", 2, 4, 0xFF0000FF);
    WritePng(root / "fonts/sheet.png", 8, 8, 0xFFFFFFFF);
    WriteFile(root / "fonts/main.txt", "SetDefaultPointSize 10;\nCreateLayer Main;\nLayerSetImage Main 'sheet.png';\n"
                                       "LayerSetImageMap Main ('A') ((0 0 4 8));\nLayerSetCharWidths Main ('A') (4);\n");
    WriteFile(root / "sounds/beep.wav", Wav(200));
}

// Loads the groups after "Init" one resource at a time, as a game's loading thread does.
class LoadingApp : public KovaAppBase {
public:
    LoadingApp()
    {
        product.productName = "ResourceLoadingTest";
        product.registryKey = "TestMaker\\ResourceLoadingTest";
        screen.width = 320;
        screen.height = 240;
    }
    ~LoadingApp() override { StopLoadingThread(); }

    std::vector<std::string> groups{"Game", "MainMenu"};
    std::vector<int> doneCounts; // loadingDone after each resource
    std::string error;
    double progressWhenComplete = -1;

    bool ChangeDirHook(const std::string&) override { return true; }
    void LoadingThreadBody() override
    {
        int total = 0;
        for (const std::string& group : groups)
            total += resourceManager->CountGroupResources(group);
        loading.loadingTotal = total;
        for (const std::string& group : groups) {
            resourceManager->BeginGroupLoad(group);
            while (resourceManager->LoadNextInGroup()) {
                if (run.shutdownRequested)
                    return;
                doneCounts.push_back(++loading.loadingDone);
            }
            if (resourceManager->HasLoadError()) {
                error = resourceManager->GetErrorText();
                return;
            }
        }
    }
    void OnLoadingComplete() override
    {
        progressWhenComplete = GetLoadingThreadProgress();
        Shutdown();
    }
};

class ResourceLoadingTest : public ::testing::Test {
protected:
    ResourceLoadingTest()
    {
        Platform::SetCommandLineForTesting(&mCommandLine);
        Platform::SetMessageBoxResponder([this](const Platform::MessageBoxRequest& request) {
            popups.push_back(request.text);
            return IDOK;
        });
    }
    ~ResourceLoadingTest() override
    {
        std::filesystem::current_path(mPrevious);
        Platform::SetMessageBoxResponder({});
        Platform::SetCommandLineForTesting(nullptr);
    }

    // Starts the application in the folder, loads "Init" at once and runs
    // until the loading thread has loaded the rest.
    void Run(const std::filesystem::path& folder, LoadingApp& app)
    {
        std::filesystem::current_path(folder);
        app.Init();
        app.LoadResourceManifest();
        ASSERT_TRUE(app.resourceManager->LoadGroupNow("Init")) << app.resourceManager->GetErrorText();
        app.Start();
    }

    void ExpectLoaded(LoadingApp& app)
    {
        EXPECT_EQ(app.error, "");
        EXPECT_TRUE(popups.empty()) << popups.front();
        ResourceManager& resources = *app.resourceManager;
        // The loading screen's counts: one per resource, reaching the total.
        EXPECT_EQ(app.loading.loadingTotal, 3 + 2);
        EXPECT_EQ(app.doneCounts, (std::vector<int>{1, 2, 3, 4, 5}));
        EXPECT_EQ(app.progressWhenComplete, 1.0);

        // Images are the application's shared images: one object per file and variant.
        MemoryImage* ball = resources.GetImageThrow("IMAGE_BALL").GetImage();
        EXPECT_EQ(resources.GetImageThrow("IMAGE_LOADING").GetImage(), ball);
        EXPECT_NE(dynamic_cast<DDImage*>(ball), nullptr);
        EXPECT_EQ(app.images.sharedImages.count({"IMAGES/RED.PNG", ""}), 1u);
        EXPECT_EQ(resources.GetImageThrow("IMAGE_BOARD").GetImage()->celRows, 2);
        EXPECT_GE(resources.GetSoundThrow("SOUND_BEEP"), 0);
        EXPECT_EQ(app.soundManager->GetNumSounds(), 1);
        auto* main = dynamic_cast<ImageFont*>(resources.GetFontThrow("FONT_MAIN"));
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(main->HasTag("MENU"));
        EXPECT_EQ(main->StringWidth("AA"), 8) << "the glyph sheet came through the application";
        EXPECT_NE(resources.GetFontThrow("FONT_TITLE"), nullptr);
        EXPECT_TRUE(app.images.storeFilesInCache) << "the data-cache switch is restored";
    }

    Kova::AppTest::UserFolders folders;
    std::vector<std::string> popups;

private:
    std::string mCommandLine = "test";
    std::filesystem::path mPrevious = std::filesystem::current_path();
};

TEST_F(ResourceLoadingTest, GroupsLoadFromTheDataFolder)
{
    const std::string data = folders.root.Folder("data");
    WriteDataFolder(data);
    LoadingApp app;
    Run(data, app);
    ExpectLoaded(app);

    // Freed groups go back to the application: their shared images are cleaned.
    app.resourceManager->DeleteResources("Game");
    app.resourceManager->DeleteResources("Init");
    app.CleanSharedImages();
    EXPECT_EQ(app.images.sharedImages.count({"IMAGES/RED.PNG", ""}), 0u);
    EXPECT_EQ(app.soundManager->GetNumSounds(), 0);
}

TEST_F(ResourceLoadingTest, GroupsLoadFromAPakArchive)
{
    const std::string source = folders.root.Folder("source");
    WriteDataFolder(source);
    PakWriter writer;
    std::string error;
    ASSERT_TRUE(writer.AddFolder(source, error)) << error;
    // The program's folder holds the archive and nothing else.
    const std::string program = folders.root.Folder("program");
    ASSERT_TRUE(writer.Write(program + "/main.pak"));
    LoadingApp app;
    Run(program, app);
    ExpectLoaded(app);
}

TEST_F(ResourceLoadingTest, SharedImagesAreOnePerNameAndVariantUntilCleaned)
{
    const std::string data = folders.root.Folder("data");
    WriteDataFolder(data);
    std::filesystem::current_path(data);
    KovaAppBase app;
    bool isNew = false;
    SharedImageHandle first = app.GetSharedImage("images/Red.png", "", &isNew, SharedImageForm::Pixels);
    EXPECT_TRUE(isNew);
    MemoryImage* red = first.GetImage();
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->width, 4);
    SharedImageHandle second = app.GetSharedImage("IMAGES/red.PNG", "", &isNew, SharedImageForm::Pixels);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(second.GetImage(), red);
    EXPECT_NE(app.GetSharedImage("images/red.png", "dark", &isNew, SharedImageForm::Pixels).GetImage(), red);
    EXPECT_TRUE(isNew);

    // A name beginning with '!' is a blank image for its caller to fill.
    SharedImageHandle blank = app.GetSharedImage("!peg strip", "", &isNew, SharedImageForm::Pixels);
    ASSERT_NE(blank.GetImage(), nullptr);
    EXPECT_EQ(blank.GetImage()->width, 0);

    // An existing entry keeps its image.
    SharedImageHandle set = app.SetSharedImage("images/red.png", "", std::make_unique<DDImage>(), &isNew);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(set.GetImage(), red);

    // Released entries live until the next clean-up.
    first.Release();
    second.Release();
    set.Release();
    EXPECT_EQ(app.GetSharedImage("images/red.png", "", &isNew, SharedImageForm::Pixels).GetImage(), red);
    EXPECT_FALSE(isNew);
    app.CleanSharedImages();
    EXPECT_EQ(app.images.sharedImages.count({"IMAGES/RED.PNG", ""}), 0u);
    EXPECT_EQ(app.images.sharedImages.count({"!PEG STRIP", ""}), 1u);
}

TEST_F(ResourceLoadingTest, ImageFilesGoToTheDataCacheWhileTheSwitchIsOn)
{
    const std::string data = folders.root.Folder("data");
    WriteDataFolder(data);
    std::filesystem::current_path(data);
    Kova::Test::MemoryDataCache cache;
    Kova::Test::ScopedCache installed(&cache);
    KovaAppBase app;
    app.SetDataCacheSwitch(false);
    ASSERT_NE(app.GetImage("images/blue.png", false), nullptr);
    EXPECT_TRUE(cache.entries.empty());
    app.SetDataCacheSwitch(true);
    ASSERT_NE(app.GetImage("images/blue.png", false), nullptr);
    const std::pair<std::string, std::string> key{GetFullPath("images/blue.png"), "DDImage:GetImage"};
    ASSERT_EQ(cache.entries.count(key), 1u);

    // Read back from the cache, not the file.
    std::filesystem::remove("images/blue.png");
    const std::unique_ptr<DDImage> cached = app.GetImage("images/blue.png", false);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->width, 2);
    EXPECT_EQ(cached->height, 4);
}

// The program did not run as asked: it ends with a failure status, not 0.
TEST(ResourceManifestDeathTest, AManifestThatCannotBeReadEndsTheProgramAsAFailure)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Kova::AppTest::UserFolders folders;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folders.root.Folder("empty"));
    EXPECT_EXIT(
        {
            KovaAppBase app;
            Platform::SetMessageBoxResponder([](const Platform::MessageBoxRequest& request) {
                fprintf(stderr, "popup <%s>\n", request.text.c_str());
                return IDOK;
            });
            app.LoadResourceManifest();
        },
        ::testing::ExitedWithCode(1), "popup <Resource file not found: properties.resources.xml>");
    std::filesystem::current_path(previous);
}

} // namespace
} // namespace Kova
