// Loading the groups of a test manifest at once and step by step: the images'
// preparation, shared images, sounds and fonts, the errors and the throwing
// lookups, freeing and reloading, replaced images and the data cache.

#include "framework/resman/ResourceManager.h"
#include "framework/resman/PictureImage.h"

#include "framework/core/PathUtils.h"
#include "framework/fonts/FontData.h"
#include "framework/fonts/ImageFont.h"
#include "framework/fonts/SysFont.h"
#include "platform/MessageBox.h"
#include "tests/framework/resman/ResourceManagerTestSupport.h"
#include "tests/support/MemoryDataCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Kova::Test {
namespace {

constexpr std::uint32_t Red = 0xFFFF0000;

const char* const Manifest = R"(<?xml version="1.0"?>
<ResourceManifest>
  <Resources id="Init">
    <SetDefaults path="images" idprefix="IMAGE_"/>
    <Image id="RED" path="red.png" nopal="" a4r4g4b4="" minsubdivide=""/>
    <Image id="RED_ANIM" path="red.png" rows="2" anim="loop" framedelay="5" a8r8g8b8=""/>
    <Image id="RED_DARK" path="red.png" variant="dark" nopal=""/>
    <Image id="FADED" path="red.png" variant="faded" alphaimage="ramp.png" nopal=""/>
    <Image id="GRID" path="strip.png" cols="2" alphagrid="cel.png" nopal=""/>
    <Image id="PEGS" path="!program"/>
    <SetDefaults path="sounds" idprefix="SOUND_"/>
    <Sound id="BEEP" path="beep" volume="0.5" pan="-100"/>
    <Sound id="QUIET" path="quiet"/>
    <SetDefaults path="fonts" idprefix="FONT_"/>
    <Font id="MAIN" path="main.txt" tags="Big, Bold"/>
    <Font id="COPY" path="!ref:FONT_MAIN"/>
    <Font id="SYS" path="!sys:Liberation Sans" size="12" bold="" shadow=""/>
  </Resources>
  <Resources id="Game">
    <SetDefaults path="images" idprefix="IMAGE_"/>
    <Image id="BLUE" path="blue.png" nopal=""/>
  </Resources>
</ResourceManifest>
)";

const char* const MainFont = "SetDefaultPointSize 10;\n"
                             "CreateLayer Main;\n"
                             "LayerSetImage Main '../images/red.png';\n"
                             "LayerSetImageMap Main ('A') ((0 0 4 4));\n"
                             "LayerSetCharWidths Main ('A') (4);\n";

class ResourceManagerTest : public ::testing::Test {
protected:
    ResourceManagerTest()
    {
        Platform::SetMessageBoxResponder([this](const Platform::MessageBoxRequest& request) {
            boxes.push_back(request.text);
            return IDOK;
        });
        WritePng(folder.File("images/red.png"), 4, 4, [](int, int) { return Red; });
        WritePng(folder.File("images/blue.png"), 2, 2, [](int, int) { return 0xFF0000FFu; });
        // The blue channel of the companions is the alpha they give.
        WritePng(folder.File("images/ramp.png"), 4, 4, [](int x, int y) { return 0xFF000000u | (16u * (y * 4 + x)); });
        WritePng(folder.File("images/strip.png"), 6, 3, [](int, int) { return 0xFF00FF00u; });
        WritePng(folder.File("images/cel.png"), 3, 3, [](int x, int y) { return 0xFF000000u | (10u * (y * 3 + x)); });
        WriteText(folder.File("fonts/main.txt"), MainFont);
        host.sounds.files = {"sounds/beep", "sounds/quiet"};
    }
    ~ResourceManagerTest() override { Platform::SetMessageBoxResponder({}); }

    // A manager over the given manifest text; the test's own manifest by default.
    std::unique_ptr<ResourceManager> Manager(const std::string& text = Manifest)
    {
        WriteText(folder.File("res.xml"), text);
        auto manager = std::make_unique<ResourceManager>(&host);
        EXPECT_TRUE(manager->ParseManifestFile("res.xml")) << manager->GetErrorText();
        return manager;
    }

    ResourceManager::ImageRes& ImageRecord(ResourceManager& manager, const std::string& id)
    {
        return static_cast<ResourceManager::ImageRes&>(*manager.FindImageRes(id));
    }

    static std::string Thrown(const std::function<void()>& lookup)
    {
        try {
            lookup();
        } catch (const ResourceManagerException& e) {
            return e.what();
        }
        return "(nothing thrown)";
    }

    TempFolder folder{"kova-resman"};
    InFolder here{folder.Path()};
    FakeResourceHost host;
    std::vector<std::string> boxes;
};

TEST_F(ResourceManagerTest, AGroupLoadsAtOnceOrOneResourcePerCall)
{
    auto manager = Manager();
    // Every declared record but the program's own.
    EXPECT_EQ(manager->CountGroupResources("Init"), 5 + 2 + 3);
    EXPECT_EQ(manager->GetNumImages("Init"), 5);
    EXPECT_EQ(manager->CountGroupResources(""), 7 + 2 + 3);
    EXPECT_EQ(manager->CountGroupResources("Nothing"), 0);

    ASSERT_TRUE(manager->LoadGroupNow("Init")) << manager->GetErrorText();
    EXPECT_TRUE(manager->IsGroupLoaded("Init"));
    EXPECT_FALSE(manager->HasLoadError());
    EXPECT_NE(manager->GetImageThrow("IMAGE_RED").GetImage(), nullptr);
    EXPECT_NE(manager->GetFontThrow("FONT_COPY"), nullptr);

    // Step by step: one call per resource, and nothing entered as loaded.
    auto stepwise = Manager();
    stepwise->BeginGroupLoad("Init");
    int loaded = 0;
    while (stepwise->LoadNextInGroup())
        ++loaded;
    EXPECT_FALSE(stepwise->HasLoadError()) << stepwise->GetErrorText();
    EXPECT_EQ(loaded, stepwise->CountGroupResources("Init"));
    EXPECT_FALSE(stepwise->IsGroupLoaded("Init"));

    // A group the manifest does not declare loads nothing, successfully.
    EXPECT_TRUE(manager->LoadGroupNow("Undeclared"));
    EXPECT_EQ(manager->CountGroupResources("Undeclared"), 0);
}

TEST_F(ResourceManagerTest, ImagesArePreparedAsTheirRecordsSay)
{
    auto manager = Manager();
    ASSERT_TRUE(manager->LoadGroupNow("Init")) << manager->GetErrorText();

    // The same path and variant is one image: each record's flags, grid and
    // animation reach it in turn.
    MemoryImage* red = manager->GetImageThrow("IMAGE_RED").GetImage();
    EXPECT_EQ(manager->GetImageThrow("IMAGE_RED_ANIM").GetImage(), red);
    EXPECT_EQ(red->textureFlags, 1u | 4u | 8u);
    EXPECT_EQ(red->celRows, 2);
    ASSERT_NE(red->animInfo, nullptr);
    EXPECT_EQ(red->animInfo->type, AnimType::AnimLoop);
    EXPECT_EQ(red->animInfo->frameDelay, 5);
    EXPECT_EQ(red->animInfo->totalTime, 10);
    EXPECT_NE(red->palette, nullptr) << "the second record palletizes";

    // Another variant is another image, untouched by the first's records.
    MemoryImage* dark = manager->GetImageThrow("IMAGE_RED_DARK").GetImage();
    EXPECT_NE(dark, red);
    EXPECT_EQ(dark->palette, nullptr);
    EXPECT_EQ(dark->animInfo, nullptr);

    // Alpha from the companion's blue channel, pixel for pixel.
    MemoryImage* faded = manager->GetImageThrow("IMAGE_FADED").GetImage();
    const std::uint32_t* bits = faded->GetBits();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(bits[i], (16u * i) << 24 | 0xFF0000u) << i;
    EXPECT_TRUE(faded->hasAlpha);

    // The grid's alpha in every cel (two cels of 3 x 3).
    MemoryImage* grid = manager->GetImageThrow("IMAGE_GRID").GetImage();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(grid->GetBits()[y * 6 + x] >> 24, 10u * (y * 3 + x % 3)) << x << "," << y;

    // Colour of the loads restored; images read with the data cache off.
    for (const bool on : host.switchWhileShared)
        EXPECT_FALSE(on);
    EXPECT_TRUE(host.dataCacheSwitch);
}

TEST_F(ResourceManagerTest, SoundsAndFontsLoadWithTheirSettings)
{
    auto manager = Manager();
    ASSERT_TRUE(manager->LoadGroupNow("Init")) << manager->GetErrorText();

    const int beep = manager->GetSoundThrow("SOUND_BEEP");
    const int quiet = manager->GetSoundThrow("SOUND_QUIET");
    EXPECT_NE(beep, quiet);
    EXPECT_EQ(host.sounds.loaded[static_cast<unsigned>(beep)], "sounds/beep");
    EXPECT_EQ(host.sounds.baseVolumes[static_cast<unsigned>(beep)], 0.5);
    EXPECT_EQ(host.sounds.basePans[static_cast<unsigned>(beep)], -100);
    EXPECT_EQ(host.sounds.baseVolumes.count(static_cast<unsigned>(quiet)), 0u) << "no volume, none applied";

    auto* main = dynamic_cast<ImageFont*>(manager->GetFontThrow("FONT_MAIN"));
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->HasTag("BIG"));
    EXPECT_TRUE(main->HasTag("BOLD"));
    auto* copy = dynamic_cast<ImageFont*>(manager->GetFontThrow("FONT_COPY"));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, main);
    EXPECT_EQ(copy->GetFontData(), main->GetFontData()) << "a reference shares the description";
    EXPECT_EQ(manager->FindFont("FONT_MAIN"), main);
    EXPECT_EQ(manager->FindFont("FONT_NONE"), nullptr);

    auto* sys = dynamic_cast<SysFont*>(manager->GetFontThrow("FONT_SYS"));
    ASSERT_NE(sys, nullptr);
    EXPECT_TRUE(sys->shadow);
    EXPECT_FALSE(sys->doubledStroke);
    EXPECT_TRUE(boxes.empty());
}

struct LoadFailure {
    const char* name;
    const char* resources; // the Init section's contents
    const char* error;
    int loadedBefore;      // resources of the group loaded before the failure
    int soundIds = 256;
};

const LoadFailure Failures[] = {
    {"MissingImage", R"(<Image id="A" path="images/red.png"/><Image id="B" path="images/blue.png"/>
                        <Image id="C" path="images/none.png"/><Image id="D" path="images/red.png" variant="x"/>)",
     "Failed to load image: images/none.png", 2},
    {"MissingAlphaImage", R"(<Image id="A" path="images/red.png" alphaimage="images/none_alpha.png"/>)",
     "Failed to load image: images/none_alpha.png", 0},
    {"AlphaImageSize", R"(<Image id="A" path="images/red.png" alphaimage="images/blue.png"/>)",
     "AlphaImage size mismatch between images/red.png and images/blue.png", 0},
    {"GridSize", R"(<Image id="A" path="images/strip.png" alphagrid="images/cel.png"/>)",
     "GridAlphaImage size mismatch between images/strip.png and images/cel.png", 0},
    {"RefBeforeItsFont", R"(<Font id="COPY" path="!ref:LATER"/><Font id="LATER" path="fonts/main.txt"/>)",
     "Ref font not found: LATER", 0},
    {"BadFontFile", R"(<Font id="A" path="fonts/none.txt"/>)", "Failed to load font: fonts/none.txt", 0},
    {"StripWithoutImage", R"(<Font id="A" path="fonts/widths.txt" image="images/none.png"/>)",
     "Failed to load image: images/none.png", 0},
    {"MissingSound", R"(<Sound id="A" path="sounds/beep"/><Sound id="B" path="sounds/none"/>)",
     "Failed to load sound: sounds/none", 1},
    {"OutOfSoundIds", R"(<Sound id="A" path="sounds/beep"/><Sound id="B" path="sounds/quiet"/>)",
     "Out of free sound ids", 1, 1},
};

class ResourceLoadFailure : public ResourceManagerTest, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(ResourceLoadFailure, StopsTheGroupAndKeepsWhatLoaded)
{
    const LoadFailure& failure = GetParam();
    host.sounds.capacity = failure.soundIds;
    auto manager = Manager(std::string("<ResourceManifest><Resources id=\"Init\">") + failure.resources +
                           "</Resources></ResourceManifest>");
    EXPECT_FALSE(manager->LoadGroupNow("Init"));
    EXPECT_EQ(manager->GetErrorText(), failure.error);
    EXPECT_FALSE(manager->IsGroupLoaded("Init"));

    // Images whose handles went are cleaned before the next load.
    manager->DeleteResources("Init");
    host.CleanSharedImages();
    manager->BeginGroupLoad("Init");
    int loaded = 0;
    while (manager->LoadNextInGroup())
        ++loaded;
    EXPECT_EQ(loaded, failure.loadedBefore);
    EXPECT_TRUE(manager->HasLoadError());
    EXPECT_EQ(manager->GetErrorText(), failure.error) << "no line or file suffix outside a parse";
    // Nothing more loads until the group starts again.
    EXPECT_FALSE(manager->LoadNextInGroup());
}

INSTANTIATE_TEST_SUITE_P(Load, ResourceLoadFailure, ::testing::ValuesIn(Failures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResourceManagerTest, LookupsThrowForWhatIsNotLoaded)
{
    auto manager = Manager();
    EXPECT_EQ(Thrown([&] { manager->GetSoundThrow("SOUND_BEEP"); }), "Sound resource not found: SOUND_BEEP");
    // The first error stays the one carried until a group load clears it.
    EXPECT_EQ(Thrown([&] { manager->GetImageThrow("IMAGE_NONE"); }), "Sound resource not found: SOUND_BEEP");
    manager->BeginGroupLoad("Game");
    EXPECT_EQ(Thrown([&] { manager->GetImageThrow("IMAGE_NONE"); }), "Image resource not found: IMAGE_NONE");
    manager->BeginGroupLoad("Game");
    EXPECT_EQ(Thrown([&] { manager->GetFontThrow("FONT_MAIN"); }), "Font resource not found: FONT_MAIN");
    manager->BeginGroupLoad("Game");
    // A program-supplied image is found once the program gave it.
    EXPECT_EQ(Thrown([&] { manager->GetImageThrow("IMAGE_PEGS"); }), "Image resource not found: IMAGE_PEGS");
    EXPECT_EQ(manager->LoadImageIfNeeded("IMAGE_PEGS").GetImage(), nullptr);
    EXPECT_EQ(manager->LoadImageIfNeeded("IMAGE_NONE").GetImage(), nullptr);
}

TEST_F(ResourceManagerTest, GroupsFreeAndLoadAgain)
{
    auto manager = Manager();
    ASSERT_TRUE(manager->LoadGroupNow("Init"));
    ASSERT_TRUE(manager->LoadGroupNow("Game"));
    const int beep = manager->GetSoundThrow("SOUND_BEEP");

    manager->DeleteResources("Init");
    EXPECT_FALSE(manager->IsGroupLoaded("Init"));
    EXPECT_TRUE(manager->IsGroupLoaded("Game"));
    EXPECT_EQ(host.sounds.loaded.count(static_cast<unsigned>(beep)), 0u);
    EXPECT_EQ(manager->FindFont("FONT_MAIN"), nullptr);
    EXPECT_EQ(ImageRecord(*manager, "IMAGE_RED").mImage.GetImage(), nullptr);
    EXPECT_NE(manager->GetImageThrow("IMAGE_BLUE").GetImage(), nullptr);

    // Only what was freed loads again: one call per freed resource.
    ASSERT_TRUE(manager->LoadGroupNow("Init")) << manager->GetErrorText();
    manager->FindImageRes("IMAGE_RED")->DeleteResource();
    manager->BeginGroupLoad("Init");
    EXPECT_TRUE(manager->LoadNextInGroup());
    EXPECT_FALSE(manager->LoadNextInGroup());

    manager->DeleteResources("");
    EXPECT_FALSE(manager->IsGroupLoaded("Game"));
    EXPECT_EQ(ImageRecord(*manager, "IMAGE_BLUE").mImage.GetImage(), nullptr);
    EXPECT_TRUE(host.sounds.loaded.empty());
}

class CountedImage : public MemoryImage {
public:
    explicit CountedImage(int& deleted) : mDeleted(deleted) {}
    ~CountedImage() override { ++mDeleted; }

private:
    int& mDeleted;
};

TEST_F(ResourceManagerTest, ReplacedImagesBelongToTheirRecord)
{
    auto manager = Manager();
    int deleted = 0;
    auto pegs = std::make_unique<CountedImage>(deleted);
    MemoryImage* given = pegs.get();
    ASSERT_TRUE(manager->ReplaceImage("IMAGE_PEGS", std::move(pegs)));
    EXPECT_EQ(manager->GetImageThrow("IMAGE_PEGS").GetImage(), given);
    EXPECT_EQ(manager->LoadImageIfNeeded("IMAGE_PEGS").GetImage(), nullptr) << "not a shared image";
    EXPECT_FALSE(manager->ReplaceImage("IMAGE_NONE", std::make_unique<CountedImage>(deleted)));
    EXPECT_EQ(deleted, 1);
    manager->DeleteResources("Init");
    EXPECT_EQ(deleted, 2);

    // A declared image that was replaced is read from its file again when asked for.
    ASSERT_TRUE(manager->ReplaceImage("IMAGE_BLUE", std::make_unique<CountedImage>(deleted)));
    MemoryImage* blue = manager->LoadImageIfNeeded("IMAGE_BLUE").GetImage();
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->width, 2);
    EXPECT_EQ(deleted, 3);
}

TEST_F(ResourceManagerTest, TheReadAheadListsFontLayersWhereTheFontsLoadAndOnlyUntilTheyHave)
{
    WriteText(folder.File("fonts/glow.txt"), "CreateLayer Main;\nLayerSetImage Main 'glow.png';\n"
                                             "LayerSetImageMap Main ('A') ((0 0 4 4));\n"
                                             "LayerSetCharWidths Main ('A') (4);\n"
                                             "CreateLayer Shade; LayerSetImage Shade '../images/red.png';\n"
                                             "LayerSetImageMap Shade ('A') ((0 0 4 4));\n"
                                             "LayerSetCharWidths Shade ('A') (4);\n");
    WritePng(folder.File("fonts/glow.png"), 4, 4, [](int, int) { return Red; });
    auto manager = Manager(R"(<?xml version="1.0"?>
<ResourceManifest>
  <Resources id="Init">
    <Image id="IMAGE_RED" path="images/red.png"/>
    <Font id="FONT_GLOW" path="fonts/glow.txt"/>
    <Font id="FONT_AGAIN" path="fonts/glow.txt"/>
    <Font id="FONT_COPY" path="!ref:FONT_GLOW"/>
    <Font id="FONT_SYS" path="!sys:Liberation Sans" size="12"/>
  </Resources>
  <Resources id="Game">
    <Image id="IMAGE_BLUE" path="images/blue.png"/>
  </Resources>
</ResourceManifest>
)");
    const auto listed = [&manager] {
        std::vector<std::pair<std::string, ImageLib::PictureForm>> jobs;
        for (const ImageReadAhead::Job& job : manager->ImageFilesOf({"Init", "Game"}))
            jobs.emplace_back(job.path, job.form);
        return jobs;
    };
    // In the groups' order, each file once (the read-ahead keeps one reading of a file), a layer palettized as
    // fonts read it; the copy and the system font read no picture.
    const ImageLib::PictureForm palettized = PictureFormFor(SharedImageForm::Palettized);
    const std::vector<std::pair<std::string, ImageLib::PictureForm>> expected = {
        {"images/red.png", palettized}, {"fonts/glow.png", palettized}, {"images/blue.png", palettized}};
    EXPECT_EQ(listed(), expected);
    EXPECT_EQ(FontData::LayerImagePaths("fonts/glow.txt"),
              (std::vector<std::string>{"fonts/glow.png", "images/red.png"}));

    ASSERT_TRUE(manager->LoadGroupNow("Init")) << manager->GetErrorText();
    EXPECT_EQ(listed(), (std::vector<std::pair<std::string, ImageLib::PictureForm>>{{"images/blue.png", palettized}}));
}

TEST_F(ResourceManagerTest, AGridOfNoCelsFailsInsteadOfDividingByZero)
{
    auto manager = Manager(R"(<ResourceManifest><Resources id="Init">
        <Image id="GRID" path="images/strip.png" cols="2" alphagrid="images/cel.png"/>
        </Resources></ResourceManifest>)");
    ImageRecord(*manager, "GRID").mCols = 0;
    EXPECT_EQ(manager->LoadImageIfNeeded("GRID").GetImage(), nullptr);
    EXPECT_EQ(manager->GetErrorText(), "GridAlphaImage size mismatch between images/strip.png and images/cel.png");
}

TEST_F(ResourceManagerTest, TheDataCacheKeepsPreparedImagesAndFonts)
{
    MemoryDataCache cache;
    ScopedCache installed(&cache);
    {
        auto manager = Manager();
        ASSERT_TRUE(manager->LoadGroupNow("Init")) << manager->GetErrorText();
        ASSERT_TRUE(manager->LoadGroupNow("Game")) << manager->GetErrorText();
    }
    // One entry per file; variants of a file are not kept, as the entry's name is the file's.
    std::vector<std::string> images;
    for (const auto& [key, bytes] : cache.entries)
        if (key.second == "DDImage:ResMan")
            images.push_back(key.first);
    EXPECT_EQ(images, (std::vector<std::string>{GetFullPath("images/blue.png"), GetFullPath("images/red.png"),
                                                GetFullPath("images/strip.png")}));
    EXPECT_EQ(cache.entries.count({GetFullPath("fonts/main.txt"), "ImageFontAscii:ResMan"}), 1u);

    // A later run takes them from the cache, prepared: their files are gone.
    std::filesystem::remove(folder / "images/blue.png");
    std::filesystem::remove(folder / "fonts/main.txt");
    FakeResourceHost later;
    later.sounds.files = host.sounds.files;
    ResourceManager manager(&later);
    ASSERT_TRUE(manager.ParseManifestFile("res.xml"));
    ASSERT_TRUE(manager.LoadGroupNow("Game")) << manager.GetErrorText();
    EXPECT_EQ(later.filesRead, 0);
    MemoryImage* blue = manager.GetImageThrow("IMAGE_BLUE").GetImage();
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->width, 2);
    ASSERT_TRUE(manager.LoadGroupNow("Init")) << manager.GetErrorText();
    EXPECT_NE(manager.GetFontThrow("FONT_MAIN"), nullptr);
    EXPECT_EQ(manager.GetImageThrow("IMAGE_GRID").GetImage()->GetBits()[4] >> 24, 10u) << "the grid came with it";
}

TEST_F(ResourceManagerTest, AFontThatFailedIsNotKeptInTheDataCache)
{
    MemoryDataCache cache;
    ScopedCache installed(&cache);
    WriteText(folder.File("fonts/bad.txt"), "CreateLayer Main; LayerSetImage Main 'none.png';\n");
    auto manager = Manager(R"(<ResourceManifest><Resources id="Init">
        <Font id="BAD" path="fonts/bad.txt"/></Resources></ResourceManifest>)");
    EXPECT_FALSE(manager->LoadGroupNow("Init"));
    EXPECT_EQ(manager->GetErrorText(), "Failed to load font: fonts/bad.txt");
    // Its cache copy would be taken as loaded by the next run.
    EXPECT_EQ(cache.entries.count({GetFullPath("fonts/bad.txt"), "ImageFontAscii:ResMan"}), 0u);
    EXPECT_FALSE(boxes.empty()) << "the description's own error is shown";
}

} // namespace
} // namespace Kova::Test
