#include "game/screens/AdventureScreen.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/TextUtils.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/GameScreens.h"
#include "game/app/OrbwrightApp.h"
#include "game/catalogue/StageMgr.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/content/ResourceIds.h"
#include "game/content/ResourceTables.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraFactories.h"
#include "game/players/ScoreStats.h"
#include "game/players/PlayerInfo.h"

#include <cassert>
#include <iterator>

namespace Kova {

namespace {

// The progress screen's first mode: the trophy room entered from the statistics.
constexpr int TrophyRoomFromStats = 0;

constexpr int HighScoresX = 100;
constexpr int BestScoresX = 420;
constexpr int ScoresY = 120;
constexpr int ScoresHeight = 190;
constexpr int ScoreRowsY = 145;
constexpr int StatsY = 360;
constexpr int StatsHeight = 150;
constexpr int StatsLinesY = 385;
constexpr int PanelHeaderHeight = 20;
// The frame stands this far outside the panel and its header.
constexpr int PanelFrameMargin = 8;

const Color StatsTitleColor(170, 255, 255);
const Color PanelTitleColor(211, 117, 255);
const Color StatsLabelColor(0, 255, 255);
const Color StatsValueColor(136, 255, 136);
const Color PanelBodyColor(0, 0, 0, 128);

PlayerInfo& StatsProfile(const OrbwrightApp& app)
{
    // The application shows this screen only with a current profile.
    PlayerInfo* profile = app.GetProfile();
    assert(profile != nullptr);
    return *profile;
}

int RowStep(const Font* font)
{
    return font != nullptr ? font->GetHeight() : 0;
}

std::string Rank(int row)
{
    return std::to_string(row + 1) + ".";
}

int Count(std::size_t size)
{
    return static_cast<int>(size);
}

} // namespace

AdventureScreen::AdventureScreen(OrbwrightApp& app) : mApp(app), mProfile(StatsProfile(app))
{
    Resize(0, 0, Width, Height);
    mTrophies = CreateGlimoraButton(Res::IMAGE_DLG_BROWNBUTTON1, TrophiesId, this, "Trophies");
    mMainMenu = CreateGlimoraButton(Res::IMAGE_DLG_BROWNBUTTON1, MainMenuId, this, "Main Menu");
    if (HighScoreMgr* scores = mApp.GetHighScoreMgr())
        mHighScores = scores->GetTable(HighScoreMgr::AdventureTable, false, -1);
    AddChild(mTrophies.get());
    AddChild(mMainMenu.get());
    PlaceButtons();
    // The screen's own two pictures, loaded by id: their group is not loaded with the others.
    if (mApp.resourceManager) {
        LoadImageById(IMAGE_ADV_ADVENTURE, *mApp.resourceManager);
        LoadImageById(IMAGE_ADV_RESTART_COVER, *mApp.resourceManager);
    }
    RenderStats();
    // Rendering took a while: no catch-up of updates for it.
    mApp.ResetFrameTimer();
}

AdventureScreen::~AdventureScreen()
{
    mPicture.reset();
    RemoveChild(mTrophies.get());
    RemoveChild(mMainMenu.get());
}

GlimoraButton& AdventureScreen::GetButton(ButtonId id) const
{
    return id == TrophiesId ? *mTrophies : *mMainMenu;
}

Color AdventureScreen::RowColor(int row)
{
    return Color::FromArgb(KovaAppBase::HSLToRGB((465 + 245 * row) % 256, 255, 128));
}

std::string AdventureScreen::FormatValue(int value, int total)
{
    std::string text = FormatNumberGrouped(value);
    if (total > 0)
        text += " / " + std::to_string(total);
    return text;
}

void AdventureScreen::DrawPanel(Graphics& g, int x, int y, int height, const std::string& title)
{
    g.SetColor(PanelBodyColor);
    g.FillRect(x, y, PanelWidth, height);
    g.FillRect(x, y - PanelHeaderHeight, PanelWidth, PanelHeaderHeight);
    if (Font* font = Res::FONT_OVERLOAD16OUTLINE) {
        g.SetFont(font);
        g.SetColor(PanelTitleColor);
        g.DrawString(title, x + (PanelWidth - font->StringWidth(title)) / 2, y + 5);
    }
    g.SetColor(Color::White);
    g.DrawNineGrid(Res::IMAGE_DLG_BLUEFRAME, Rect(x - PanelFrameMargin, y - PanelHeaderHeight - PanelFrameMargin,
                                                 PanelWidth + 2 * PanelFrameMargin,
                                                 height + PanelHeaderHeight + 2 * PanelFrameMargin));
}

AdventureScreen::Panel AdventureScreen::HighScoresPanel() const
{
    Panel panel{HighScoresX, ScoresY, ScoresHeight, "High Scores", {}};
    Font* font = Res::FONT_OVERLOAD12OUTLINE;
    const int step = RowStep(font);
    const int entries = mHighScores != nullptr ? Count(mHighScores->size()) : 0;
    for (int row = 0; row < Rows; ++row) {
        const int y = ScoreRowsY + row * step;
        if (row >= entries) {
            panel.texts.push_back({Rank(row), font, Color::White, HighScoresX + 10, y, false});
            continue;
        }
        const HighScoreEntry& entry = (*mHighScores)[static_cast<std::size_t>(row)];
        const Color color = RowColor(row);
        panel.texts.push_back({Rank(row), font, color, HighScoresX + 10, y, false});
        panel.texts.push_back({entry.mName, font, color, HighScoresX + 50, y, false});
        panel.texts.push_back(
            {FormatNumberGrouped(entry.mScore), Res::FONT_OVERLOADMONO12, color, HighScoresX + 270, y, true});
    }
    return panel;
}

AdventureScreen::Panel AdventureScreen::BestScoresPanel() const
{
    Panel panel{BestScoresX, ScoresY, ScoresHeight, "Your Best Scores", {}};
    Font* font = Res::FONT_OVERLOAD12OUTLINE;
    const int step = RowStep(font);
    // Kept ascending: the best first means from the end.
    auto total = mProfile.GetBestAdventureTotals().rbegin();
    const auto end = mProfile.GetBestAdventureTotals().rend();
    for (int row = 0; row < Rows; ++row) {
        const int y = ScoreRowsY + row * step;
        const Color color = RowColor(row);
        panel.texts.push_back({Rank(row), font, color, BestScoresX + 10, y, false});
        if (total == end)
            continue;
        panel.texts.push_back({mProfile.GetName(), font, color, BestScoresX + 50, y, false});
        panel.texts.push_back({FormatNumberGrouped(*total), Res::FONT_OVERLOADMONO12, color, BestScoresX + 270, y, true});
        ++total;
    }
    return panel;
}

AdventureScreen::Panel AdventureScreen::StatsPanel(int x, bool allTime) const
{
    Panel panel{x, StatsY, StatsHeight, allTime ? "Your All-Time Stats" : "Current Adventure Stats", {}};
    const ScoreStats& tally = allTime ? mProfile.mAllTimeTally : mProfile.mAdventureTally;
    struct Line {
        const char* label;
        int value;
        int total;
    };
    std::vector<Line> lines = {
        {"Shots:", tally.mShots, 0},
        {"Free Balls:", tally.GetFreeBallCount(), 0},
        {"Style Shots:", tally.GetStyleShotCount(), 0},
        {"Best Shot:", tally.mBestShot, 0},
        {"Best Fever:", tally.mFeverScore, 0},
    };
    if (allTime) {
        // Level packs count in both the profile's figures and the totals.
        const TrophyMgr* trophies = mApp.GetTrophyMgr();
        const StageMgr* stages = mApp.GetStageMgr();
        const int challenges = trophies != nullptr ? trophies->CountTrophies(false) : 0;
        const int levels = stages != nullptr ? stages->CountLevels(false) : 0;
        lines.push_back({"Challenges Finished:", Count(mProfile.GetCompletedTrophies().size()), challenges});
        lines.push_back({"Levels 100% Cleared:", Count(mProfile.mLevelsCleared.size()), levels});
        lines.push_back({"Levels Aced:", Count(mProfile.mLevelsAced.size()), levels});
    } else {
        lines.push_back({"Total Score:", mProfile.mAdventureScore, 0});
        lines.push_back({"Retries:", mProfile.GetAdventureRetries(), 0});
        lines.push_back({"Faeries Captured:", mProfile.mFaeries, 0});
    }
    Font* font = Res::FONT_OVERLOAD12OUTLINE;
    const int step = RowStep(font);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int y = StatsLinesY + static_cast<int>(i) * step;
        panel.texts.push_back({lines[i].label, font, StatsLabelColor, x + 10, y, false});
        panel.texts.push_back({FormatValue(lines[i].value, lines[i].total), font, StatsValueColor, x + 270, y, true});
    }
    return panel;
}

std::vector<AdventureScreen::Panel> AdventureScreen::LayOutPanels() const
{
    return {HighScoresPanel(), BestScoresPanel(), StatsPanel(HighScoresX, true), StatsPanel(BestScoresX, false)};
}

void AdventureScreen::RenderStats()
{
    mPicture = std::make_unique<MemoryImage>();
    mPicture->CreateBlank(Width, Height);
    Graphics g(mPicture.get());
    if (Image* backdrop = Res::IMAGE_ADV_ADVENTURE)
        g.DrawImage(backdrop, 0, 0);
    if (Font* font = Res::FONT_OVERLOAD24GRAD1) {
        g.SetFont(font);
        g.SetColor(StatsTitleColor);
        DrawCenteredLine(g, 48, mProfile.GetName() + "'s Stats");
    }
    for (const Panel& panel : LayOutPanels()) {
        DrawPanel(g, panel.x, panel.y, panel.height, panel.title);
        for (const Text& text : panel.texts) {
            if (text.font == nullptr)
                continue;
            g.SetFont(text.font);
            g.SetColor(text.color);
            g.DrawString(text.text, text.rightAligned ? text.x - text.font->StringWidth(text.text) : text.x, text.y);
        }
    }
}

void AdventureScreen::PlaceButtons()
{
    mMainMenu->Move(199, 551);
    mTrophies->Move(508, 551);
}

void AdventureScreen::Update()
{
    Widget::Update();
    PlaceButtons();
    if (mApp.focus.active) {
        MarkDirty();
        // The trophy room waits behind this screen; both are drawn whole while it slides.
        if (ProgressScreenView* progress = mApp.GetProgressScreen())
            progress->MarkDirty();
    }
}

void AdventureScreen::Draw(Graphics& g)
{
    g.DrawImage(mPicture.get(), 0, 0);
}

void AdventureScreen::ButtonClicked(int id)
{
    if (id == TrophiesId)
        mApp.ShowProgressScreen(TrophyRoomFromStats);
    else if (id == MainMenuId)
        mApp.ShowMainMenu();
}

} // namespace Kova
