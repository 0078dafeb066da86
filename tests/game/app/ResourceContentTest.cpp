// The resource list and what the generator makes of it: the list's rules, the
// generated sources, and the checked-in content under data/, which must be
// exactly what the generator writes.

#include "tools/resgen/CodeWriter.h"
#include "tools/resgen/ContentWriter.h"
#include "tools/resgen/ResourceList.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
