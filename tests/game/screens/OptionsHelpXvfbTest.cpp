// BriskoVelmar on a virtual X display: a board's menu button brings down the
// in-game menu on its chains, whose Help button slides the help screen in;
// Previous on the first page shows the last, and Next leafs through every
// page, each showing its pictures. The menu's Options button brings the
// options down, whose Demo is locked ("Locked", 42) for a new player; after a
// shot the in-game menu asks before a new level ("New Level?", 6) and before
// leaving ("Leave Game?", 4), and the game left is offered again ("Continue
// Game?", 25). Where the controls stand is taken from the game's own code run
// in this process with the same content.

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
#include "game/screens/MainMenu.h"
#include "tests/game/app/AppScreensSupport.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/Programs.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Kova::Test {
namespace {

// Where the in-game menu, its buttons and the help screen's buttons stand, and the menu's own options.
struct MenuPlaces {
    Rect menuButton;
    Rect helpButton;
    Rect mainMenuButton;
    Rect restartButton;
    Point connector;
    Rect previous;
    Rect next;
    // The menu's options stand beside the menu, which this process does not make: their buttons are known
    // from where their chains meet them.
    Rect demoFromConnector;
    Rect doneFromConnector;
};

MenuPlaces FindMenuPlaces()
{
    MenuPlaces places;
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    // The options of the menus (no board yet), with "Demo" for a player.
    app.ShowOptionsDialog();
    loaded.Steps(60);
    const auto* menuOptions = dynamic_cast<const OptionsDialog*>(app.GetDialog(OptionsDialogId));
    EXPECT_TRUE(menuOptions != nullptr && !menuOptions->IsInGame());
    if (menuOptions == nullptr)
        return places;
    const Point connector = ConnectorOf(*menuOptions);
    const auto fromConnector = [&](const Widget& widget) {
        return Rect(widget.mX - connector.x, widget.mY - connector.y, widget.mWidth, widget.mHeight);
    };
    places.demoFromConnector = fromConnector(*menuOptions->GetControl(OptionsDialog::DemoButton));
    places.doneFromConnector = fromConnector(*menuOptions->mYesButton);
    app.DialogButtonClicked(OptionsDialogId, Dialog::YesButtonId);
    loaded.Steps(60);

    app.StartLevelInMode(GameModeQuickPlay, 0, 0);
    const Board* board = StartedBoard(loaded);
    if (board == nullptr)
        return places;
    places.menuButton = BoardMenuButtonPlace(*board);
    const OptionsDialog* options = ShowOptions(loaded);
    if (options == nullptr)
        return places;
    places.helpButton = PlaceOf(*options->GetControl(OptionsDialog::HelpButton));
    places.mainMenuButton = PlaceOf(*options->GetControl(OptionsDialog::MainMenuButton));
    places.restartButton = PlaceOf(*options->GetControl(OptionsDialog::RestartButton));
    places.connector = ConnectorOf(*options);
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

// One program run: its steps and the pictures it looks for.
class MenuRun {
public:
    explicit MenuRun(const std::string& name) : game(name), steps(game, name), mName(name) {}

    bool Valid() const { return solo.Valid() && strip.Valid() && connector.Valid() && box.Valid(); }

    bool WaitFor(const std::function<bool()>& shown, const std::string& step) { return steps.WaitFor(shown, step); }

    bool ChainsShown(const Point& at) const
    {
        return ScreenDriver::MatchImage(shot, connector, Rect(0, 0, connector.width, connector.height), at.x, at.y,
                                        12, 0) >= 0.9;
    }

    // Where the chains meet a dialog hanging from them, found near the window's top; none when not shown.
    std::optional<Point> FindChains() const
    {
        const std::vector<Point> found = FindImagePart(shot, connector, Rect(0, 0, connector.width, connector.height),
                                                       Rect(0, 0, ScreenDriver::ClientWidth - connector.width, 250));
        return found.empty() ? std::nullopt : std::optional<Point>(found.front());
    }

    // A box of the width once it has come to rest.
    std::optional<DialogBoxOnScreen> Settle(int width, const std::string& step)
    {
        return steps.Settle(box, width, step);
    }

    // A right click on Quick Play starts the first unlocked level, through its stage tip and character choice.
    bool StartQuickPlay(const std::vector<RefPtr<Ball>>& pegs)
    {
        const Point quickPlay = MainMenu::ButtonPosition(MainMenu::QuickPlayId);
        game.Click(quickPlay.x + solo.width / 2, quickPlay.y + solo.height / 4, 3);
        const bool choice = PlayThroughStageTipAndCharacterChoice(game, shot, std::chrono::seconds(180));
        game.KeepOnFailure(shot, mName + "-choice", choice);
        EXPECT_TRUE(choice) << game.LogText();
        game.MovePointer(400, 560);
        return choice && WaitFor([&] { return PegsDrawn(shot, strip, pegs) >= 0.9; }, "board");
    }

    // The board's menu button brings the in-game menu down on its chains. The button takes clicks once the
    // board has come in: a click that found it asleep is repeated.
    bool OpenInGameMenu(const MenuPlaces& places)
    {
        bool chained = false;
        for (int attempt = 0; attempt < 6 && !chained; ++attempt) {
            game.ClickCentre(places.menuButton);
            chained = ScreenDriver::WaitUntil([&] {
                shot = game.Capture();
                return ChainsShown(places.connector);
            }, std::chrono::seconds(20));
        }
        game.KeepOnFailure(shot, mName + "-in-game-menu", chained);
        EXPECT_TRUE(chained) << game.LogText();
        return chained;
    }

    ScreenDriver game;
    ScreenSteps steps;
    Screenshot& shot = steps.shot;
    const ContentImage solo = ScreenDriver::LoadContentImage("images/mainmenu/mm_solo.png");
    const ContentImage strip = ScreenDriver::LoadContentImage("images/game/ballpeg.png");
    const ContentImage connector = ScreenDriver::LoadContentImage("images/dialog/dlg_connector.png");
    const ContentImage box = ScreenDriver::LoadContentImage("images/dialog/dlg_dialogbox.png");

private:
    std::string mName;
};

// A player who has begun no stage, drawn in software.
void WriteNewPlayer(const ScreenDriver& game)
{
    UseSoftwareDrawing();
    SetAppDataFolder(game.UserDataFolder());
    ProfileMgr profiles;
    ASSERT_TRUE(profiles.AddProfile("Alpha")->Save());
    ASSERT_TRUE(profiles.Save());
}

void OpenTheMenuAndLeafThroughTheHelp()
{
    const MenuPlaces places = FindMenuPlaces();
    ASSERT_GT(places.helpButton.width, 0);

    MenuRun run("menu-help");
    ScreenDriver& game = run.game;
    Screenshot& shot = run.shot;
    WriteNewPlayer(game);
    const std::vector<RefPtr<Ball>> pegs = LevelPegs(game.ContentFolder(), 0, 0);
    const ContentImage icons = ScreenDriver::LoadContentImage("images/help/help_icons.png");
    const ContentImage modes = ScreenDriver::LoadContentImage("images/help/help_modes.png");
    ASSERT_TRUE(run.Valid() && icons.Valid() && modes.Valid());

    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(ReachMainMenu(game, shot, "menu-help"));
    ASSERT_TRUE(run.StartQuickPlay(pegs));
    ASSERT_TRUE(run.OpenInGameMenu(places));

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

// The replay button's cover on the board, which opens once a shot has ended.
bool ReplayCoverClosed(const Screenshot& shot, const ContentImage& cover)
{
    return ScreenDriver::MatchImage(shot, cover, Rect(0, 0, cover.width, cover.height), 735, 538) >= 0.9;
}

// A question of the in-game menu stands on the menu's bottom, over it.
void ExpectOnTheMenusBottom(const Screenshot& shot, const ContentImage& box, const DialogBoxOnScreen& question)
{
    const std::optional<DialogBoxOnScreen> menu = FindDialogBoxOfWidth(shot, box, -question.width);
    ASSERT_TRUE(menu.has_value()) << "the menu's box beside the question";
    // The corner search finds a bottom within a few pixels of where the box ends.
    EXPECT_NEAR(question.bottom, menu->bottom, 4) << "at the menu's bottom";
}

void LockedDemoThenAskBeforeANewLevelAndBeforeLeaving()
{
    const MenuPlaces places = FindMenuPlaces();
    ASSERT_GT(places.demoFromConnector.width, 0);
    ASSERT_GT(places.restartButton.width, 0);

    MenuRun run("menu-questions");
    ScreenDriver& game = run.game;
    WriteNewPlayer(game);
    const std::vector<RefPtr<Ball>> pegs = LevelPegs(game.ContentFolder(), 0, 0);
    const ContentImage brown = ScreenDriver::LoadContentImage("images/dialog/dlg_brownbutton1.png");
    const ContentImage cover = ScreenDriver::LoadContentImage("images/interface/int_buttoncover.png");
    ASSERT_TRUE(run.Valid() && brown.Valid() && cover.Valid());

    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(ReachMainMenu(game, run.shot, "menu-questions"));

    // "Options" brings the options down on their chains; "Demo" is locked for a player who has not finished
    // the adventure's second stage: "Locked" (42), whose "Ok" leaves the options up; "Done" closes them.
    const Point options = MainMenu::ButtonPosition(MainMenu::OptionsId);
    game.Click(options.x + brown.width / 2, options.y + brown.height / 6);
    game.MovePointer(790, 590);
    std::optional<Point> chains;
    AtRest rest(game);
    ASSERT_TRUE(run.WaitFor([&] {
        chains = run.FindChains();
        return rest.Still(chains);
    }, "options"));
    const auto fromChains = [&](const Rect& offset) {
        return Rect(chains->x + offset.x, chains->y + offset.y, offset.width, offset.height);
    };
    game.ClickCentre(fromChains(places.demoFromConnector));
    const std::optional<DialogBoxOnScreen> locked = run.Settle(350, "demo-locked");
    ASSERT_TRUE(locked.has_value());
    game.ClickCentre(locked->StandardButton(-1));
    game.MovePointer(790, 590);
    ASSERT_TRUE(run.WaitFor([&] { return !FindDialogBoxOfWidth(run.shot, run.box, 350) && run.ChainsShown(*chains); },
                            "demo-locked-gone"));
    game.ClickCentre(fromChains(places.doneFromConnector));
    game.MovePointer(790, 590);
    ASSERT_TRUE(run.WaitFor([&] { return !run.FindChains(); }, "options-gone"));

    // A board, and one shot at its pegs: the replay button's cover opens when it has ended.
    ASSERT_TRUE(run.StartQuickPlay(pegs));
    ASSERT_TRUE(run.WaitFor([&] { return ReplayCoverClosed(run.shot, cover); }, "cover-closed"));
    // A click before the board takes aim is lost: while the cover stays closed, aim again now and then.
    auto clicked = std::chrono::steady_clock::time_point();
    ASSERT_TRUE(run.WaitFor([&] {
        if (!ReplayCoverClosed(run.shot, cover))
            return true;
        if (std::chrono::steady_clock::now() - clicked > std::chrono::seconds(30)) {
            game.Click(400, 300);
            game.MovePointer(400, 560);
            clicked = std::chrono::steady_clock::now();
        }
        return false;
    }, "shot"));

    // "New Level" asks first ("New Level?", 6), at the menu's bottom; "Cancel" keeps the game and the menu.
    ASSERT_TRUE(run.OpenInGameMenu(places));
    game.ClickCentre(places.restartButton);
    const std::optional<DialogBoxOnScreen> restart = run.Settle(350, "restart");
    ASSERT_TRUE(restart.has_value());
    ExpectOnTheMenusBottom(run.shot, run.box, *restart);
    game.ClickCentre(restart->StandardButton(1));
    game.MovePointer(790, 590);
    ASSERT_TRUE(run.WaitFor([&] { return !FindDialogBoxOfWidth(run.shot, run.box, 350) &&
                                         run.ChainsShown(places.connector); }, "restart-gone"));

    // "Main Menu" after a shot asks before leaving ("Leave Game?", 4), at the menu's bottom; "Leave" saves
    // the game and goes to the main menu, where Quick Play offers the game again ("Continue Game?", 25).
    game.ClickCentre(places.mainMenuButton);
    const std::optional<DialogBoxOnScreen> leave = run.Settle(350, "leave");
    ASSERT_TRUE(leave.has_value());
    ExpectOnTheMenusBottom(run.shot, run.box, *leave);
    game.ClickCentre(leave->StandardButton(0));
    game.MovePointer(790, 590);
    const ContentImage quit = ScreenDriver::LoadContentImage("images/dialog/dlg_purplebutton.png");
    ASSERT_TRUE(run.WaitFor([&] { return MainMenuShown(run.shot, quit) && FindDialogBoxes(run.shot, run.box).empty(); },
                            "left"));
    const Point quickPlay = MainMenu::ButtonPosition(MainMenu::QuickPlayId);
    game.Click(quickPlay.x + run.solo.width / 2, quickPlay.y + run.solo.height / 4);
    EXPECT_TRUE(run.Settle(375, "continue").has_value());

    ASSERT_TRUE(game.Close());
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(120)), 0) << game.LogText();
}

TEST(OptionsHelpOnScreen, TheBoardsMenuOpensOnItsChainsAndItsHelpLeafsThroughEveryPage)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(1200);
    RunUnderXvfb(OpenTheMenuAndLeafThroughTheHelp, options);
}

// A suite of its own, so that it runs beside the help's.
TEST(InGameMenuOnScreen, DemoIsLockedAndTheInGameMenuAsksBeforeANewLevelAndBeforeLeaving)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(1200);
    RunUnderXvfb(LockedDemoThenAskBeforeANewLevelAndBeforeLeaving, options);
}

} // namespace
} // namespace Kova::Test
