// BriskoVelmar on a virtual X display, given replays by every outside road:
// "-replay" on its command line plays once loading is done; a second start
// with a replay path hands it to the first window, which plays it; a replay
// file dragged from outside and dropped on the window plays, while a dropped
// ".txt" plays nothing. The replays are captured by the game's own board and
// lie in a folder named in CJK, named in Greek (no Windows-1252 spelling).
// Every step waits for what the screen shows, never for a time.

#include "framework/core/PathUtils.h"
#include "game/board/Board.h"
#include "game/physics/Ball.h"
#include "game/players/PlayerInfo.h"
#include "game/players/ProfileMgr.h"
#include "game/screens/LoadingScreen.h"
#include "game/screens/MainMenu.h"
#include "platform/Registry.h"
#include "tests/game/app/AppScreensSupport.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/Programs.h"
#include "tests/support/ReplayFiles.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace Kova::Test {
namespace {

// Replays of the first two levels of the first stage.
struct ReplayFixture {
    TempFolder root{"kova-replay-routes"};
    const std::string folder = root.Folder("\xE5\xBD\xB1\xE5\x83\x8F");
    const std::string first = folder + "/\xCE\xB2\xCE\xBF\xCE\xBB\xCE\xAE.vodr";
    const std::string second = folder + "/\xCE\xB4\xCE\xB5\xCF\x8D\xCF\x84\xCE\xB5\xCF\x81\xCE\xB7.vodr";
    // The first replay's bytes under other names.
    const std::string firstUpper = folder + "/\xCE\xB2\xCE\xBF\xCE\xBB\xCE\xAE.VODR";
    const std::string firstText = folder + "/\xCE\xB2\xCE\xBF\xCE\xBB\xCE\xAE.txt";

    bool Make()
    {
        // Headless, so that no window of this process shows on the display.
        const ScopedEnv offscreen("SDL_VIDEODRIVER", "offscreen");
        LoadedApp loaded;
        std::vector<std::uint8_t> bytes[2];
        for (int level = 0; level < 2; ++level) {
            loaded.app->ShowMainMenu();
            loaded.Steps(25);
            loaded.app->StartLevelInMode(GameModeQuickPlay, 0, level);
            if (loaded.app->GetBoard() == nullptr)
                return false;
            bytes[level] = ReplayFileOfBoard(*loaded.app->GetBoard());
        }
        return WriteReplayFile(first, bytes[0]) && WriteReplayFile(second, bytes[1]) &&
               WriteReplayFile(firstUpper, bytes[0]) && WriteReplayFile(firstText, bytes[0]);
    }
};

// The game's own profile code writes one profile, and drawing is in software,
// so that the screen holds the content's pixels exactly.
void PrepareUser(const ScreenDriver& game)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Quorin\\BriskoVelmar", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD software = 0;
    RegSetValueExA(key, "Is3D", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&software), 4);
    RegCloseKey(key);
    SetAppDataFolder(game.UserDataFolder());
    ProfileMgr profiles;
    profiles.AddProfile("Alpha")->Save();
    ASSERT_TRUE(profiles.Save());
}

class ReplayScreens {
public:
    explicit ReplayScreens(ScreenDriver& game) : mGame(game)
    {
        EXPECT_TRUE(mStrip.Valid() && mPlayNow.Valid() && mSolo.Valid() && mQuit.Valid());
        mPegs[0] = LevelPegs(game.ContentFolder(), 0, 0);
        mPegs[1] = LevelPegs(game.ContentFolder(), 0, 1);
        EXPECT_GT(mPegs[0].size(), 10u);
        EXPECT_GT(mPegs[1].size(), 10u);
    }

    double Pegs(int level) const { return PegsDrawn(mShot, mStrip, mPegs[level]); }

    // Waits until the board of the level shows its pegs, clearly more of them
    // than of the other level's (the replay's panel may cover the lowest ones).
    bool WaitForBoard(int level, const std::string& step, std::chrono::seconds limit = std::chrono::seconds(180))
    {
        const bool shown =
            Wait([&] { return Pegs(level) >= 0.75 && Pegs(1 - level) < Pegs(level) - 0.25; }, step, limit);
        EXPECT_TRUE(shown) << step << ": pegs of level " << level << " " << Pegs(level) << ", of the other "
                           << Pegs(1 - level) << "\n"
                           << mGame.LogText();
        return shown;
    }

    bool WaitForMenu(bool pointedAt, const std::string& step)
    {
        const Point at = MainMenu::ButtonPosition(MainMenu::QuickPlayId);
        // The hot spot shows its picture only while pointed at.
        const bool shown = Wait([&] {
            return MainMenuShown(mShot, mQuit) && (HotSpotShown(mShot, mSolo, at) >= 0.9) == pointedAt;
        }, step, std::chrono::seconds(60));
        EXPECT_TRUE(shown) << step << "\n" << mGame.LogText();
        return shown;
    }

    // From the loading screen's "Play Now" to the main menu.
    bool ToMainMenu()
    {
        if (!Wait([&] { return PlayNowShown(mShot, mPlayNow); }, "loading", std::chrono::seconds(300))) {
            ADD_FAILURE() << "no Play Now\n" << mGame.LogText();
            return false;
        }
        mGame.Click(LoadingScreen::PlayNowX + mPlayNow.width / 2, LoadingScreen::PlayNowY + mPlayNow.height / 4);
        mGame.MovePointer(790, 590);
        return WaitForMenu(false, "menu");
    }

    Rect QuickPlay() const
    {
        const Point at = MainMenu::ButtonPosition(MainMenu::QuickPlayId);
        return Rect(at.x, at.y, mSolo.width, mSolo.height / 2);
    }

private:
    bool Wait(const std::function<bool()>& done, const std::string& step, std::chrono::seconds limit)
    {
        const bool passed = ScreenDriver::WaitUntil([&] {
            mShot = mGame.Capture();
            return mShot.Valid() && done();
        }, limit);
        mGame.KeepOnFailure(mShot, "replay-" + step, passed);
        return passed;
    }

    ScreenDriver& mGame;
    const ContentImage mStrip = ScreenDriver::LoadContentImage("images/game/ballpeg.png");
    const ContentImage mPlayNow = ScreenDriver::LoadContentImage("images/load/load_playnow.png");
    const ContentImage mSolo = ScreenDriver::LoadContentImage("images/mainmenu/mm_solo.png");
    const ContentImage mQuit = ScreenDriver::LoadContentImage("images/dialog/dlg_purplebutton.png");
    std::vector<RefPtr<Ball>> mPegs[2];
    Screenshot mShot;
};

void PlayReplaysFromOutside()
{
    ReplayFixture replays;
    ASSERT_TRUE(replays.Make());
    ScreenDriver game("replays");
    PrepareUser(game);
    ReplayScreens screens(game);

    // A first start with "-replay": the replay plays once loading is done, without a click.
    ASSERT_TRUE(game.Start({"-replay=" + replays.first}));
    game.MovePointer(790, 590);
    screens.WaitForBoard(0, "command-line");
    ASSERT_TRUE(game.Close());
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(120)), 0) << game.LogText();

    ASSERT_TRUE(game.Start());
    game.MovePointer(790, 590);
    ASSERT_TRUE(screens.ToMainMenu());

    // A dropped text file plays nothing, even one that holds a replay: the
    // menu still answers the pointer after the drop was taken in.
    ASSERT_TRUE(game.DropFiles({replays.firstText}, 400, 300));
    const Rect quickPlay = screens.QuickPlay();
    game.MovePointer(quickPlay.x + quickPlay.width / 2, quickPlay.y + quickPlay.height / 2);
    ASSERT_TRUE(screens.WaitForMenu(true, "text-drop"));
    EXPECT_LT(screens.Pegs(0), 0.5) << "no board";
    game.MovePointer(790, 590);

    // A replay whose extension is in capitals plays when dropped.
    ASSERT_TRUE(game.DropFiles({replays.firstUpper}, 400, 300));
    ASSERT_TRUE(screens.WaitForBoard(0, "drop"));

    // A second start with a bare replay path hands it over and ends; the first window plays it.
    EXPECT_EQ(game.RunSecondStart({replays.second}), 0);
    screens.WaitForBoard(1, "second-start");
    EXPECT_TRUE(game.Running()) << "the first start runs on";

    ASSERT_TRUE(game.Close());
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(120)), 0) << game.LogText();
}

TEST(ReplayRoutesOnScreen, ReplaysFromTheCommandLineASecondStartAndADropPlayInTheWindow)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(900);
    RunUnderXvfb(PlayReplaysFromOutside, options);
}

} // namespace
} // namespace Kova::Test
