// The credits' page language over the game's fonts: every key, what carries
// over from page to page and what each page starts afresh, the trophy
// filters, the transition names, pictures named only inside the data, and the
// game's own pages, which use all of it.

#include "game/screens/LedPageReader.h"

#include "framework/graphics/DDImage.h"
#include "framework/graphics/Font.h"
#include "game/catalogue/StageMgr.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/ImageMgr.h"
#include "game/screens/LedPageEngine.h"
#include "tests/game/app/AppScreensSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kova {
// A named namespace: the file is compiled in one batch with the other screen tests.
namespace LedReaderCases {

using Pages = std::vector<std::vector<std::string>>;

constexpr std::uint32_t Blue = 0xFF0000FF;
constexpr const char* StillAtZero = "b#0,0,0.01,0.01,~         ~~";
constexpr const char* StillAtOne = "b#1,1,0.01,0.01,~         ~~";

// The pages read into an engine, with the pictures they asked for.
struct Reading {
    LedPageEngine engine;
    std::unique_ptr<LedPageReader> reader;
    std::vector<std::string> asked;
    std::map<std::string, std::unique_ptr<DDImage>> pictures;

    const std::vector<LedPage>& Queue() const { return engine.GetQueue(); }
    const LedPageState& State() const { return reader->GetState(); }
};

std::unique_ptr<Reading> Read(const Pages& pages, int trophy = 0, int trophyCount = 0, const std::string& user = "")
{
    auto reading = std::make_unique<Reading>();
    auto picture = std::make_unique<DDImage>();
    picture->CreateBlank(10, 4);
    std::fill(picture->GetBits(), picture->GetBits() + 40, Blue);
    picture->RecordBitsChange();
    reading->pictures["images/pic"] = std::move(picture);
    LedPageContext context;
    context.trophy = trophy;
    context.trophyCount = trophyCount;
    context.userName = user;
    Reading* kept = reading.get();
    context.findImage = [kept](const std::string& name) -> Image* {
        kept->asked.push_back(name);
        auto found = kept->pictures.find(name);
        return found != kept->pictures.end() ? found->second.get() : nullptr;
    };
    reading->reader = std::make_unique<LedPageReader>(context);
    reading->reader->ReadPages(pages, reading->engine);
    return reading;
}

std::uint32_t* Pixels(const LedPage& page)
{
    auto* image = dynamic_cast<MemoryImage*>(page.source);
    return image != nullptr ? image->GetBits() : nullptr;
}

// The first row and column holding a visible pixel; -1 for none.
int FirstRow(const LedPage& page)
{
    const std::uint32_t* bits = Pixels(page);
    for (int y = 0; y < page.source->height; ++y)
        for (int x = 0; x < page.source->width; ++x)
            if (bits[y * page.source->width + x] >> 24 != 0)
                return y;
    return -1;
}

int FirstColumn(const LedPage& page)
{
    const std::uint32_t* bits = Pixels(page);
    for (int x = 0; x < page.source->width; ++x)
        for (int y = 0; y < page.source->height; ++y)
            if (bits[y * page.source->width + x] >> 24 != 0)
                return x;
    return -1;
}

// Whether a pixel of the page has the colour, within a step or two of blending.
bool Shows(const LedPage& page, std::uint32_t rgb)
{
    const std::uint32_t* bits = Pixels(page);
    const int count = page.source->width * page.source->height;
    return std::any_of(bits, bits + count, [&](std::uint32_t p) {
        if (p >> 24 < 0xF0)
            return false;
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) > 2)
                return false;
        return true;
    });
}

std::vector<std::uint32_t> PixelsOf(const LedPage& page)
{
    const std::uint32_t* bits = Pixels(page);
    return std::vector<std::uint32_t>(bits, bits + page.source->width * page.source->height);
}

class LedPageReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { loaded = new Kova::Test::LoadedApp(); }
    static void TearDownTestSuite()
    {
        delete loaded;
        loaded = nullptr;
    }
    static Kova::Test::LoadedApp* loaded;
};

Kova::Test::LoadedApp* LedPageReaderTest::loaded = nullptr;

TEST_F(LedPageReaderTest, EveryKeySetsItsPartOfThePage)
{
    ASSERT_NE(Res::FONT_MINI7, nullptr);
    struct Case {
        const char* what;
        Pages pages;
        std::function<void(const Reading&)> check;
    };
    const Case cases[] = {
        {"defaults", {{"x"}},
         [](const Reading& r) {
             const LedPage& page = r.Queue().at(0);
             EXPECT_EQ(page.startTime, -1);
             EXPECT_EQ(page.pause, 0);
             EXPECT_EQ(page.xTransition, StillAtZero);
             EXPECT_EQ(page.yTransition, StillAtZero);
             EXPECT_EQ(page.alphaTransition, StillAtOne);
             EXPECT_EQ(page.source->width, 125);
             EXPECT_EQ(page.source->height, 129);
             EXPECT_EQ(page.imageKey, "__Page0__");
             EXPECT_EQ(r.State().font, Res::FONT_MINI7);
             EXPECT_EQ(r.State().lineHeight, 0) << "no line height before a font is chosen";
             EXPECT_TRUE(Shows(page, 0xFFFFFF)) << "white text";
         }},
        {"color", {{"font=mini7", "color=FF2000", "Red"}},
         [](const Reading& r) {
             EXPECT_TRUE(Shows(r.Queue()[0], 0xFF2000));
             EXPECT_FALSE(Shows(r.Queue()[0], 0xFFFFFF));
         }},
        {"timing", {{"timeStart=40", "timePause=25", "timeEnd=7"}, {"keyframeAdd=100", "timeStartKeyframe=5"}},
         [](const Reading& r) {
             EXPECT_EQ(r.Queue()[0].startTime, 40);
             EXPECT_EQ(r.Queue()[0].pause, 25);
             EXPECT_EQ(r.Queue()[1].startTime, 105);
             EXPECT_EQ(r.State().keyframeBase, 100);
         }},
        {"place", {{"offsetX=3", "offsetY=-2", "addOffsetY=5", "transInXMult=0.5", "transInYMult=-2"}},
         [](const Reading& r) {
             const LedPage& page = r.Queue()[0];
             EXPECT_EQ(page.offsetX, 3);
             EXPECT_EQ(page.offsetY, 3);
             EXPECT_DOUBLE_EQ(page.xMultiplier, 0.5);
             EXPECT_DOUBLE_EQ(page.yMultiplier, -2.0);
         }},
        {"frame rate and name", {{"frameRate=6", "name=Logo"}},
         [](const Reading& r) {
             EXPECT_EQ(r.Queue()[0].frameRate, 6);
             EXPECT_EQ(r.Queue()[0].name, "Logo");
         }},
        {"image size, for the next pages", {{"imageWidth=30", "imageHeight=12"}, {}},
         [](const Reading& r) {
             EXPECT_EQ(r.Queue()[0].source->width, 125);
             EXPECT_EQ(r.Queue()[1].source->width, 30);
             EXPECT_EQ(r.Queue()[1].source->height, 12);
         }},
        {"image sizes held to 1 to 256", {{"imageWidth=100000", "imageHeight=0"}, {"imageHeight=-5"}, {}},
         [](const Reading& r) {
             EXPECT_EQ(r.Queue()[1].source->width, 256);
             EXPECT_EQ(r.Queue()[1].source->height, 1);
             EXPECT_EQ(r.Queue()[2].source->height, 1);
         }},
        {"centred and left-aligned text", {{"font=mini7", "i"}, {"centered=0", "i"}, {"centered=2", "i"}},
         [](const Reading& r) {
             EXPECT_GT(FirstColumn(r.Queue()[0]), 55);
             EXPECT_LT(FirstColumn(r.Queue()[1]), 3);
             EXPECT_LT(FirstColumn(r.Queue()[2]), 3) << "only 1 centres";
         }},
        {"blank", {{"font=mini7", "blank=20", "x"}},
         [](const Reading& r) { EXPECT_GE(FirstRow(r.Queue()[0]), 20); }},
        {"image: centred at the cursor, which moves down by its height",
         {{"blank=3", "image=images/pic", "font=mini7", "color=FF0000", "x"}},
         [](const Reading& r) {
             const LedPage& page = r.Queue()[0];
             EXPECT_EQ(FirstRow(page), 3);
             EXPECT_EQ(FirstColumn(page), (125 - 10) / 2);
             EXPECT_EQ(Pixels(page)[3 * 125 + 57] >> 24, Blue >> 24);
             // The text's first row is below the picture.
             const std::uint32_t* bits = Pixels(page);
             for (int y = 0; y < 7; ++y)
                 for (int x = 0; x < 125; ++x)
                     EXPECT_NE(bits[y * 125 + x] & 0xFFFFFF, 0xFF0000u) << x << ", " << y;
         }},
        {"imageOnly: the picture instead of the text, under its own name",
         {{"font=mini7", "text", "imageOnly=images/pic"}},
         [](const Reading& r) {
             const LedPage& page = r.Queue()[0];
             EXPECT_EQ(page.imageKey, "images/pic");
             EXPECT_EQ(page.source, r.pictures.at("images/pic").get());
             EXPECT_EQ(r.engine.GetOwnedCount(), 0u) << "the drawn text is not kept";
         }},
        {"a missing picture",
         {{"imageOnly=images/none"}, {"image=images/none", "font=mini7", "x"}, {"font=mini7", "x"}},
         [](const Reading& r) {
             EXPECT_EQ(r.Queue()[0].source, nullptr);
             EXPECT_EQ(r.Queue()[0].imageKey, "images/none");
             EXPECT_EQ(PixelsOf(r.Queue()[1]), PixelsOf(r.Queue()[2])) << "the cursor stays";
         }},
        {"unknown keys and bare '=' lines", {{"font=mini7", "wobble=3", "=x"}},
         [](const Reading& r) { EXPECT_GE(FirstRow(r.Queue()[0]), 0) << "'=x' is text"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto reading = Read(c.pages);
        ASSERT_EQ(reading->Queue().size(), c.pages.size());
        c.check(*reading);
    }
}

TEST_F(LedPageReaderTest, FontsSetTheLineHeight)
{
    struct Case {
        const char* name;
        Font* font;
        int adjust;
    };
    const Case cases[] = {{"mini7", Res::FONT_MINI7, 0},           {"silk", Res::FONT_SILK, 0},
                          {"arcade", Res::FONT_ARCADE, -5},        {"mini7bold", Res::FONT_MINI7_BOLD, -1},
                          {"mini76", Res::FONT_MINI76, -1},        {"silkscreen7", Res::FONT_SILK7, -1},
                          {"argontight9", Res::FONT_ARGON, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.font, nullptr);
        const auto reading = Read({{std::string("font=") + c.name, "A", "B"}});
        EXPECT_EQ(reading->State().font, c.font);
        EXPECT_EQ(reading->State().lineHeight, c.font->GetHeight() + c.adjust);
    }
    const auto unknown = Read({{"font=arcade"}, {"font=comic"}});
    EXPECT_EQ(unknown->State().font, Res::FONT_ARCADE) << "an unknown name changes nothing";
}

TEST_F(LedPageReaderTest, TransitionsAreNamedOrGivenAsCurves)
{
    const std::pair<const char*, const char*> named[] = {
        {"fromLeft", "b+-1,1,0.01,1,####         ~P###"}, {"toLeft", "b+-1,1,0.01,1,P###         ~####"},
        {"fromRight", "b+-1,1,0.01,1,~###         ~P###"}, {"toRight", "b+-1,1,0.01,1,P###         ~~###"},
        {"none", StillAtZero},                          {"emptyNone", StillAtZero},
        {"full", StillAtOne},                           {"emptyFull", StillAtOne},
        {"b#0,1,0.01,4,# #~        #~ ##", "b#0,1,0.01,4,# #~        #~ ##"}};
    for (const auto& [name, curve] : named) {
        SCOPED_TRACE(name);
        const std::string value = name;
        const auto reading =
            Read({{"transInX=" + value, "transInY=" + value, "transInAlpha=" + value}});
        const LedPage& page = reading->Queue()[0];
        EXPECT_EQ(page.xTransition, curve);
        EXPECT_EQ(page.yTransition, curve);
        EXPECT_EQ(page.alphaTransition, curve);
    }
}

TEST_F(LedPageReaderTest, SettingsCarryOverButFrameRateAndNameStartAfreshEachPage)
{
    const auto reading = Read({{"timePause=30", "offsetX=2", "offsetY=4", "transInX=fromLeft", "transInXMult=2",
                                "timeStart=9", "centered=0", "color=00FF00", "font=silk", "frameRate=8", "name=A"},
                               {"x"}});
    ASSERT_EQ(reading->Queue().size(), 2u);
    const LedPage& second = reading->Queue()[1];
    EXPECT_EQ(second.pause, 30);
    EXPECT_EQ(second.offsetX, 2);
    EXPECT_EQ(second.offsetY, 4);
    EXPECT_EQ(second.xTransition, "b+-1,1,0.01,1,####         ~P###");
    EXPECT_DOUBLE_EQ(second.xMultiplier, 2.0);
    EXPECT_EQ(second.startTime, 9);
    EXPECT_EQ(second.frameRate, 0);
    EXPECT_EQ(second.name, "");
    EXPECT_LT(FirstColumn(second), 3) << "left-aligned";
    EXPECT_TRUE(Shows(second, 0x00FF00)) << "in green";
    EXPECT_EQ(reading->State().font, Res::FONT_SILK);
    EXPECT_EQ(second.imageKey, "__Page1__");
}

TEST_F(LedPageReaderTest, PagesOfAnotherTrophyOrCountAreLeftOut)
{
    // The screen shows trophy 2 with 3 features unlocked.
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        bool used;
    };
    const Case cases[] = {
        {"no filter", {}, true},
        {"its trophy", {"trophyId=2"}, true},
        {"another trophy", {"trophyId=1"}, false},
        {"any trophy", {"trophyId=-1"}, true},
        {"its count", {"trophyCount=3"}, true},
        {"another count", {"trophyCount=4"}, false},
        {"its trophy, another count", {"trophyId=2", "trophyCount=0"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = c.lines;
        lines.push_back("keyframeAdd=50");
        const auto reading = Read({lines}, 2, 3);
        EXPECT_EQ(reading->Queue().size(), c.used ? 1u : 0u);
        EXPECT_EQ(reading->engine.GetOwnedCount(), c.used ? 1u : 0u) << "a page left out is freed";
        EXPECT_EQ(reading->State().keyframeBase, c.used ? 50 : 0) << "keyframes move on used pages only";
    }
}

TEST_F(LedPageReaderTest, AnotherTrophysPageSkipsTheFollowingPagesUntilOneLetsEveryTrophyThrough)
{
    const auto reading = Read({{"newPage", "trophyId=3", "timePause=50", "Ace"},
                               {"newPage", "timePause=60", "Still for the ace"},
                               {"newPage", "trophyId=-1", "name=Again", "Everyone"},
                               {"newPage", "After"}},
                              0, 0);
    ASSERT_EQ(reading->Queue().size(), 2u);
    EXPECT_EQ(reading->Queue()[0].name, "Again");
    EXPECT_EQ(reading->Queue()[0].imageKey, "__Page2__");
    EXPECT_EQ(reading->Queue()[0].pause, 0) << "the skipped pages' keys were not read";
    EXPECT_EQ(reading->Queue()[1].imageKey, "__Page3__");
}

TEST_F(LedPageReaderTest, NewPageOnlySeparatesPages)
{
    // The word is neither drawn nor moves the cursor, whatever the last page left set.
    const auto reading = Read({{"font=arcade", "color=FF0000", "blank=30", "A"}, {"newPage", "font=mini7", "B"},
                               {"font=mini7", "B"}, {"newPage"}});
    ASSERT_EQ(reading->Queue().size(), 4u);
    EXPECT_EQ(PixelsOf(reading->Queue()[1]), PixelsOf(reading->Queue()[2]));
    EXPECT_EQ(FirstRow(reading->Queue()[3]), -1) << "a page of the word alone is empty";
    EXPECT_LT(FirstRow(reading->Queue()[1]), 30);
}

TEST_F(LedPageReaderTest, APageEndsWhereItsCursorReachesItsHeight)
{
    const auto reading = Read({{"imageHeight=10"}, {"blank=10", "timePause=99", "x"}, {"blank=9", "timePause=7"}});
    ASSERT_EQ(reading->Queue().size(), 3u);
    EXPECT_EQ(reading->Queue()[1].pause, 0) << "the lines past the bottom are not read";
    EXPECT_EQ(reading->Queue()[2].pause, 7);
}

TEST_F(LedPageReaderTest, TheUsersNameStandsForItsToken)
{
    const auto named = Read({{"font=mini7", "%user% and %user%"}, {"font=mini7", "Bo and Bo"}, {"font=mini7", "%user%"}},
                            0, 0, "Bo");
    ASSERT_EQ(named->Queue().size(), 3u);
    EXPECT_EQ(PixelsOf(named->Queue()[0]), PixelsOf(named->Queue()[1]));
    const auto nameless = Read({{"font=mini7", "%user%"}});
    EXPECT_EQ(FirstRow(nameless->Queue()[0]), -1) << "empty without a profile";
}

TEST_F(LedPageReaderTest, PicturesAreAskedForOnlyByNamesInsideTheData)
{
    const auto reading = Read({{"image=/etc/hosts", "image=../outside.png", "image=images/../../outside",
                                "image=C:\\pictures\\x.png", "image=\\server\\x", "imageOnly=/tmp/x.png",
                                "image=images/pic", "imageOnly=images\\credits\\logo"}});
    EXPECT_EQ(reading->asked, (std::vector<std::string>{"images/pic", "images\\credits\\logo"}));
    EXPECT_EQ(reading->Queue()[0].imageKey, "images\\credits\\logo");
}

TEST_F(LedPageReaderTest, TheGamesOwnPagesUseTheWholeLanguage)
{
    const StageMgr* stages = loaded->app->GetStageMgr();
    ASSERT_NE(stages, nullptr);
    const Pages& pages = stages->GetCreditPages();
    ASSERT_GT(pages.size(), 5u);
    std::set<std::string> keys;
    std::set<std::string> values;
    for (const std::vector<std::string>& page : pages) {
        ASSERT_FALSE(page.empty());
        EXPECT_EQ(page.front(), "newPage") << "each page begins with the word";
        for (const std::string& line : page) {
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos && equals > 0) {
                keys.insert(line.substr(0, equals));
                values.insert(line.substr(0, equals) + "=" + line.substr(equals + 1));
            }
        }
    }
    for (const char* key :
         {"trophyId", "trophyCount", "color", "font", "timeStart", "timeStartKeyframe", "keyframeAdd", "timeEnd",
          "transInXMult", "transInYMult", "centered", "timePause", "offsetX", "offsetY", "addOffsetY", "frameRate",
          "name", "imageWidth", "imageHeight", "transInX", "transInY", "transInAlpha", "image", "imageOnly", "blank"})
        EXPECT_EQ(keys.count(key), 1u) << key;
    for (const char* font : {"mini7", "silk", "arcade", "mini7bold", "mini76", "silkscreen7", "argontight9"})
        EXPECT_EQ(values.count(std::string("font=") + font), 1u) << font;
    std::set<std::string> transitions;
    for (const std::string& value : values)
        if (value.rfind("transIn", 0) == 0 && value.find("Mult=") == std::string::npos)
            transitions.insert(value.substr(value.find('=') + 1));
    for (const char* name : {"fromLeft", "toLeft", "fromRight", "toRight", "none", "emptyNone", "full", "emptyFull"})
        EXPECT_EQ(transitions.count(name), 1u) << name;
    EXPECT_TRUE(std::any_of(transitions.begin(), transitions.end(),
                            [](const std::string& t) { return t.rfind("b", 0) == 0; }))
        << "a curve string";

    // Every picture they name is in the data; the adventure's own page shows after the adventure only.
    const auto adventure = Read(pages, 0, 0);
    const auto menu = Read(pages, 4, 0);
    EXPECT_EQ(adventure->Queue().size(), menu->Queue().size() + 1);
    ImageMgr* images = loaded->app->GetImageMgr();
    for (const std::string& name : adventure->asked)
        EXPECT_NE(images->GetImage(name, nullptr, true), nullptr) << name;
    EXPECT_FALSE(adventure->asked.empty());
}

} // namespace LedReaderCases
} // namespace Kova
