// The resource ids: their fixed numbers and names, the groups of the generated
// manifest loaded from the generated content and extracted into the global
// references (on the loading thread too), a group missing one resource, and
// the single-image loads and replacements.

#include "game/content/ResourceIds.h"

#include "framework/app/KovaAppBase.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resman/ResourceManager.h"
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

const char* const Groups[] = {"Init",   "Load",      "LoadingThread", "Interface", "IP",        "MainMenu",
                              "LevelSelect", "Help", "Game",          "Dialog",    "Trophy",    "Character",
                              "LuckySpin", "Story",  "Adventure",     "Credits"};

// Runs of ids that callers index.
static_assert(IMAGE_LOAD_FLY1 == IMAGE_LOAD_FLY0 + 1);
static_assert(IMAGE_INT_BALLOMASKTR == IMAGE_INT_BALLOMASKBL + 3);
static_assert(IMAGE_MM_FLAME_04 == IMAGE_MM_FLAME_01 + 3);
static_assert(IMAGE_DLG_INSTRUCTIONS4 == IMAGE_DLG_INSTRUCTIONS + 3);
static_assert(IMAGE_TROPHY_PORTRAIT_11 == IMAGE_TROPHY_PORTRAIT_1 + 10);
static_assert(IMAGE_TROPHY_PORTRAIT_HIDDEN_11 == IMAGE_TROPHY_PORTRAIT_HIDDEN_1 + 10);
static_assert(IMAGE_CHR_CHARACTER12 == IMAGE_CHR_CHARACTER1 + 11);
static_assert(IMAGE_CHR_CHARACTER_ADV12 == IMAGE_CHR_CHARACTER_ADV1 + 11);
static_assert(IMAGE_CHR_CHARACTER_NEW11 == IMAGE_CHR_CHARACTER_NEW1 + 10);
// The new characters' portraits are followed by the eye, picked as index 11.
static_assert(IMAGE_CHR_YINYANGEYE == IMAGE_CHR_CHARACTER_NEW1 + 11);
// The power sounds, picked by the character's power.
static_assert(SOUND_POWERUP_LIGHTNING == SOUND_POWERUP_GUIDE + 10);
static_assert(IMAGE_CREDITS_TICKER2 == IMAGE_CREDITS_TICKER1 + 1);
static_assert(sizeof(decltype(GetResourceById(0))) == sizeof(void*), "a pointer must fit");

void ClearReferences()
{
    for (int id = 0; id < ResourceRefCount; ++id) {
        const ResourceRef& ref = ResourceRefTable[id];
        if (ref.kind == ResourceKind::Sound)
            *static_cast<int*>(ref.reference) = 0;
        else
            *static_cast<void**>(ref.reference) = nullptr;
    }
}

std::vector<std::intptr_t> AllReferences()
{
    std::vector<std::intptr_t> values;
    for (int id = 0; id < ResourceIdCount; ++id)
        values.push_back(GetResourceById(id));
    return values;
}

TEST(ResourceIdsTest, IdsHaveTheirFixedNumbersAndNames)
{
    EXPECT_EQ(ResourceIdCount, 542);
    int images = 0, sounds = 0, fonts = 0;
    for (int id = 0; id < ResourceRefCount; ++id) {
        switch (ResourceRefTable[id].kind) {
        case ResourceKind::Image: ++images; break;
        case ResourceKind::Sound: ++sounds; break;
        case ResourceKind::Font: ++fonts; break;
        }
        EXPECT_EQ(GetResourceIdName(id), ResourceRefTable[id].name);
    }
    EXPECT_EQ(images, 411);
    EXPECT_EQ(sounds, 95);
    EXPECT_EQ(fonts, 36);

    EXPECT_EQ(IMAGE_SCREENFRAMELEFT, 0);
    EXPECT_EQ(IMAGE_CREDITS_TROPHY_ALLCLEAR, 541);
    EXPECT_EQ(FONT_OVERLOAD16OUTLINE, 14);
    EXPECT_EQ(FONT_PLAIN, 39);
    EXPECT_EQ(FONT_OVERLOAD12OUTLINE, 59);
    EXPECT_EQ(SOUND_SCORECOUNTER, 111);
    EXPECT_EQ(SOUND_PEGHIT, 74);
    EXPECT_EQ(IMAGE_HAT, 264);
    EXPECT_EQ(GetResourceIdName(0), "IMAGE_SCREENFRAMELEFT");
    EXPECT_EQ(GetResourceIdName(541), "IMAGE_CREDITS_TROPHY_ALLCLEAR");
    EXPECT_EQ(GetResourceIdName(542), "");
    EXPECT_EQ(GetResourceIdName(-1), "");
}

// The generated content in a folder of the test's own (the application may
// write files beside its data).
class ResourceIdsAppTest : public ::testing::Test {
protected:
    ResourceIdsAppTest()
    {
        Platform::SetCommandLineForTesting(&mCommandLine);
        Platform::SetMessageBoxResponder([this](const Platform::MessageBoxRequest& request) {
            popups.push_back(request.text);
            return IDOK;
        });
        const std::filesystem::path repoData = std::filesystem::path(KOVA_TEST_SOURCE_DIR).parent_path() / "data";
        data = folders.root.Folder("data");
        for (const char* part : {"properties", "images", "sounds", "fonts"})
            std::filesystem::copy(repoData / part, std::filesystem::path(data) / part,
                                  std::filesystem::copy_options::recursive);
        std::filesystem::current_path(data);
        ClearReferences();
    }
    ~ResourceIdsAppTest() override
    {
        ClearReferences();
        std::filesystem::current_path(mPrevious);
        Platform::SetMessageBoxResponder({});
        Platform::SetCommandLineForTesting(nullptr);
    }

    // Drops the manifest line that declares the id (without its prefix).
    void RemoveFromManifest(const std::string& name)
    {
        const std::string path = data + "/properties/resources.xml";
        std::ifstream in(path);
        std::ostringstream kept;
        for (std::string line; std::getline(in, line);)
            if (line.find("id=\"" + name + "\"") == std::string::npos)
                kept << line << '\n';
        in.close();
        std::ofstream(path) << kept.str();
    }

    AppTest::UserFolders folders;
    std::string data;
    std::vector<std::string> popups;

private:
    const std::string mCommandLine = "resource-ids-test";
    std::filesystem::path mPrevious = std::filesystem::current_path();
};

class ResourceApp : public KovaAppBase {
public:
    ResourceApp()
    {
        product.productName = "ResourceIdsTest";
        product.registryKey = "TestMaker\\ResourceIdsTest";
        screen.width = 320;
        screen.height = 240;
        loading.autoStartLoadingThread = false;
    }
    ~ResourceApp() override { StopLoadingThread(); }

    bool ChangeDirHook(const std::string&) override { return true; }
};

TEST_F(ResourceIdsAppTest, EveryGroupLoadsFromTheGeneratedContentAndExtracts)
{
    ResourceApp app;
    app.Init();
    app.LoadResourceManifest();
    ResourceManager& manager = *app.resourceManager;
    for (const char* group : Groups) {
        ASSERT_TRUE(manager.LoadGroupNow(group)) << group << ": " << manager.GetErrorText();
        ASSERT_TRUE(ExtractResourcesByGroup(group, manager)) << group << ": " << manager.GetErrorText();
    }
    for (int id = 0; id < ResourceIdCount; ++id) {
        if (ResourceRefTable[id].kind == ResourceKind::Sound)
            EXPECT_GE(GetResourceById(id), 0) << GetResourceIdName(id);
        else
            EXPECT_NE(GetResourceById(id), 0) << GetResourceIdName(id);
    }
    // Each reference is the manager's own resource, at its listed size and cel grid.
    EXPECT_EQ(Res::IMAGE_HAT, manager.GetImageThrow("IMAGE_HAT").AsImage());
    EXPECT_EQ(GetResourceById(IMAGE_HAT), reinterpret_cast<std::intptr_t>(Res::IMAGE_HAT));
    EXPECT_EQ(Res::IMAGE_HAT->GetWidth(), 32);
    EXPECT_EQ(Res::IMAGE_HELP_ICONS->celColumns, 12);
    EXPECT_EQ(Res::IMAGE_HELP_ICONS->celRows, 4);
    EXPECT_EQ(Res::FONT_PLAIN, manager.GetFontThrow("FONT_PLAIN"));
    EXPECT_GT(Res::FONT_PLAIN->GetHeight(), 0);
    EXPECT_EQ(GetResourceById(SOUND_PEGHIT), manager.GetSoundThrow("SOUND_PEGHIT"));

    // A name that is no group's, such as "story", fetches nothing.
    const std::vector<std::intptr_t> before = AllReferences();
    for (const char* name : {"story", "STORY", "", "Story "})
        EXPECT_FALSE(ExtractResourcesByGroup(name, manager)) << name;
    EXPECT_EQ(AllReferences(), before);
    EXPECT_TRUE(popups.empty());
}

TEST_F(ResourceIdsAppTest, AMissingResourceStopsItsGroupWhereItSorts)
{
    RemoveFromManifest("HELP_MODES");
    ResourceApp app;
    app.Init();
    app.LoadResourceManifest();
    ResourceManager& manager = *app.resourceManager;
    ASSERT_TRUE(manager.LoadGroupNow("Help")) << manager.GetErrorText();
    EXPECT_FALSE(ExtractResourcesByGroup("Help", manager));
    EXPECT_EQ(manager.GetErrorText(), "Image resource not found: IMAGE_HELP_MODES");
    // In byte order: BUTTONOVERLAY, ICONS, then the missing MODES, then SCREEN.
    EXPECT_NE(Res::IMAGE_HELP_BUTTONOVERLAY, nullptr);
    EXPECT_NE(Res::IMAGE_HELP_ICONS, nullptr);
    EXPECT_EQ(Res::IMAGE_HELP_MODES, nullptr);
    EXPECT_EQ(Res::IMAGE_HELP_SCREEN, nullptr);
}

TEST_F(ResourceIdsAppTest, SingleImagesLoadAndAreReplacedById)
{
    ResourceApp app;
    app.Init();
    app.LoadResourceManifest();
    ResourceManager& manager = *app.resourceManager;

    // The adventure screen's images load one by one, their group never loaded.
    Image* adventure = LoadImageById(IMAGE_ADV_ADVENTURE, manager);
    ASSERT_NE(adventure, nullptr);
    EXPECT_EQ(Res::IMAGE_ADV_ADVENTURE, adventure);
    EXPECT_EQ(adventure->GetWidth(), 800);
    EXPECT_EQ(Res::IMAGE_ADV_RESTART_COVER, nullptr);

    auto built = std::make_unique<MemoryImage>();
    built->CreateBlank(5, 5);
    MemoryImage* pointer = built.get();
    ReplaceImageById(std::move(built), manager, IMAGE_SPARKLE);
    EXPECT_EQ(Res::IMAGE_SPARKLE, pointer);
    EXPECT_EQ(manager.GetImageThrow("IMAGE_SPARKLE").GetImage(), pointer) << "the manager keeps it";

    // A manager without the id: the reference still gets the image, which stays valid.
    ResourceManager empty(&app);
    auto orphan = std::make_unique<MemoryImage>();
    orphan->CreateBlank(3, 2);
    MemoryImage* orphanPointer = orphan.get();
    ReplaceImageById(std::move(orphan), empty, IMAGE_STREAK);
    ASSERT_EQ(Res::IMAGE_STREAK, orphanPointer);
    EXPECT_EQ(Res::IMAGE_STREAK->GetWidth(), 3);
    EXPECT_EQ(LoadImageById(IMAGE_BALL, empty), nullptr);
    EXPECT_EQ(Res::IMAGE_BALL, nullptr);
}

// Extracts "Game" on the loading thread; the main thread reads the references
// once the thread's finished flag is set.
class LoadingThreadApp : public ResourceApp {
public:
    LoadingThreadApp() { loading.autoStartLoadingThread = true; }

    bool extracted = false;
    Image* hatSeen = nullptr;
    int pegHitSeen = -2;

    void LoadingThreadBody() override
    {
        extracted = resourceManager->LoadGroupNow("LoadingThread") && resourceManager->LoadGroupNow("Game") &&
                    ExtractResourcesByGroup("LoadingThread", *resourceManager) &&
                    ExtractResourcesByGroup("Game", *resourceManager);
    }
    void OnLoadingComplete() override
    {
        hatSeen = Res::IMAGE_HAT;
        pegHitSeen = Res::SOUND_PEGHIT;
        Shutdown();
    }
};

TEST_F(ResourceIdsAppTest, TheLoadingThreadsReferencesAreSeenOnceItHasFinished)
{
    LoadingThreadApp app;
    app.Init();
    app.LoadResourceManifest();
    app.Start();
    EXPECT_TRUE(app.extracted) << app.resourceManager->GetErrorText();
    ASSERT_NE(app.hatSeen, nullptr);
    EXPECT_EQ(app.hatSeen->GetWidth(), 32);
    EXPECT_GE(app.pegHitSeen, 0);
}

} // namespace
} // namespace Kova
