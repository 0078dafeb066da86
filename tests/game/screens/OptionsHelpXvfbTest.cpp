// BriskoVelmar on a virtual X display: a board's menu button brings down the
// in-game menu on its chains, whose Help button slides the help screen in;
// Previous on the first page shows the last, and Next leafs through every
// page, each showing its pictures. Where the controls stand is taken from
// the game's own code run in this process with the same content.

#include "framework/core/Rect.h"
#include "framework/graphics/Image.h"
#include "game/app/AppDialogs.h"
#include "game/app/OptionsDialog.h"
#include "game/board/Board.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/physics/Ball.h"
#include "game/players/GameMode.h"
#include "game/players/PlayerInfo.h"
#include "game/players/ProfileMgr.h"
#include "game/screens/HelpScreen.h"
#include "game/screens/LoadingScreen.h"
#include "game/screens/MainMenu.h"
#include "platform/Registry.h"
#include "tests/game/app/AppScreensSupport.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/Programs.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kova::Test {
namespace {

// Where the in-game menu, its Help button and the help screen's buttons stand.
struct MenuPlaces {
    Rect menuButton;
    Rect helpButton;
    Point connector;
    Rect previous;
    Rect next;
};

MenuPlaces FindMenuPlaces()
{
    MenuPlaces places;
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.StartLevelInMode(GameModeQuickPlay, 0, 0);
    loaded.Steps(40);
    const Board* board = app.GetBoard();
    EXPECT_NE(board, nullptr);
    if (board == nullptr)
        return places;
    const GlimoraButton& menu = *board->mMenuButton;
    places.menuButton = Rect(board->mX + menu.mX, board->mY + menu.mY, menu.mWidth, menu.mHeight);
    app.ShowOptionsDialog();
    loaded.Steps(60);
    const auto* options = dynamic_cast<const OptionsDialog*>(app.GetDialog(OptionsDialogId));
    EXPECT_NE(options, nullptr);
    if (options == nullptr)
        return places;
    const Widget* help = options->GetControl(OptionsDialog::HelpButton);
    places.helpButton = Rect(help->mX, help->mY, help->mWidth, help->mHeight);
    const Image* connector = Res::IMAGE_DLG_CONNECTOR;
    places.connector = Point(options->mX + (options->mWidth - connector->GetWidth()) / 2,
                             options->mY + 6 - connector->GetHeight());
    HelpScreen screen(app, false);
    screen.Update();
    const GlimoraButton& previous = screen.GetButton(HelpScreen::PreviousId);
    const GlimoraButton& next = screen.GetButton(HelpScreen::NextId);
    places.previous = Rect(previous.mX, previous.mY, previous.mWidth, previous.mHeight);
    places.next = Rect(next.mX, next.mY, next.mWidth, next.mHeight);
    return places;
}

// Whether the help page's own picture shows: the modes picture, or the first icon of its column.
bool HelpPageShown(const Screenshot& shot, int page, const ContentImage& icons, const ContentImage& modes)
{
    if (page == HelpScreen::ModesPage)
        return ScreenDriver::MatchImage(shot, modes, Rect(0, 0, modes.width, modes.height), 32, 170, 12, 0) >= 0.9;
    const int celWidth = icons.width / 12;
    const int celHeight = icons.height / 4;
    const Rect cel(celWidth * HelpScreen::IconColumn(page), 0, celWidth, celHeight);
    return ScreenDriver::MatchImage(shot, icons, cel, 72, 170, 12, 0) >= 0.9;
}

void OpenTheMenuAndLeafThroughTheHelp()
{
    const MenuPlaces places = FindMenuPlaces();
    ASSERT_GT(places.helpButton.width, 0);

    ScreenDriver game("menu-help");
    const DWORD software = 0;
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Quorin\\BriskoVelmar", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, "Is3D", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&software), 4);
        RegCloseKey(key);
    }
    SetAppDataFolder(game.UserDataFolder());
    {
        ProfileMgr profiles;
        profiles.AddProfile("Alpha")->Save();
        ASSERT_TRUE(profiles.Save());
    }
    const std::vector<RefPtr<Ball>> pegs = LevelPegs(game.ContentFolder(), 0, 0);
    const ContentImage playNow = ScreenDriver::LoadContentImage("images/load/load_playnow.png");
    const ContentImage solo = ScreenDriver::LoadContentImage("images/mainmenu/mm_solo.png");
    const ContentImage strip = ScreenDriver::LoadContentImage("images/game/ballpeg.png");
    const ContentImage connector = ScreenDriver::LoadContentImage("images/dialog/dlg_connector.png");
    const ContentImage icons = ScreenDriver::LoadContentImage("images/help/help_icons.png");
    const ContentImage modes = ScreenDriver::LoadContentImage("images/help/help_modes.png");
    const ContentImage quit = ScreenDriver::LoadContentImage("images/dialog/dlg_purplebutton.png");
    ASSERT_TRUE(playNow.Valid() && solo.Valid() && strip.Valid() && connector.Valid() && icons.Valid() &&
                modes.Valid() && quit.Valid());

    ASSERT_TRUE(game.Start());
    game.MovePointer(790, 590);
    Screenshot shot;
    const bool loaded = ScreenDriver::WaitUntil([&] {
        shot = game.Capture();
        return shot.Valid() && PlayNowShown(shot, playNow);
    }, std::chrono::seconds(180));
    game.KeepOnFailure(shot, "menu-help-loading", loaded);
    ASSERT_TRUE(loaded) << game.LogText();
    game.Click(LoadingScreen::PlayNowX + playNow.width / 2, LoadingScreen::PlayNowY + playNow.height / 4);

    const bool menu = ScreenDriver::WaitUntil([&] {
        shot = game.Capture();
        return MainMenuShown(shot, quit);
    }, std::chrono::seconds(60));
    game.KeepOnFailure(shot, "menu-help-menu", menu);
    ASSERT_TRUE(menu) << game.LogText();
    // A right click on Quick Play starts the first unlocked level.
    const Point quickPlay = MainMenu::ButtonPosition(MainMenu::QuickPlayId);
    game.Click(quickPlay.x + solo.width / 2, quickPlay.y + solo.height / 4, 3);
    const bool choice = PlayThroughStageTipAndCharacterChoice(game, shot, std::chrono::seconds(90));
    game.KeepOnFailure(shot, "menu-help-choice", choice);
    ASSERT_TRUE(choice) << game.LogText();
    game.MovePointer(400, 560);
    const bool board = ScreenDriver::WaitUntil([&] {
        shot = game.Capture();
        return PegsDrawn(shot, strip, pegs) >= 0.9;
    }, std::chrono::seconds(90));
    game.KeepOnFailure(shot, "menu-help-board", board);
    ASSERT_TRUE(board) << game.LogText();

    // The menu button brings the in-game menu down on its chains.
    const Rect connectorSource(0, 0, connector.width, connector.height);
    // The button takes clicks once the board has come in: a click that found it asleep is repeated.
    bool chained = false;
    for (int attempt = 0; attempt < 6 && !chained; ++attempt) {
        game.ClickCentre(places.menuButton);
        chained = ScreenDriver::WaitUntil([&] {
            shot = game.Capture();
            return ScreenDriver::MatchImage(shot, connector, connectorSource, places.connector.x,
                                            places.connector.y, 12, 0) >= 0.9;
        }, std::chrono::seconds(10));
    }
    game.KeepOnFailure(shot, "menu-help-options", chained);
    ASSERT_TRUE(chained) << game.LogText();

    // Help slides in on its first page; Previous there shows the last page.
    game.ClickCentre(places.helpButton);
    const auto waitForPage = [&](int page) {
        const bool shown = ScreenDriver::WaitUntil([&] {
            shot = game.Capture();
            return HelpPageShown(shot, page, icons, modes);
        }, std::chrono::seconds(30));
        game.KeepOnFailure(shot, "menu-help-page" + std::to_string(page), shown);
        return shown;
    };
    ASSERT_TRUE(waitForPage(1)) << game.LogText();
    game.ClickCentre(places.previous);
    EXPECT_TRUE(waitForPage(HelpScreen::PageCount));
    game.ClickCentre(places.next);
    EXPECT_TRUE(waitForPage(1));
    for (int page = 2; page <= HelpScreen::PageCount; ++page) {
        game.ClickCentre(places.next);
        EXPECT_TRUE(waitForPage(page)) << "page " << page;
    }

    ASSERT_TRUE(game.Close());
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(120)), 0) << game.LogText();
}

TEST(OptionsHelpOnScreen, TheBoardsMenuOpensOnItsChainsAndItsHelpLeafsThroughEveryPage)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(600);
    RunUnderXvfb(OpenTheMenuAndLeafThroughTheHelp, options);
}

} // namespace
} // namespace Kova::Test
