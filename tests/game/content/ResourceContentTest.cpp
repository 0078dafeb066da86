// The resource list and what the generator makes of it: the list's rules, the
// generated sources, the pictures by family, the sounds by kind, the image
// fonts and the music, and the checked-in content under data/, which must be
// exactly what the generator writes.

#include "tools/resgen/CodeWriter.h"
#include "tools/resgen/ContentWriter.h"
#include "tools/resgen/ImageFonts.h"
#include "tools/resgen/MusicWriter.h"
#include "tools/resgen/ResourceList.h"
#include "tools/resgen/SoundArt.h"
#include "game/screens/TrophyRoomLayout.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// A few ids of the game's list, each kind of file among them.
Edition SmallEdition()
{
    Edition small{"Small", {}};
    for (const Group& group : GameEdition().groups) {
        Group kept{group.name, {}};
        for (const Entry& entry : group.entries)
            if (entry.id == "IMAGE_HAT" || entry.id == "IMAGE_MAGICHAT" || entry.id == "SOUND_PEGHIT" ||
                entry.id == "FONT_MINI7")
                kept.entries.push_back(entry);
        if (!kept.entries.empty())
            small.groups.push_back(kept);
    }
    return small;
}

TEST(ResourceContentTest, TheGeneratorSeesADifferentOrMissingFile)
{
    const Edition small = SmallEdition();
    Kova::Test::TempFolder folder("kova-resgen");
    const std::string data = folder.Folder("data");
    std::string error;
    ASSERT_TRUE(WriteContent(small, data, error)) << error;
    EXPECT_TRUE(CheckContent(small, data).empty());

    std::filesystem::remove(data + "/sounds/peghit.wav");
    std::filesystem::copy_file(data + "/images/game/hat.png", data + "/images/game/magichat.png",
                               std::filesystem::copy_options::overwrite_existing);
    {
        std::ofstream stray(data + "/images/game/stray.png");
        std::ofstream font(data + "/fonts/mini7.txt", std::ios::app);
        font << "# changed\n";
    }
    const std::vector<std::string> differences = CheckContent(small, data);
    EXPECT_EQ(differences, (std::vector<std::string>{"fonts/mini7.txt: differs", "sounds/peghit.wav: missing",
                                                     "images/game/magichat.png: differs",
                                                     "images/game/stray.png: not in the list"}));

    // Writing again puts the content back and removes what the list does not name.
    ASSERT_TRUE(WriteContent(small, data, error)) << error;
    EXPECT_TRUE(CheckContent(small, data).empty());
    EXPECT_FALSE(std::filesystem::exists(data + "/images/game/stray.png"));
}

TEST(ResourceContentTest, PlaceholdersShowTheirCels)
{
    Entry image;
    image.id = "IMAGE_TEST";
    image.width = 41; // one column left over
    image.height = 20;
    image.cols = 2;
    EXPECT_EQ(ImageFamily(image), Family::Placeholder) << "no family draws an unknown name";
    const Picture picture = DrawImage(image);
    EXPECT_EQ(picture.pixels, DrawPlaceholder(image).pixels);
    const auto at = [&](int x, int y) { return picture.pixels[static_cast<std::size_t>(y * 41 + x)]; };
    EXPECT_EQ(at(0, 0), 0xFFFFFFFFu) << "each cel outlined";
    EXPECT_EQ(at(19, 10), 0xFFFFFFFFu);
    EXPECT_EQ(at(20, 10), 0xFFFFFFFFu) << "the second cel's outline";
    EXPECT_EQ(at(40, 10), 0u) << "the column no cel covers stays clear";
    EXPECT_EQ(at(2, 2) >> 24, 0xC0u);
    EXPECT_FALSE(EncodePalettePng(picture).empty());
}

TEST(ResourceContentTest, TheListRefusesWhatItCannotMean)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"group A\n", "line 1: 'group' before the first edition"},
        {"edition E\nIMAGE_A 1x1 free\n", "line 2: 'IMAGE_A' outside a group"},
        {"edition E\ngroup A\nMUSIC_A\n", "line 3: unknown kind of 'MUSIC_A'"},
        {"edition E\ngroup A\nIMAGE_A 0x4 free\n", "line 3: an image needs a size WxH"},
        {"edition E\ngroup A\nIMAGE_A 4x4 cels=5x1 free\n", "line 3: more cels than pixels"},
        {"edition E\ngroup A\nIMAGE_A 4x4\n", "line 3: an image's size is 'fixed' or 'free'"},
        {"edition E\ngroup A\nIMAGE_A 4x4 cels=2x1\n", "line 3: an image's size is 'fixed' or 'free'"},
        {"edition E\ngroup A\nFONT_A 9 kind=fancy\n", "line 3: unknown font option 'kind=fancy'"},
        {"edition E\ngroup A\nSOUND_A\nSOUND_A\n", "line 4: 'SOUND_A' is listed twice"},
        {"edition E\ngroup A\nFONT_A big\n", "line 3: a font needs a point size"},
        {"edition E\ngroup A\ngroup A\n", "line 3: a group needs one new name"},
        {"edition E\ngroup A\nIMAGE_a 1x1 free\n", "line 3: bad id 'IMAGE_a'"},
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
    ASSERT_TRUE(ParseResourceList("edition One\ngroup G\nSOUND_A\nFONT_B 9 bold mono kind=outline\n"
                                  "edition Two\ngroup G\nSOUND_A\nIMAGE_C 8x4 cels=2x2 fixed\r\nFONT_D 7\n",
                                  list, error))
        << error;
    ASSERT_NE(list.Find("Two"), nullptr);
    EXPECT_EQ(list.Find("One")->Ids().size(), 2u);
    EXPECT_TRUE(list.Find("One")->Ids()[1]->mono);
    EXPECT_EQ(list.Find("One")->Ids()[1]->fontKind, FontKind::Outline);
    EXPECT_EQ(list.Find("Two")->Ids()[1]->rows, 2);
    EXPECT_TRUE(list.Find("Two")->Ids()[1]->fixedSize);
    EXPECT_EQ(list.Find("Two")->Ids()[2]->fontKind, FontKind::System) << "a font without a kind is a system font";
}

// The pixels of one cel, row by row.
std::vector<std::uint32_t> CelPixels(const Picture& picture, const Entry& entry, int cel)
{
    const int celW = entry.width / entry.cols;
    const int celH = entry.height / entry.rows;
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < celH; ++y)
        for (int x = 0; x < celW; ++x)
            pixels.push_back(picture.At(cel % entry.cols * celW + x, cel / entry.cols * celH + y));
    return pixels;
}

bool HasInk(const std::vector<std::uint32_t>& pixels)
{
    return std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p >> 24 != 0; });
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
        const Picture picture = DrawImage(entry);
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
    EXPECT_NE(DrawImage(ImageEntry("IMAGE_BALLPEG")).pixels, DrawImage(ImageEntry("IMAGE_BALLPEGCB")).pixels)
        << "the colour-blind pegs carry marks";
}

TEST(ResourceContentTest, PlayButtonPlatesTileAcrossAWideFooter)
{
    // Dialogs stretch these as nine-part boxes and draw their own label on
    // them: every column of a cel's middle third must match, or its art repeats.
    for (const char* id : {"IMAGE_DLG_PLAYBUTTON1", "IMAGE_DLG_PLAYBUTTON2"}) {
        const Entry& entry = ImageEntry(id);
        ASSERT_EQ(entry.cols, 1) << id;
        ASSERT_EQ(entry.rows, 2) << id << ": normal above, lit below";
        const Picture picture = DrawImage(entry);
        const int celW = entry.width;
        const int celH = entry.height / entry.rows;
        const int third = celW / 3;
        std::set<std::vector<std::uint32_t>> cels;
        for (int cel = 0; cel < entry.rows; ++cel) {
            const std::vector<std::uint32_t> pixels = CelPixels(picture, entry, cel);
            cels.insert(pixels);
            int differing = 0;
            for (int y = 0; y < celH; ++y)
                for (int x = third + 1; x < celW - third; ++x)
                    differing += pixels[static_cast<std::size_t>(y * celW + x)] !=
                                         pixels[static_cast<std::size_t>(y * celW + third)]
                                     ? 1
                                     : 0;
            EXPECT_EQ(differing, 0) << id << " cel " << cel;
        }
        EXPECT_EQ(cels.size(), 2u) << id << ": the lit cel differs from the normal one";
    }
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
        const Picture picture = DrawImage(entry);
        std::set<std::vector<std::uint32_t>> cels;
        for (int cel = 0; cel < entry.cols * entry.rows; ++cel) {
            const std::vector<std::uint32_t> pixels = CelPixels(picture, entry, cel);
            EXPECT_TRUE(HasInk(pixels)) << grid.id << " cel " << cel;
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
    EXPECT_EQ(DrawImage(camera).pixels[300 * 800 + 400], 0u);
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


TEST(ResourceContentTest, EveryImageIsDrawnByAFamilyAtTheSizeItsDrawingNeeds)
{
    // The screens use every group: none of their images is an outlined placeholder.
    for (const Entry* entry : GameEdition().Ids()) {
        if (entry->kind == Kind::Image) {
            EXPECT_NE(ImageFamily(*entry), Family::Placeholder) << entry->id << " has no family";
        }
    }

    // Sizes and cel grids the drawing code fixes.
    const struct {
        const char* id;
        int celWidth; // 0: any
        int cols;
        int rows;
    } fixed[] = {
        {"IMAGE_XFEVER", 78, 10, 1},     {"IMAGE_XFEVERGLOW", 0, 7, 1},     {"IMAGE_LOAD_PLAYNOW", 0, 1, 2},
        {"IMAGE_DLG_BUTTON3", 0, 1, 3},  {"IMAGE_HELP_ICONS", 0, 12, 4},   {"IMAGE_SPIN_RIMLIGHT2", 0, 2, 1},
    };
    for (const auto& f : fixed) {
        const Entry& entry = ImageEntry(f.id);
        EXPECT_TRUE(entry.fixedSize) << f.id;
        EXPECT_EQ(entry.cols, f.cols) << f.id;
        EXPECT_EQ(entry.rows, f.rows) << f.id;
        if (f.celWidth != 0) {
            EXPECT_EQ(entry.width / entry.cols, f.celWidth) << f.id;
        }
    }
    EXPECT_GE(ImageEntry("IMAGE_LOAD_LIGHTS").cols * ImageEntry("IMAGE_LOAD_LIGHTS").rows, 5);
    EXPECT_GE(ImageEntry("IMAGE_SMOKE").cols * ImageEntry("IMAGE_SMOKE").rows, 20);

    // The wheel's rim: its lights stand with their corners on a circle of radius 158 about (162, 162),
    // so their middles lie on the wheel about the point the arrow turns about (drawn at 130, 91,
    // turning about its own 44, 84): the wheel's middle, where the dialog of the wheel's size centres it.
    const Entry& wheel = ImageEntry("IMAGE_SPIN_SPINNER");
    const Entry& light = ImageEntry("IMAGE_SPIN_RIMLIGHT");
    const Entry& arrow = ImageEntry("IMAGE_SPIN_ARROW");
    EXPECT_EQ(130 + 44, wheel.width / 2);
    EXPECT_NEAR(91 + 84, wheel.height / 2, 1);
    EXPECT_GT(arrow.width, 44);
    EXPECT_GT(arrow.height, 84);
    const Picture spinner = DrawImage(wheel);
    for (const auto& [x, y] : {std::pair{162, 4}, {4, 162}, {162, 320}, {320, 162}, {48, 48}})
        EXPECT_EQ(spinner.At(x + light.width / 2, y + light.height / 2) >> 24, 0xFFu)
            << "rim point (" << x << ", " << y << ")";
    EXPECT_EQ(spinner.At(0, 0), 0u) << "outside the rim stays clear";

    // Screen backgrounds fill the screen.
    for (const char* id : {"IMAGE_LOAD_BACK", "IMAGE_LOAD_BACKBRIGHT", "IMAGE_MM_BACKGROUND", "IMAGE_HELP_SCREEN",
                           "IMAGE_ADV_ADVENTURE", "IMAGE_CREDITS_ROOM"}) {
        const Entry& entry = ImageEntry(id);
        EXPECT_EQ(entry.width, 800) << id;
        EXPECT_EQ(entry.height, 600) << id;
        EXPECT_EQ(ImageFamily(entry), Family::Scene) << id;
        const Picture picture = DrawImage(entry);
        EXPECT_TRUE(std::all_of(picture.pixels.begin(), picture.pixels.end(),
                                [](std::uint32_t p) { return p >> 24 == 0xFF; }))
            << id << " is opaque";
    }

    // The trophy room lies over its portraits: opaque but for a window on each portrait, whose
    // edge its moulding covers.
    const Entry& roomEntry = ImageEntry("IMAGE_TROPHY_TROPHYROOM_SCREEN");
    ASSERT_EQ(roomEntry.width, 800);
    ASSERT_EQ(roomEntry.height, 600);
    EXPECT_EQ(ImageFamily(roomEntry), Family::Scene);
    const Picture room = DrawImage(roomEntry);
    std::size_t clear = 0;
    for (const TrophyRoom::CharacterPlace& place : TrophyRoom::Characters) {
        const int w = 2 * (place.spotX - place.portraitX);
        const int h = 2 * (place.spotY - place.portraitY);
        EXPECT_EQ(room.At(place.spotX, place.spotY) >> 24, 0u) << "window at " << place.spotX;
        EXPECT_EQ(room.At(place.portraitX, place.portraitY) >> 24, 0xFFu) << "moulding at " << place.portraitX;
        clear += static_cast<std::size_t>((w - 6) * (h - 6));
    }
    EXPECT_EQ(static_cast<std::size_t>(std::count_if(room.pixels.begin(), room.pixels.end(),
                                                     [](std::uint32_t p) { return p >> 24 != 0xFF; })),
              clear)
        << "nothing else is clear";

    // The level screen's frame lies over the slots' pictures: clear in their five windows only.
    const Picture frame = DrawImage(ImageEntry("IMAGE_LS_LEVELSCREEN"));
    for (const auto& [x, y] : {std::pair{39, 81}, {301, 81}, {565, 81}, {38, 331}, {564, 331}}) {
        EXPECT_EQ(frame.At(x, y) >> 24, 0u) << "window at (" << x << ", " << y << ")";
        EXPECT_EQ(frame.At(x + 199, y + 176) >> 24, 0u) << "window at (" << x << ", " << y << ")";
        EXPECT_EQ(frame.At(x - 1, y - 1) >> 24, 0xFFu) << "frame of (" << x << ", " << y << ")";
        EXPECT_EQ(frame.At(x + 200, y + 177) >> 24, 0xFFu) << "frame of (" << x << ", " << y << ")";
    }
    EXPECT_EQ(frame.At(400, 30) >> 24, 0xFFu);

    // Every cel of a cel strip holds a picture of its own.
    for (const char* id : {"IMAGE_XFEVER", "IMAGE_LOAD_LIGHTS", "IMAGE_SMOKE", "IMAGE_DLG_BUTTON3", "IMAGE_HELP_ICONS"}) {
        const Entry& entry = ImageEntry(id);
        const Picture picture = DrawImage(entry);
        std::set<std::vector<std::uint32_t>> cels;
        for (int cel = 0; cel < entry.cols * entry.rows; ++cel) {
            const std::vector<std::uint32_t> pixels = CelPixels(picture, entry, cel);
            EXPECT_TRUE(HasInk(pixels)) << id << " cel " << cel;
            cels.insert(pixels);
        }
        EXPECT_EQ(cels.size(), static_cast<std::size_t>(entry.cols * entry.rows)) << id;
    }
}

// The strongest frequency of a signal, by correlation with sines in 5 Hz steps.
double Strongest(const std::vector<std::int16_t>& samples, double from, double to, double* share)
{
    double best = 0, bestPower = 0, total = 0;
    const std::size_t count = std::min<std::size_t>(samples.size(), SoundRate / 5);
    for (double hertz = from; hertz <= to; hertz += 5) {
        double re = 0, im = 0;
        for (std::size_t i = 0; i < count; ++i) {
            re += samples[i] * std::cos(2 * 3.14159265358979 * hertz * static_cast<double>(i) / SoundRate);
            im += samples[i] * std::sin(2 * 3.14159265358979 * hertz * static_cast<double>(i) / SoundRate);
        }
        const double power = re * re + im * im;
        total += power;
        if (power > bestPower) {
            bestPower = power;
            best = hertz;
        }
    }
    *share = bestPower / std::max(total, 1.0);
    return best;
}

TEST(ResourceContentTest, SoundsAreMadeByKind)
{
    std::set<std::vector<std::int16_t>> distinct;
    for (const Entry* entry : GameEdition().Ids()) {
        if (entry->kind != Kind::Sound)
            continue;
        const std::vector<std::int16_t> samples = SynthesiseSound(entry->Name());
        ASSERT_GT(samples.size(), static_cast<std::size_t>(SoundRate / 50)) << entry->id;
        const auto peak = std::max_element(samples.begin(), samples.end(),
                                           [](std::int16_t a, std::int16_t b) { return std::abs(a) < std::abs(b); });
        EXPECT_GT(std::abs(*peak), 8000) << entry->id << " is audible";
        distinct.insert(samples);
    }
    EXPECT_EQ(distinct.size(), 95u) << "every sound its own";

    const struct {
        const char* name;
        SoundKind kind;
    } kinds[] = {{"PEGHIT", SoundKind::Tone},        {"BUTTON1", SoundKind::Click},
                 {"POWERUP_ZEN", SoundKind::Chirp},  {"EXPLODE", SoundKind::Noise},
                 {"WOOSH", SoundKind::Woosh},        {"APPLAUSE", SoundKind::Applause},
                 {"FIREBALLLOOP", SoundKind::Loop},  {"LIGHTNING_LOOP", SoundKind::Loop}};
    for (const auto& k : kinds)
        EXPECT_EQ(SoundKindOf(k.name), k.kind) << k.name;

    // The loops join without a click: the step from the last sample to the
    // first is no larger than the steps inside the loop.
    for (const char* loop : {"FIREBALLLOOP", "LIGHTNING_LOOP"}) {
        const std::vector<std::int16_t> samples = SynthesiseSound(loop);
        int largest = 0;
        for (std::size_t i = 1; i < samples.size(); ++i)
            largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
        EXPECT_LE(std::abs(samples.front() - samples.back()), largest) << loop;
        EXPECT_LT(std::abs(samples.front() - samples.back()), 4000) << loop;
    }

    // The menu tune plays the mouse-over sound up to 12 semitones higher: it is
    // one clean note, nearly all its energy at one pitch.
    double share = 0;
    const double pitch = Strongest(SynthesiseSound("MOUSEOVER"), 100, 3000, &share);
    EXPECT_NEAR(pitch, 660, 10);
    EXPECT_GT(share, 0.5);

    const std::vector<std::uint8_t> wav = WavBytes({1, -2, 3});
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(wav.size(), 44u + 6u);
    EXPECT_EQ(wav[34], 16) << "16 bits a sample";
}

TEST(ResourceContentTest, ImageFontsCoverWindows1252InTheirLayers)
{
    const struct {
        const char* id;
        FontKind kind;
        std::vector<std::string> layers;
    } fonts[] = {
        {"FONT_BUTTON", FontKind::Button, {"Shadow", "Main", "Glow"}},
        {"FONT_OVERLOAD16OUTLINE", FontKind::Outline, {"Outline", "Main"}},
        {"FONT_OVERLOAD24GRAD1", FontKind::Gradient, {"Outline", "Gradient"}},
        {"FONT_MINI7", FontKind::Pixel, {"Main"}},
        {"FONT_ARGON", FontKind::Pixel, {"Main"}},
    };
    for (const auto& f : fonts) {
        const Entry& entry = ImageEntry(f.id);
        EXPECT_EQ(entry.fontKind, f.kind) << f.id;
        const ImageFontFiles files = MakeImageFont(entry);
        ASSERT_EQ(files.layers.size(), f.layers.size()) << f.id;
        std::size_t at = 0;
        for (const std::string& layer : f.layers) {
            at = files.description.find("CreateLayer " + layer + ";", at);
            EXPECT_NE(at, std::string::npos) << f.id << " layer " << layer << " in its place";
        }
        // Every printable character has its width.
        const std::size_t widths = files.description.find("LayerSetCharWidths");
        ASSERT_NE(widths, std::string::npos);
        for (const unsigned char c : PrintableCharacters()) {
            const std::string quoted = c == '\'' || c == '\\' ? std::string("'\\") + static_cast<char>(c) + "'"
                                                              : std::string("'") + static_cast<char>(c) + "'";
            EXPECT_NE(files.description.find(quoted, widths), std::string::npos) << f.id << " lacks " << int(c);
        }
    }
    EXPECT_EQ(PrintableCharacters().size(), 218u);

    // Pixel fonts are unsmoothed: every pixel fully on or off.
    for (const auto& [name, picture] : MakeImageFont(ImageEntry("FONT_MINI7")).layers)
        for (const std::uint32_t p : picture.pixels)
            ASSERT_TRUE(p >> 24 == 0 || p >> 24 == 0xFF) << name;
    // The button's glow is coloured through its colour add.
    const std::string button = MakeImageFont(ImageEntry("FONT_BUTTON")).description;
    EXPECT_NE(button.find("LayerSetColorAdd Glow"), std::string::npos);
    EXPECT_NE(button.find("LayerSetColorMult Glow (1.0 1.0 1.0 0.0)"), std::string::npos);
}

TEST(ResourceContentTest, LevelSongsAreModulesOfSixSectionsSortedInTheirOrder)
{
    const std::vector<std::string> paths = LevelSongPaths();
    ASSERT_EQ(paths.size(), 10u);
    EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end())) << "the folder's sorted listing keeps their order";
    // Ahead of the menu tracks in the same folder, with or without regard to case.
    for (const std::string& track : MenuTrackPaths()) {
        std::string lower = track;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_LT(paths.back(), track);
        EXPECT_LT(paths.back(), lower);
    }
    EXPECT_EQ(MenuTrackPaths().front(), "music/finale.ogg");

    const std::vector<std::uint8_t> song = LevelSong(3);
    EXPECT_EQ(std::string(song.begin(), song.begin() + 17), "Extended Module: ");
    const auto word = [&](std::size_t at) { return song[at] | song[at + 1] << 8; };
    EXPECT_EQ(word(64), SongOrders) << "orders";
    EXPECT_EQ(word(70), SongOrders) << "patterns";
    EXPECT_EQ(LevelSong(3), song) << "the same bytes every time";
    EXPECT_NE(LevelSong(4), song);
}

} // namespace
} // namespace Kova::ResGen
