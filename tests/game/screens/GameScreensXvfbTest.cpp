// BriskoVelmar driven through its screens on a virtual X display, as a
// player does, with its player files written beforehand by the game's own
// profile code: the loading screen lights its row by the progress rules,
// "Play Now" leads to the main menu, a right click on its Quick Play starts a
// board on the first level of the first stage (the only one unlocked), which shows the level's pegs and the
// launcher; closing the window writes the settings with the profile's name,
// and the next start selects that profile again. Drawn in software, so that
// the screen holds the content's pixels exactly.

#include "framework/core/PathUtils.h"
#include "framework/resources/DataSync.h"
#include "game/physics/Ball.h"
#include "game/players/PlayerInfo.h"
#include "game/players/ProfileMgr.h"
#include "game/screens/LoadingScreen.h"
#include "game/screens/MainMenu.h"
#include "platform/Registry.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/Programs.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace Kova::Test {
namespace {

constexpr const char* SettingsKey = "SOFTWARE\\Quorin\\BriskoVelmar";

std::string ReadStringSetting(const std::string& name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    char text[256] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof text - 1;
    RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return std::string(text, strnlen(text, size));
}

// How many lights the loading screen shows, and whether they are the first ones, each in its cel.
struct LightRow {
    int lit = 0;
    bool prefix = true;
};

LightRow ReadLights(const Screenshot& shot, const ContentImage& lights)
{
    LightRow row;
    const int celWidth = lights.width / 5;
    for (int i = 0; i < LoadingProgress::LightCount; ++i) {
        const Rect cel(celWidth * LoadingScreen::LightCel(i), 0, celWidth, lights.height - 1);
        const bool on = ScreenDriver::MatchImage(shot, lights, cel,
                                                 LoadingScreen::LightsX + LoadingScreen::LightSpacing * i,
                                                 LoadingScreen::LightsY, 12, 0) >= 0.9;
        if (on && row.lit != i)
            row.prefix = false;
        if (on)
            ++row.lit;
    }
    return row;
}

double LauncherDrawn(const Screenshot& shot, const ContentImage& back)
{
    // The launcher's housing around the pivot at (400, 70), one cel per
    // character: its two ends, which neither the character's face in the
    // middle nor the score above the right end covers.
    const int celWidth = back.width / 10;
    const int left = 400 - celWidth / 2;
    constexpr int End = 28;
    constexpr int BelowScore = 30;
    double best = 0.0;
    for (int cel = 0; cel < 10; ++cel) {
        const double leftEnd =
            ScreenDriver::MatchImage(shot, back, Rect(cel * celWidth, 0, End, back.height - 1), left, 25, 16, 0);
        const double rightEnd = ScreenDriver::MatchImage(
            shot, back, Rect(cel * celWidth + celWidth - End, BelowScore, End, back.height - 1 - BelowScore),
            left + celWidth - End, 25 + BelowScore, 16, 0);
        best = std::max(best, std::min(leftEnd, rightEnd));
    }
    return best;
}

void PlayFromTheLoadingScreenToABoard()
{
    ScreenDriver game("play");
    // Software drawing, and the player files the game's own code writes.
    UseSoftwareDrawing();
    SetAppDataFolder(game.UserDataFolder());
    {
        ProfileMgr profiles;
        profiles.AddProfile("Alpha")->Save();
        ASSERT_TRUE(profiles.Save());
    }
    const std::vector<RefPtr<Ball>> pegs = LevelPegs(game.ContentFolder(), 0, 0);
    ASSERT_GT(pegs.size(), 10u);
    const ContentImage lights = ScreenDriver::LoadContentImage("images/load/load_lights.png");
    const ContentImage playNow = ScreenDriver::LoadContentImage("images/load/load_playnow.png");
    const ContentImage solo = ScreenDriver::LoadContentImage("images/mainmenu/mm_solo.png");
    const ContentImage quit = ScreenDriver::LoadContentImage("images/dialog/dlg_purplebutton.png");
    const ContentImage strip = ScreenDriver::LoadContentImage("images/game/ballpeg.png");
    const ContentImage shooter = ScreenDriver::LoadContentImage("images/ip/ip_shooterback.png");
    ASSERT_TRUE(lights.Valid() && playNow.Valid() && solo.Valid() && quit.Valid() && strip.Valid() && shooter.Valid());

    ASSERT_TRUE(game.Start());
    game.MovePointer(790, 590);

    // The loading screen: no light while the first 250 updates (2.5 s) run,
    // then always the first ones, never more than the time allows, never fewer
    // than before; the lights go once "Play Now" shows.
    int lastLit = 0;
    int rows = 0;
    Screenshot shot;
    const bool ready = ScreenDriver::WaitUntil([&] {
        shot = game.Capture();
        // Taken after the capture: the screen shows at most this much of the
        // program's time.
        const double seconds = game.SecondsSinceStart();
        if (!shot.Valid())
            return false;
        if (PlayNowShown(shot, playNow))
            return true;
        const LightRow row = ReadLights(shot, lights);
        // Full: the row goes while "Play Now" glows in, and matches once the glow is over.
        if (row.lit == 0 && lastLit > 20)
            return false;
        ++rows;
        EXPECT_TRUE(row.prefix) << "lights in order at " << seconds << " s";
        EXPECT_GE(row.lit, lastLit) << "the row never shrinks";
        if (seconds < 2.4) {
            EXPECT_EQ(row.lit, 0) << "held during the first 250 updates";
        }
        const double cap = std::clamp((seconds * 100 + 10 - 250) * 0.001, 0.0, 1.0);
        EXPECT_LE(row.lit, static_cast<int>(cap * 25) + 1) << "the time cap at " << seconds << " s";
        lastLit = std::max(lastLit, row.lit);
        return false;
    }, std::chrono::seconds(180));
    game.KeepOnFailure(shot, "loading", ready);
    ASSERT_TRUE(ready) << game.LogText();
    EXPECT_GT(lastLit, 10) << "the row filled up as loading went on";
    // At least a few looks at the row (a slow build captures only a few).
    EXPECT_GE(rows, 3);
    EXPECT_EQ(ReadLights(shot, lights).lit, 0) << "no lights once full";

    // Play Now, then a right click on the main menu's Quick Play: a level the profile has unlocked (the first).
    game.Click(LoadingScreen::PlayNowX + playNow.width / 2, LoadingScreen::PlayNowY + playNow.height / 4);
    const bool menu = ScreenDriver::WaitUntil([&] {
        shot = game.Capture();
        return MainMenuShown(shot, quit);
    }, std::chrono::seconds(60));
    game.KeepOnFailure(shot, "menu", menu);
    ASSERT_TRUE(menu) << game.LogText();

    // A right click on Quick Play starts a level the profile has unlocked.
    const Point quickPlay = MainMenu::ButtonPosition(MainMenu::QuickPlayId);
    game.Click(quickPlay.x + solo.width / 2, quickPlay.y + solo.height / 4, 3);
    const bool choice = PlayThroughStageTipAndCharacterChoice(game, shot, std::chrono::seconds(90));
    game.KeepOnFailure(shot, "character-choice", choice);
    ASSERT_TRUE(choice) << game.LogText();
    // Aim straight down, away from the launcher.
    game.MovePointer(400, 560);
    double pegShare = 0.0;
    double launcher = 0.0;
    const bool board = ScreenDriver::WaitUntil([&] {
        shot = game.Capture();
        pegShare = PegsDrawn(shot, strip, pegs);
        launcher = LauncherDrawn(shot, shooter);
        return pegShare >= 0.9 && launcher >= 0.9;
    }, std::chrono::seconds(90));
    game.KeepOnFailure(shot, "board", board);
    EXPECT_TRUE(board) << "pegs drawn " << pegShare << ", launcher " << launcher << "\n" << game.LogText();

    // Closing writes the settings with the profile's name.
    ASSERT_TRUE(game.Close());
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(120)), 0) << game.LogText();
    EXPECT_EQ(ReadStringSetting("CurUser"), "Alpha");
    int stage = 0;
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKey, 0, KEY_READ, &key), ERROR_SUCCESS);
        DWORD type = REG_NONE;
        DWORD size = sizeof stage;
        EXPECT_EQ(RegQueryValueExA(key, "MaxStage", nullptr, &type, reinterpret_cast<BYTE*>(&stage), &size),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    EXPECT_EQ(stage, 1);

    // A new profile that sorts first: the next start still takes "CurUser".
    {
        ProfileMgr profiles;
        profiles.Load();
        ASSERT_NE(profiles.AddProfile("Aardvark"), nullptr);
        ASSERT_TRUE(profiles.Save());
    }
    ASSERT_TRUE(game.Start());
    // Closed once the content has loaded ("Play Now"), not at a moment the clock picks.
    const bool loaded = ScreenDriver::WaitUntil([&] {
        shot = game.Capture();
        return PlayNowShown(shot, playNow);
    }, std::chrono::seconds(180));
    game.KeepOnFailure(shot, "second-start", loaded);
    ASSERT_TRUE(loaded) << game.LogText();
    ASSERT_TRUE(game.Close());
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(120)), 0) << game.LogText();
    EXPECT_EQ(ReadStringSetting("CurUser"), "Alpha") << "the saved profile was selected, not the first one";
}

TEST(GameScreens, TheLoadingScreenMenuAndBoardOnTheVirtualDisplay)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(600);
    RunUnderXvfb(PlayFromTheLoadingScreenToABoard, options);
}

} // namespace
} // namespace Kova::Test
