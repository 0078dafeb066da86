#pragma once
// The walk over every screen and dialog the program shows, made in this
// process over the game's own screens and content and reached through the
// application as a player reaches them: the layout checks run over each view
// of it, and the gallery draws each.

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/AppDialogs.h"
#include "game/app/UserDialog.h"
#include "game/board/Board.h"
#include "game/board/EndLevelDialog.h"
#include "game/players/GameMode.h"
#include "game/screens/GameScreenSet.h"
#include "tests/game/app/AppScreensSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kova::Test {

// The screen as the widgets draw it over a window filled with `under`.
inline std::vector<std::uint32_t> ScreenOver(LoadedApp& loaded, const Color& under)
{
    WidgetManager& manager = *loaded.app->widgetManager;
    MemoryImage image;
    image.CreateBlank(manager.mWidth, manager.mHeight);
    {
        Graphics g(&image);
        g.SetColor(under);
        g.FillRect(0, 0, manager.mWidth, manager.mHeight);
        g.SetColor(Color(255, 255, 255, 255));
        manager.DrawToImage(g);
    }
    const std::uint32_t* bits = image.GetBits();
    return std::vector<std::uint32_t>(bits, bits + static_cast<std::size_t>(manager.mWidth * manager.mHeight));
}

// The application over the game's own screens, as the program shows them.
class LoadedGame : public LoadedApp {
public:
    explicit LoadedGame(const std::string& profile = "Tester")
        : LoadedApp(profile, [](std::unique_ptr<GameScreens>) {
              return std::make_unique<OrbwrightApp>(std::make_unique<GameScreenSet>());
          })
    {
        screens = nullptr;
    }
    // Updates and slides until what was just shown has settled.
    void Settle(int updates = 200)
    {
        for (int update = 0; update < updates; ++update) {
            app->widgetManager->UpdateFrame();
            Steps(1);
        }
    }
};

// Each screen and dialog the program shows, reached through the application as a player reaches it and
// settled, handed to `check` with its name.
inline void ForEachScreen(LoadedGame& loaded, const std::function<void(const std::string&)>& check)
{
    OrbwrightApp& app = *loaded.app;
    const auto view = [&](const std::string& name, const std::function<void()>& show) {
        SCOPED_TRACE(name);
        show();
        loaded.Settle();
        check(name);
    };
    // A dialog's button shown held down under the pointer (the state the root sets while the mouse button is
    // down on it), then let go without a click.
    const auto pressed = [&](const std::string& name, int dialogId, bool yes) {
        Dialog* dialog = app.GetDialog(dialogId);
        ASSERT_NE(dialog, nullptr) << name;
        Widget* button = yes ? static_cast<Widget*>(dialog->mYesButton.get()) : dialog->mNoButton.get();
        ASSERT_NE(button, nullptr) << name;
        view(name, [&] {
            button->mIsOver = true;
            button->mIsDown = true;
            button->MarkDirty();
        });
        button->mIsDown = false;
        button->mIsOver = false;
    };
    view("the main menu", [&] { app.ShowMainMenu(); });
    view("the options", [&] { app.ShowOptionsDialog(); });
    pressed("the options, Done held down", OptionsDialogId, true);
    app.DialogButtonClicked(OptionsDialogId, Dialog::YesButtonId);
    view("the quit question", [&] { app.ConfirmQuit(); });
    pressed("the quit question, Cancel held down", QuitDialogId, false);
    app.DismissDialog(QuitDialogId);
    view("the players", [&] { app.ShowUserDialog(); });
    view("the new player", [&] { app.ShowNewUserDialog(); });
    app.DismissDialog(NewUserDialogId);
    app.DismissDialog(UserDialogId);
    loaded.Settle(60);
    // More players than the list shows at once: its scroll bar comes.
    view("the players, a long roster", [&] {
        for (const char* name : {"Ash", "Birch", "Cedar", "Elm", "Fir", "Hazel", "Larch", "Maple", "Oak", "Pine",
                                 "Rowan", "Willow"})
            app.GetProfileMgr()->AddProfile(name);
        app.ShowUserDialog();
    });
    app.DismissDialog(UserDialogId);
    view("the level screen", [&] {
        app.SetGameMode(GameModeQuickPlay);
        app.ShowLevelScreen();
    });
    view("the help", [&] { app.ShowHelpScreen(1); });
    app.CloseHelpScreen();
    view("the challenges", [&] { app.ShowTrophyScreen(); });
    view("the statistics", [&] {
        app.ShowMainMenu();
        loaded.Settle();
        app.ShowAdventureScreen();
    });
    view("the trophy room", [&] { app.ShowProgressScreen(0); });
    view("the welcome", [&] { app.ShowIntroScreen(); });
    view("the story", [&] { app.ShowStoryScreen(); });
    view("the credits", [&] { app.ShowCreditsScreen(4, 0, false); });
    for (const auto& [mode, name] : {std::pair{GameModeQuickPlay, "quick play"}, std::pair{GameModeAdventure, "adventure"},
                                     std::pair{GameModeChallenge, "a challenge"}, std::pair{GameModeDuel, "a duel"}}) {
        const std::string in = std::string(" in ") + name;
        // A level opens with the stage's words, the character choice or the duel's rules, one after another, each
        // answered as a player does.
        view("the start of a level" + in, [&] { app.StartLevelInMode(mode, 0, 0); });
        Board* board = app.GetBoard();
        ASSERT_NE(board, nullptr);
        const std::map<int, std::string> openers{{StageDialogId, "the stage's words"},
                                                 {CharacterDialogId, "the character choice"},
                                                 {DuelRulesDialogId, "the duel's rules"}};
        bool choiceSeen = false;
        for (int opened = 0; opened < 4; ++opened) {
            Dialog* top = nullptr;
            for (Widget* child : app.widgetManager->mChildren)
                if (auto* dialog = dynamic_cast<Dialog*>(child); dialog != nullptr && openers.contains(dialog->mId))
                    top = dialog;
            if (top == nullptr)
                break;
            choiceSeen = choiceSeen || top->mId == CharacterDialogId;
            if (opened > 0)
                view(openers.at(top->mId) + in, [] {});
            top->ButtonClicked(Dialog::YesButtonId);
            loaded.Settle();
        }
        if (!choiceSeen) {
            view("the character choice" + in, [&] { board->mMatch.ShowStartDialog(StartDialog::Character, true); });
            if (Dialog* dialog = app.GetDialog(CharacterDialogId))
                dialog->ButtonClicked(Dialog::YesButtonId);
        }
        view("the board" + in, [] {});
        view("the board's menu" + in, [&] { app.ShowOptionsDialog(); });
        app.DialogButtonClicked(OptionsDialogId, Dialog::YesButtonId);
        loaded.Settle(60);
        view("the lucky spin" + in, [&] { board->ShowSlotMachine(nullptr, nullptr); });
        board->HideSlotMachine();
        loaded.Settle(60);
        view("the results" + in, [&] {
            board->ShowLevelResult(mode == GameModeAdventure ? EndLevelResult::AdventureWon : EndLevelResult::Played);
            board->ShowEndLevelDialog();
        });
        app.ShowMainMenu();
        loaded.Settle(60);
    }
    // Last, as it leaves no player: every player deleted from the roster, one after another as a player does,
    // leaves its list empty under the new player's certificate.
    view("the players, the last one deleted", [&] {
        app.ShowUserDialog();
        loaded.Settle();
        auto* roster = dynamic_cast<UserDialog*>(app.GetDialog(UserDialogId));
        ASSERT_NE(roster, nullptr);
        for (int deleted = 0; deleted < 20 && !roster->GetSelectedName().empty(); ++deleted) {
            roster->ButtonClicked(UserDialog::DeleteId);
            app.DialogButtonClicked(DeleteUserDialogId, Dialog::YesButtonId);
        }
        EXPECT_TRUE(app.GetProfileMgr()->GetProfiles().empty());
        EXPECT_NE(app.GetDialog(NewUserDialogId), nullptr);
    });
}

} // namespace Kova::Test
