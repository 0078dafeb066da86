// A whole quick-play level of BriskoVelmar on a virtual X display, played
// with the pointer as a player does: main menu, Quick Play, the first slot of
// the level screen, the character choice, then shots aimed at the level's pegs
// until the results dialog shows; its new high-score line takes a typed name
// into the saved table, and "Play New Level" leads back to the level screen.
// The player files are written beforehand by the game's own code, the level's
// high scores low enough that any score is new. Drawn in software, so that the
// screen holds the content's pixels exactly.

#include "framework/core/PathUtils.h"
#include "framework/core/Vector.h"
#include "game/catalogue/StageMgr.h"
#include "game/physics/Ball.h"
#include "game/players/HighScoreMgr.h"
#include "game/players/PlayerInfo.h"
#include "game/players/ProfileMgr.h"
#include "game/screens/LevelScreen.h"
#include "game/screens/MainMenu.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace Kova::Test {
// A named namespace: the file is compiled in one batch with the other screen tests.
namespace EndToEndRun {

constexpr const char* TypedName = "zed";

// The results dialog of a quick-play level: 440 wide and centred, its content
// 35 in from each side, two buttons 8 apart across it and the third ("Play
// New Level") in a row of its own below them, 5 lower than a button's height.
constexpr int ResultsLeft = (800 - 440) / 2;
constexpr int ResultsButtonX = ResultsLeft + 35;
constexpr int ResultsButtonWidth = (440 - 35 - 35 - 8) / 2;
constexpr int ResultsSecondX = ResultsButtonX + ResultsButtonWidth + 8;
constexpr int ResultsRowRaise = 5;
// The high scores' rule across the content, and the first rank's line 45 below it.
constexpr int ResultsContentWidth = 440 - 35 - 35;
constexpr int FirstRankBelowRule = 45;

// The name dialog: 350 wide at 225, its OK and Cancel buttons across its content.
constexpr int NameDialogX = 225;
constexpr int NameButtonX = NameDialogX + 35;
constexpr int NameButtonWidth = (350 - 35 - 35 - 8) / 2;

// The pointer rests here while the screen is compared: on the side panel, on no button.
constexpr int RestX = 30;
constexpr int RestY = 300;

// The level's file name (its high-score table's name), stage and level counted from 0.
std::string LevelFile(const std::string& content, int stage, int level)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(content);
    StageMgr stages(nullptr);
    EXPECT_TRUE(stages.Load());
    std::string file;
    if (const StageInfo* info = stages.GetStage(stage))
        if (const LevelInfo* levelInfo = info->GetLevel(level))
            file = levelInfo->mFile;
    std::filesystem::current_path(previous);
    return file;
}

// The top of the results dialog's lowest button row (the "Play New Level"
// button with "Main Menu" and "Replay Level" above it); -1 when it is not shown.
int FindResultsButtons(const Screenshot& shot, const ContentImage& button)
{
    const int height = button.height / 3;
    for (int y = 55 + 2 * height; y + height <= 600; ++y) {
        if (!DialogButtonAt(shot, button, ResultsButtonX, y, ResultsButtonWidth))
            continue;
        const int above = y - height - ResultsRowRaise;
        if (DialogButtonAt(shot, button, ResultsButtonX, above, ResultsButtonWidth) &&
            DialogButtonAt(shot, button, ResultsSecondX, above, ResultsButtonWidth))
            return y;
    }
    return -1;
}

// White, as the screen's pixel format keeps it (one step below full).
bool WhiteAt(const Screenshot& shot, int x, int y)
{
    const std::uint32_t pixel = shot.Pixel(x, y);
    return ((pixel >> 16) & 0xFF) >= 250 && ((pixel >> 8) & 0xFF) >= 250 && (pixel & 0xFF) >= 250;
}

// The high scores' white rule across the results dialog's content above `below`; -1 when there is none.
int FindHighScoreRule(const Screenshot& shot, int below)
{
    const int left = ResultsButtonX;
    for (int y = below - 1; y >= 55; --y) {
        bool rule = true;
        for (int x = left; x < left + ResultsContentWidth && rule; ++x)
            rule = WhiteAt(shot, x, y);
        if (rule && !WhiteAt(shot, left - 1, y) && !WhiteAt(shot, left + ResultsContentWidth, y))
            return y;
    }
    return -1;
}

// The top of the name dialog's OK and Cancel buttons; -1 when it is not shown.
int FindNameButtons(const Screenshot& shot, const ContentImage& button)
{
    for (int y = 100; y + button.height / 3 <= 600; ++y)
        if (DialogButtonAt(shot, button, NameButtonX, y, NameButtonWidth) &&
            DialogButtonAt(shot, button, NameButtonX + NameButtonWidth + 8, y, NameButtonWidth))
            return y;
    return -1;
}

void PlayALevelToTheEnd()
{
    const auto started = std::chrono::steady_clock::now();
    ScreenDriver game("end-to-end");
    UseSoftwareDrawing();
    SetAppDataFolder(game.UserDataFolder());
    const std::string level = LevelFile(game.ContentFolder(), 0, 0);
    ASSERT_FALSE(level.empty());
    {
        ProfileMgr profiles;
        // Through the adventure's first stage: the level screen's first page is open.
        PlayerInfo* profile = profiles.AddProfile("Alpha");
        ASSERT_NE(profile, nullptr);
        profile->mFurthestStage = 1;
        profile->mFurthestLevel = 0;
        profile->Save();
        ASSERT_TRUE(profiles.Save());
        // The level's table, with every line at a score any shot beats.
        HighScoreMgr scores;
        HighScoreTable* table = scores.GetTable(level);
        ASSERT_NE(table, nullptr);
        for (std::size_t i = 0; i < table->size(); ++i)
            (*table)[i].mScore = static_cast<int>(table->size() - i);
        ASSERT_TRUE(scores.Save());
    }
    const std::vector<RefPtr<Ball>> pegs = LevelPegs(game.ContentFolder(), 0, 0);
    const std::vector<Point> aims = AimPoints(pegs);
    ASSERT_GT(pegs.size(), 10u);
    ASSERT_FALSE(aims.empty());
    const ContentImage solo = ScreenDriver::LoadContentImage("images/mainmenu/mm_solo.png");
    const ContentImage frame = ScreenDriver::LoadContentImage("images/levelselect/ls_levelscreen.png");
    const ContentImage play = ScreenDriver::LoadContentImage("images/dialog/dlg_playbutton1.png");
    const ContentImage strip = ScreenDriver::LoadContentImage("images/game/ballpeg.png");
    const ContentImage button = ScreenDriver::LoadContentImage("images/dialog/dlg_button3.png");
    ASSERT_TRUE(solo.Valid() && frame.Valid() && play.Valid() && strip.Valid() &&
                button.Valid());

    ASSERT_TRUE(game.Start());
    Screenshot shot;
    ASSERT_TRUE(ReachMainMenu(game, shot, "e2e"));

    // Quick Play (left click) opens the level screen.
    const Point quickPlay = MainMenu::ButtonPosition(MainMenu::QuickPlayId);
    game.Click(quickPlay.x + solo.width / 2, quickPlay.y + solo.height / 4);
    game.MovePointer(RestX, 590);
    const bool levels = ScreenDriver::WaitUntil([&] {
        shot = game.Capture();
        return LevelScreenShown(shot, frame);
    }, std::chrono::seconds(60));
    game.KeepOnFailure(shot, "e2e-level-screen", levels);
    ASSERT_TRUE(levels) << game.LogText();

    // The first slot (again while the screen still slides in and takes no
    // clicks); the level may open with its stage tip ("Ok" in the tip's
    // button row) before the character choice's "Play Now!".
    const Rect playNowButton(200 + 217, 60 + 520 - 61, play.width, play.height / 2);
    const bool choice = ScreenDriver::WaitUntil([&] {
        shot = game.Capture();
        if (ButtonShown(shot, play, playNowButton, false) || ButtonShown(shot, play, playNowButton, true))
            return true;
        if (LevelScreenShown(shot, frame))
            game.ClickCentre(LevelSlots::SlotRect(0));
        else
            ClickStageTipOk(game, shot);
        return false;
    }, std::chrono::seconds(90));
    game.KeepOnFailure(shot, "e2e-character-choice", choice);
    ASSERT_TRUE(choice) << game.LogText();
    game.ClickCentre(playNowButton);
    game.MovePointer(RestX, RestY);

    double pegShare = 0.0;
    const bool board = ScreenDriver::WaitUntil([&] {
        shot = game.Capture();
        pegShare = PegsDrawn(shot, strip, pegs);
        return pegShare >= 0.9;
    }, std::chrono::seconds(90));
    game.KeepOnFailure(shot, "e2e-board", board);
    ASSERT_TRUE(board) << "pegs drawn " << pegShare << "\n" << game.LogText();

    // Shots at the pegs, one aim after another, as long as the board takes
    // them; free balls and the level's end come when they come.
    std::size_t next = 0;
    int buttonsAt = -1;
    const bool ended = ScreenDriver::WaitUntil([&] {
        shot = game.Capture();
        buttonsAt = FindResultsButtons(shot, button);
        if (buttonsAt >= 0)
            return true;
        const Point aim = aims[next++ % aims.size()];
        game.MovePointer(aim.x, aim.y);
        game.Click(aim.x, aim.y);
        return false;
    }, std::chrono::seconds(600));
    game.MovePointer(RestX, RestY);
    game.KeepOnFailure(shot, "e2e-shots", ended);
    ASSERT_TRUE(ended) << game.LogText();

    // The results dialog settles: its buttons at rest.
    int settledAt = -1;
    AtRest rest(game);
    const bool settled = ScreenDriver::WaitUntil([&] {
        shot = game.Capture();
        settledAt = FindResultsButtons(shot, button);
        return rest.Still(settledAt >= 0 ? std::optional<Point>(Point(0, settledAt)) : std::nullopt);
    }, std::chrono::seconds(60));
    game.KeepOnFailure(shot, "e2e-results", settled);
    ASSERT_TRUE(settled) << game.LogText();

    // The new line (the first rank: the table's lines were all beaten) opens the name dialog.
    const int rule = FindHighScoreRule(shot, settledAt - button.height / 3 - ResultsRowRaise);
    game.KeepOnFailure(shot, "e2e-high-scores", rule >= 0);
    ASSERT_GE(rule, 0) << "the high scores' rule";
    const int newLine = rule + FirstRankBelowRule - 4;
    int nameButtons = -1;
    const bool naming = ScreenDriver::WaitUntil([&] {
        shot = game.Capture();
        nameButtons = FindNameButtons(shot, button);
        if (nameButtons >= 0)
            return true;
        game.Click(ResultsLeft + 100, newLine);
        game.MovePointer(RestX, RestY);
        return false;
    }, std::chrono::seconds(60));
    game.KeepOnFailure(shot, "e2e-enter-name", naming);
    ASSERT_TRUE(naming) << game.LogText();
    // Settled before typing: the field has the focus once the dialog is in.
    int namedAt = nameButtons;
    ASSERT_TRUE(ScreenDriver::WaitUntil([&] {
        const int at = FindNameButtons(game.Capture(), button);
        const bool same = at >= 0 && at == namedAt;
        namedAt = at;
        return same;
    }, std::chrono::seconds(30)));
    // The profile's name stands there, all of it selected.
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(game.PressKeys({"BackSpace"}));
    for (const char c : std::string(TypedName))
        ASSERT_TRUE(game.PressKeys({std::string(1, c)}));
    ASSERT_TRUE(game.PressKeys({"Return"}));
    const bool named = ScreenDriver::WaitUntil([&] {
        shot = game.Capture();
        return FindNameButtons(shot, button) < 0 && FindResultsButtons(shot, button) == settledAt;
    }, std::chrono::seconds(60));
    game.KeepOnFailure(shot, "e2e-named", named);
    ASSERT_TRUE(named) << game.LogText();

    // "Play New Level" returns to the level screen.
    game.ClickCentre(Rect(ResultsButtonX, settledAt, ResultsButtonWidth, button.height / 3));
    game.MovePointer(RestX, 590);
    const bool back = ScreenDriver::WaitUntil([&] {
        shot = game.Capture();
        return LevelScreenShown(shot, frame);
    }, std::chrono::seconds(60));
    game.KeepOnFailure(shot, "e2e-back-to-levels", back);
    EXPECT_TRUE(back) << game.LogText();

    ASSERT_TRUE(game.Close());
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(60)), 0) << game.LogText();

    // The typed name stands in the saved table, at the top with the level's score.
    HighScoreMgr saved;
    ASSERT_TRUE(saved.Load());
    const auto found = saved.GetTables().find(level);
    ASSERT_NE(found, saved.GetTables().end());
    const HighScoreTable& table = found->second;
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table.front().mName, TypedName);
    EXPECT_GT(table.front().mScore, static_cast<int>(table.size()));
    EXPECT_EQ(std::count_if(table.begin(), table.end(),
                            [](const HighScoreEntry& entry) { return entry.mName == TypedName; }),
              1);

    // Reported, not checked: a loaded machine or a sanitizer build runs slower.
    const double minutes =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() / 60.0;
    std::cout << "the run took " << minutes << " minutes\n";
}

TEST(EndToEnd, AQuickPlayLevelFromTheMainMenuToItsHighScoreAndBack)
{
    // Generous: a sanitizer build on a loaded machine plays the level many times slower.
    PlayWholeGameUnderXvfb(PlayALevelToTheEnd, "level", std::chrono::seconds(1200));
}

} // namespace EndToEndRun
} // namespace Kova::Test
