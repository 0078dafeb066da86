// The statistics screen over the game's own content, shown by the
// application: the ranks of a short and a full high-score table, the
// profile's best totals best first, grouped values with their plain totals,
// the row colours, the panels' places and frames, and the two buttons.

#include "game/screens/AdventureScreen.h"

#include "framework/app/KovaAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/catalogue/StageMgr.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/players/PlayerInfo.h"
#include "tests/game/app/AppScreensSupport.h"
#include "tests/support/RecordingImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Kova {
namespace {

using Text = AdventureScreen::Text;
using Panel = AdventureScreen::Panel;

// The real statistics screen; the progress screen notes the mode it was made for.
class StatsScreens : public Kova::Test::PlainScreens {
public:
    std::vector<int> progressModes;
    std::unique_ptr<Widget> CreateAdventureScreen(OrbwrightApp& app) override
    {
        return std::make_unique<AdventureScreen>(app);
    }
    std::unique_ptr<ProgressScreenView> CreateProgressScreen(OrbwrightApp& app, int mode) override
    {
        progressModes.push_back(mode);
        return PlainScreens::CreateProgressScreen(app, mode);
    }
};

class StatsTest : public ::testing::Test {
protected:
    StatsTest()
        : loaded("Tester", [this](std::unique_ptr<GameScreens>) {
              auto made = std::make_unique<StatsScreens>();
              screens = made.get();
              return std::make_unique<OrbwrightApp>(std::move(made));
          })
    {
    }

    PlayerInfo& Profile() const { return *loaded.app->GetProfile(); }
    HighScoreTable& AdventureTable() const
    {
        return *loaded.app->GetHighScoreMgr()->GetTable(HighScoreMgr::AdventureTable);
    }
    // The screen as the menu's "Stats" shows it.
    AdventureScreen& Show()
    {
        loaded.app->ShowAdventureScreen();
        auto* screen = dynamic_cast<AdventureScreen*>(loaded.app->GetAdventureScreen());
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    static const Panel& PanelTitled(const std::vector<Panel>& panels, const std::string& title)
    {
        const auto found =
            std::find_if(panels.begin(), panels.end(), [&](const Panel& panel) { return panel.title == title; });
        EXPECT_NE(found, panels.end()) << title;
        return *found;
    }
    // The texts of a panel on the baseline.
    static std::vector<Text> Row(const Panel& panel, int y)
    {
        std::vector<Text> row;
        for (const Text& text : panel.texts)
            if (text.y == y)
                row.push_back(text);
        return row;
    }
    static int Step() { return Res::FONT_OVERLOAD12OUTLINE->GetHeight(); }

    StatsScreens* screens = nullptr;
    Kova::Test::LoadedApp loaded;
};

TEST_F(StatsTest, RanksAreWhiteOnlyWhereTheAdventureTableHasNoEntry)
{
    // A new profile over a table that holds three lines, then over the full default table.
    for (const int lines : {3, 10}) {
        SCOPED_TRACE(lines);
        // Emptied, the table is filled again when next asked for.
        AdventureTable().clear();
        HighScoreTable& table = AdventureTable();
        ASSERT_EQ(table.size(), 10u);
        table.resize(static_cast<std::size_t>(lines));
        table[0] = HighScoreEntry{"Longer than the column is wide", 12345678, false};
        const std::vector<Panel> panels = Show().LayOutPanels();
        const Panel& scores = PanelTitled(panels, "High Scores");
        for (int row = 0; row < AdventureScreen::Rows; ++row) {
            const std::vector<Text> texts = Row(scores, 145 + row * Step());
            ASSERT_FALSE(texts.empty()) << row;
            EXPECT_EQ(texts[0].text, std::to_string(row + 1) + ".");
            EXPECT_EQ(texts[0].x, 110);
            if (row >= lines) {
                EXPECT_EQ(texts.size(), 1u) << "rank " << row + 1 << " alone";
                EXPECT_EQ(texts[0].color, Color(255, 255, 255));
                continue;
            }
            ASSERT_EQ(texts.size(), 3u) << row;
            for (const Text& text : texts)
                EXPECT_EQ(text.color, AdventureScreen::RowColor(row));
            const HighScoreEntry& entry = table[static_cast<std::size_t>(row)];
            EXPECT_EQ(texts[1].text, entry.mName) << "drawn as it is";
            EXPECT_EQ(texts[1].x, 150);
            EXPECT_EQ(texts[2].x, 370);
            EXPECT_TRUE(texts[2].rightAligned);
            EXPECT_EQ(texts[2].font, Res::FONT_OVERLOADMONO12);
            if (row == 0) {
                EXPECT_EQ(texts[2].text, "12,345,678");
            }
        }

        // The new profile has no best totals: ten coloured ranks without names.
        const Panel& best = PanelTitled(panels, "Your Best Scores");
        ASSERT_EQ(best.texts.size(), 10u);
        for (int row = 0; row < AdventureScreen::Rows; ++row) {
            EXPECT_EQ(best.texts[static_cast<std::size_t>(row)].color, AdventureScreen::RowColor(row));
            EXPECT_EQ(best.texts[static_cast<std::size_t>(row)].x, 430);
        }
    }
}

TEST_F(StatsTest, NewProfileShowsZerosWithTheTotalsOfEverything)
{
    const std::vector<Panel> panels = Show().LayOutPanels();
    const Panel& allTime = PanelTitled(panels, "Your All-Time Stats");
    const std::string challenges = std::to_string(loaded.app->GetTrophyMgr()->CountTrophies(false));
    const std::string levels = std::to_string(loaded.app->GetStageMgr()->CountLevels(false));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Shots:", "0"},       {"Free Balls:", "0"},
        {"Style Shots:", "0"}, {"Best Shot:", "0"},
        {"Best Fever:", "0"},  {"Challenges Finished:", "0 / " + challenges},
        {"Levels 100% Cleared:", "0 / " + levels}, {"Levels Aced:", "0 / " + levels},
    };
    ASSERT_EQ(allTime.texts.size(), 2 * expected.size());
    for (std::size_t line = 0; line < expected.size(); ++line) {
        const Text& label = allTime.texts[2 * line];
        const Text& value = allTime.texts[2 * line + 1];
        const int y = 385 + static_cast<int>(line) * Step();
        EXPECT_EQ(label.text, expected[line].first);
        EXPECT_EQ(label.x, 110);
        EXPECT_EQ(label.y, y);
        EXPECT_EQ(label.color, Color(0, 255, 255));
        EXPECT_EQ(value.text, expected[line].second);
        EXPECT_EQ(value.x, 370);
        EXPECT_TRUE(value.rightAligned);
        EXPECT_EQ(value.color, Color(136, 255, 136));
    }
    const Panel& current = PanelTitled(panels, "Current Adventure Stats");
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < current.texts.size(); i += 2)
        labels.push_back(current.texts[i].text);
    EXPECT_EQ(labels, (std::vector<std::string>{"Shots:", "Free Balls:", "Style Shots:", "Best Shot:", "Best Fever:",
                                                "Total Score:", "Retries:", "Faeries Captured:"}));
    EXPECT_EQ(current.texts.front().x, 430);
}

TEST_F(StatsTest, ValuesAreGroupedAndTheirTotalsNot)
{
    EXPECT_EQ(AdventureScreen::FormatValue(999, 0), "999");
    EXPECT_EQ(AdventureScreen::FormatValue(1000, 0), "1,000");
    EXPECT_EQ(AdventureScreen::FormatValue(1234, 1500), "1,234 / 1500");
    EXPECT_EQ(AdventureScreen::FormatValue(0, 12345), "0 / 12345");

    PlayerInfo& profile = Profile();
    profile.mAllTimeTally.mShots = 12345;
    profile.mAdventureTally.mBestShot = 2500000;
    profile.mAdventureScore = 9876543;
    profile.mFaeries = 1001;
    for (const int total : {15000, 1200000, 300})
        profile.AddBestAdventureTotal(total);
    const std::vector<Panel> panels = Show().LayOutPanels();

    const auto valueOf = [&](const Panel& panel, const std::string& label) {
        for (std::size_t i = 0; i + 1 < panel.texts.size(); i += 2)
            if (panel.texts[i].text == label)
                return panel.texts[i + 1].text;
        return std::string("(none)");
    };
    EXPECT_EQ(valueOf(PanelTitled(panels, "Your All-Time Stats"), "Shots:"), "12,345");
    const Panel& current = PanelTitled(panels, "Current Adventure Stats");
    EXPECT_EQ(valueOf(current, "Best Shot:"), "2,500,000");
    EXPECT_EQ(valueOf(current, "Total Score:"), "9,876,543");
    EXPECT_EQ(valueOf(current, "Faeries Captured:"), "1,001");

    // Best first, under the profile's name; the rest of the ten ranks stay bare.
    const Panel& best = PanelTitled(panels, "Your Best Scores");
    const std::vector<std::string> totals = {"1,200,000", "15,000", "300"};
    for (std::size_t row = 0; row < totals.size(); ++row) {
        const std::vector<Text> texts = Row(best, 145 + static_cast<int>(row) * Step());
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[1].text, "Tester");
        EXPECT_EQ(texts[1].x, 470);
        EXPECT_EQ(texts[2].text, totals[row]);
        EXPECT_EQ(texts[2].x, 690);
    }
    EXPECT_EQ(Row(best, 145 + 3 * Step()).size(), 1u);
}

TEST(StatsRowColours, FallBy11HueStepsFrom209)
{
    const int hues[AdventureScreen::Rows] = {209, 198, 187, 176, 165, 154, 143, 132, 121, 110};
    for (int row = 0; row < AdventureScreen::Rows; ++row)
        EXPECT_EQ(AdventureScreen::RowColor(row), Color::FromArgb(KovaAppBase::HSLToRGB(hues[row], 255, 128)))
            << row;
}

TEST_F(StatsTest, PanelsStandInTheirPlacesUnderTheirFrames)
{
    AdventureScreen& screen = Show();
    struct Place {
        int x;
        int y;
        int height;
        const char* title;
    };
    const Place places[] = {{100, 120, 190, "High Scores"},
                            {420, 120, 190, "Your Best Scores"},
                            {100, 360, 150, "Your All-Time Stats"},
                            {420, 360, 150, "Current Adventure Stats"}};
    const std::vector<Panel> panels = screen.LayOutPanels();
    ASSERT_EQ(panels.size(), std::size(places));
    for (std::size_t i = 0; i < panels.size(); ++i) {
        EXPECT_EQ(panels[i].x, places[i].x);
        EXPECT_EQ(panels[i].y, places[i].y);
        EXPECT_EQ(panels[i].height, places[i].height);
        EXPECT_EQ(panels[i].title, places[i].title);
    }

    Image* frame = Res::IMAGE_DLG_BLUEFRAME;
    ASSERT_NE(frame, nullptr);
    for (const Place& place : places) {
        SCOPED_TRACE(place.title);
        Kova::Test::RecordingImage recorded;
        Graphics g(&recorded);
        AdventureScreen::DrawPanel(g, place.x, place.y, place.height, place.title);
        std::vector<Rect> fills;
        for (const Kova::Test::DrawCall& call : recorded.calls)
            if (call.kind == Kova::Test::DrawCall::Kind::FillRect) {
                fills.push_back(call.destRect);
                EXPECT_EQ(call.color, Color(0, 0, 0, 128));
            }
        EXPECT_EQ(fills, (std::vector<Rect>{Rect(place.x, place.y, 280, place.height),
                                            Rect(place.x, place.y - 20, 280, 20)}));
        // The frame's corners at the corners of (x - 8, y - 28, 296, h + 36), drawn last.
        const std::vector<Kova::Test::DrawCall> blits = recorded.BlitsOf(frame);
        ASSERT_FALSE(blits.empty());
        EXPECT_EQ(blits.front().x, place.x - 8.0f);
        EXPECT_EQ(blits.front().y, place.y - 28.0f);
        const float cornerX = static_cast<float>(place.x - 8 + 296 - frame->GetWidth() / 3);
        const float cornerY = static_cast<float>(place.y - 28 + place.height + 36 - frame->GetHeight() / 3);
        EXPECT_TRUE(std::any_of(blits.begin(), blits.end(), [&](const Kova::Test::DrawCall& call) {
            return call.x == cornerX && call.y == cornerY;
        }));
        EXPECT_TRUE(recorded.calls.back().source == frame);
    }
    EXPECT_EQ(screen.GetPicture().width, 800);
    EXPECT_EQ(screen.GetPicture().height, 600);
    EXPECT_NE(Res::IMAGE_ADV_ADVENTURE, nullptr) << "its pictures are loaded by id with the screen";
    EXPECT_NE(Res::IMAGE_ADV_RESTART_COVER, nullptr);
}

TEST_F(StatsTest, TrophiesOpensTheTrophyRoomAndMainMenuGoesBack)
{
    AdventureScreen& screen = Show();
    ASSERT_EQ(screens->progressModes, std::vector<int>{0}) << "the trophy room waits behind";
    ASSERT_NE(loaded.app->GetProgressScreen(), nullptr);
    screen.Update();
    EXPECT_EQ(Kova::Test::PlaceOf(screen.GetButton(AdventureScreen::MainMenuId)).x, 199);
    EXPECT_EQ(Kova::Test::PlaceOf(screen.GetButton(AdventureScreen::MainMenuId)).y, 551);
    EXPECT_EQ(Kova::Test::PlaceOf(screen.GetButton(AdventureScreen::TrophiesId)).x, 508);
    EXPECT_EQ(Kova::Test::PlaceOf(screen.GetButton(AdventureScreen::TrophiesId)).y, 551);

    screen.ButtonClicked(AdventureScreen::TrophiesId);
    EXPECT_EQ(loaded.app->GetAdventureScreen(), nullptr);
    EXPECT_NE(loaded.app->GetProgressScreen(), nullptr);
    EXPECT_EQ(screens->progressModes, std::vector<int>{0}) << "the one behind it, in the first mode";
    loaded.Steps(60);

    AdventureScreen& again = Show();
    again.ButtonClicked(AdventureScreen::MainMenuId);
    EXPECT_NE(loaded.app->GetMainMenu(), nullptr);
    EXPECT_EQ(loaded.app->GetAdventureScreen(), nullptr);
    EXPECT_EQ(loaded.app->GetProgressScreen(), nullptr);
    loaded.Steps(60);
}

} // namespace
} // namespace Kova
