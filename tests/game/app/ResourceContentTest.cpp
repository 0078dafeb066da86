// The resource list and what the generator makes of it: the list's rules, the
// generated sources, and the checked-in content under data/, which must be
// exactly what the generator writes.

#include "tools/resgen/CodeWriter.h"
#include "tools/resgen/ContentWriter.h"
#include "tools/resgen/ResourceList.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace Kova::ResGen {
namespace {

const Edition& GameEdition()
{
    static ResourceList list;
    static const Edition* edition = [] {
        std::string error;
        EXPECT_TRUE(ReadResourceList(KOVA_RESOURCE_LIST, list, error)) << error;
        return list.Find(KOVA_RESOURCE_EDITION);
    }();
    EXPECT_NE(edition, nullptr);
    return *edition;
}

std::string RepoData()
{
    return std::filesystem::path(KOVA_TEST_SOURCE_DIR).parent_path().string() + "/data";
}

TEST(ResourceContentTest, TheCheckedInContentIsWhatTheGeneratorMakes)
{
    const std::vector<std::string> differences = CheckContent(GameEdition(), RepoData());
    for (const std::string& line : differences)
        ADD_FAILURE() << line << " (run the game_content target after changing the list)";
}

TEST(ResourceContentTest, TheGeneratorSeesADifferentOrMissingFile)
{
    Kova::Test::TempFolder folder("kova-resgen");
    const std::string data = folder.Folder("data");
    std::string error;
    ASSERT_TRUE(WriteContent(GameEdition(), data, error)) << error;
    EXPECT_TRUE(CheckContent(GameEdition(), data).empty());

    std::filesystem::remove(data + "/sounds/peghit.wav");
    std::filesystem::copy_file(data + "/images/game/hat.png", data + "/images/game/magichat.png",
                               std::filesystem::copy_options::overwrite_existing);
    {
        std::ofstream stray(data + "/images/game/stray.png");
    }
    const std::vector<std::string> differences = CheckContent(GameEdition(), data);
    EXPECT_EQ(differences, (std::vector<std::string>{"sounds/peghit.wav: missing", "images/game/magichat.png: differs",
                                                     "images/game/stray.png: not in the list"}));

    // Writing again puts the content back and removes what the list does not name.
    ASSERT_TRUE(WriteContent(GameEdition(), data, error)) << error;
    EXPECT_TRUE(CheckContent(GameEdition(), data).empty());
    EXPECT_FALSE(std::filesystem::exists(data + "/images/game/stray.png"));
}

TEST(ResourceContentTest, PlaceholdersShowTheirCelsAndTonesAreShort)
{
    Entry image;
    image.id = "IMAGE_TEST";
    image.width = 41; // one column left over
    image.height = 20;
    image.cols = 2;
    const Picture picture = DrawPlaceholder(image);
    const auto at = [&](int x, int y) { return picture.pixels[static_cast<std::size_t>(y * 41 + x)]; };
    EXPECT_EQ(at(0, 0), 0xFFFFFFFFu) << "each cel outlined";
    EXPECT_EQ(at(19, 10), 0xFFFFFFFFu);
    EXPECT_EQ(at(20, 10), 0xFFFFFFFFu) << "the second cel's outline";
    EXPECT_EQ(at(40, 10), 0u) << "the column no cel covers stays clear";
    EXPECT_EQ(at(2, 2) >> 24, 0xC0u);
    EXPECT_FALSE(EncodePalettePng(picture).empty());

    const std::vector<std::uint8_t> tone = ToneWave(0);
    ASSERT_GT(tone.size(), 44u);
    EXPECT_EQ(std::string(tone.begin(), tone.begin() + 4), "RIFF");
    EXPECT_EQ(tone.size(), 44u + 11025 * 3 / 20);
    EXPECT_NE(ToneWave(1), tone) << "each sound its own pitch";
}

TEST(ResourceContentTest, TheListRefusesWhatItCannotMean)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"group A\n", "line 1: 'group' before the first edition"},
        {"edition E\nIMAGE_A 1x1\n", "line 2: 'IMAGE_A' outside a group"},
        {"edition E\ngroup A\nMUSIC_A\n", "line 3: unknown kind of 'MUSIC_A'"},
        {"edition E\ngroup A\nIMAGE_A 0x4\n", "line 3: an image needs a size WxH"},
        {"edition E\ngroup A\nIMAGE_A 4x4 cels=5x1\n", "line 3: more cels than pixels"},
        {"edition E\ngroup A\nSOUND_A\nSOUND_A\n", "line 4: 'SOUND_A' is listed twice"},
        {"edition E\ngroup A\nFONT_A big\n", "line 3: a font needs a point size"},
        {"edition E\ngroup A\ngroup A\n", "line 3: a group needs one new name"},
        {"edition E\ngroup A\nIMAGE_a 1x1\n", "line 3: bad id 'IMAGE_a'"},
        {"# nothing\n", "no edition"},
    };
    for (const Case& c : cases) {
        ResourceList list;
        std::string error;
        EXPECT_FALSE(ParseResourceList(c.text, list, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }

    // Another edition's list stands beside the first, its ids numbered apart.
    ResourceList list;
    std::string error;
    ASSERT_TRUE(ParseResourceList("edition One\ngroup G\nSOUND_A\nFONT_B 9 bold mono\n"
                                  "edition Two\ngroup G\nSOUND_A\nIMAGE_C 8x4 cels=2x2\r\n",
                                  list, error))
        << error;
    ASSERT_NE(list.Find("Two"), nullptr);
    EXPECT_EQ(list.Find("One")->Ids().size(), 2u);
    EXPECT_TRUE(list.Find("One")->Ids()[1]->mono);
    EXPECT_EQ(list.Find("Two")->Ids()[1]->rows, 2);
}

const Entry& ImageEntry(const std::string& id)
{
    for (const Entry* entry : GameEdition().Ids())
        if (entry->id == id)
            return *entry;
    ADD_FAILURE() << id << " is not in the list";
    static const Entry none;
    return none;
}

TEST(ResourceContentTest, PegsAndBricksShowTheirKindAndLitState)
{
    // Sampled below the highlight, away from the colour-blind marks.
    const struct {
        const char* id;
        int width;
        int sampleX;
        int sampleY;
    } strips[] = {
        {"IMAGE_BALLPEG", 20, 14, 14},
        {"IMAGE_BALLPEGCB", 20, 14, 14},
        {"IMAGE_BRICK", 40, 30, 14},
        {"IMAGE_BRICKCB", 40, 30, 14},
    };
    for (const auto& strip : strips) {
        const Entry& entry = ImageEntry(strip.id);
        ASSERT_EQ(entry.rows, 8) << strip.id << ": four kinds, unlit then lit";
        ASSERT_EQ(entry.cols, 1) << strip.id;
        EXPECT_EQ(entry.width, strip.width) << strip.id;
        const Picture picture = DrawPlaceholder(entry);
        const int celH = entry.height / entry.rows;
        std::set<std::uint32_t> colours;
        for (int cel = 0; cel < 8; ++cel) {
            const std::uint32_t colour =
                picture.pixels[static_cast<std::size_t>((cel * celH + strip.sampleY) * entry.width + strip.sampleX)];
            EXPECT_EQ(colour >> 24, 0xFFu) << strip.id << " cel " << cel;
            colours.insert(colour);
        }
        EXPECT_EQ(colours.size(), 8u) << strip.id << ": every kind and lit state its own colour";
        EXPECT_FALSE(EncodePalettePng(picture).empty()) << strip.id;
    }
    EXPECT_NE(DrawPlaceholder(ImageEntry("IMAGE_BALLPEG")).pixels,
              DrawPlaceholder(ImageEntry("IMAGE_BALLPEGCB")).pixels)
        << "the colour-blind pegs carry marks";
}

TEST(ResourceContentTest, DrawnImagesHaveTheCelGridsTheirDrawingIndexes)
{
    const struct {
        const char* id;
        int cols;
        int rows;
    } grids[] = {
        {"IMAGE_BBUCKET", 1, 2},       {"IMAGE_GBUCKET", 1, 2},        {"IMAGE_RBUCKET", 1, 2},
        {"IMAGE_BONUS5000", 1, 2},     {"IMAGE_BONUS100000", 1, 2},    {"IMAGE_PULSE_NORMAL", 1, 16},
        {"IMAGE_PULSE2_POWERUP", 1, 16}, {"IMAGE_SCOREICON", 2, 1},    {"IMAGE_POWERUPICON", 2, 1},
        {"IMAGE_LIGHTNING_SPARK", 4, 1},
    };
    for (const auto& grid : grids) {
        const Entry& entry = ImageEntry(grid.id);
        EXPECT_EQ(entry.cols, grid.cols) << grid.id;
        EXPECT_EQ(entry.rows, grid.rows) << grid.id;
        // Every cel holds something, and no two cels of a two-state image match.
        const Picture picture = DrawPlaceholder(entry);
        const int celW = entry.width / entry.cols;
        const int celH = entry.height / entry.rows;
        std::set<std::vector<std::uint32_t>> cels;
        for (int cel = 0; cel < entry.cols * entry.rows; ++cel) {
            std::vector<std::uint32_t> pixels;
            for (int y = 0; y < celH; ++y)
                for (int x = 0; x < celW; ++x)
                    pixels.push_back(picture.pixels[static_cast<std::size_t>(
                        (cel / entry.cols * celH + y) * entry.width + cel % entry.cols * celW + x)]);
            EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p >> 24 != 0; }))
                << grid.id << " cel " << cel;
            cels.insert(pixels);
        }
        EXPECT_EQ(cels.size(), static_cast<std::size_t>(entry.cols * entry.rows)) << grid.id;
    }

    // The four frame images close around the 800 by 600 screen.
    const Entry& left = ImageEntry("IMAGE_SCREENFRAMELEFT");
    const Entry& top = ImageEntry("IMAGE_SCREENFRAMETOP");
    const Entry& right = ImageEntry("IMAGE_SCREENFRAMERIGHT");
    const Entry& bottom = ImageEntry("IMAGE_SCREENFRAMEBOTTOM");
    EXPECT_EQ(left.width + top.width + right.width, 800);
    EXPECT_EQ(left.height, 600);
    EXPECT_EQ(right.height, 600);
    EXPECT_EQ(bottom.width, top.width);
    // The slow-motion camera frame covers the screen and leaves the board seen.
    const Entry& camera = ImageEntry("IMAGE_FEVERCAM");
    EXPECT_EQ(camera.width, 800);
    EXPECT_EQ(camera.height, 600);
    EXPECT_EQ(DrawPlaceholder(camera).pixels[300 * 800 + 400], 0u);
}

TEST(ResourceContentTest, GeneratedSourcesAreStable)
{
    const GeneratedSources first = WriteSources(GameEdition());
    const GeneratedSources second = WriteSources(GameEdition());
    EXPECT_EQ(first.header, second.header);
    EXPECT_EQ(first.source, second.source);
    EXPECT_NE(first.header.find("    IMAGE_SCREENFRAMELEFT = 0,\n"), std::string::npos);
    EXPECT_NE(first.header.find("    IMAGE_CREDITS_TROPHY_ALLCLEAR = 541,\n"), std::string::npos);
    EXPECT_NE(first.header.find("inline constexpr int ResourceIdCount = 542;"), std::string::npos);
}

} // namespace
} // namespace Kova::ResGen
