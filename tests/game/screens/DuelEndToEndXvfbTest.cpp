// A duel of BriskoVelmar against the computer on a virtual X display, played
// with the pointer as a player does: from the main menu (a profile through the
// adventure's first stage, written beforehand by the game's profile code),
// Duel, a slot of the level screen, the "Duel Rules" note passed with
// "Continue", the two-player choice (520 wide: its radio boxes checked at
// their rectangles as they are clicked), "Play Now!", then shots at the pegs
// until the 500-wide "Results" dialog shows. The computer's turns take the clicks
// without shooting. Drawn in software, so that the screen holds the content's
// pixels exactly.

#include "framework/core/PathUtils.h"
#include "game/physics/Ball.h"
#include "game/screens/LevelScreen.h"
#include "game/screens/MainMenu.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace Kova::Test::DuelEndToEnd {
namespace {

// The two-player choice: centred, 40 from the top, 565 high (past the window's bottom).
constexpr int ChoiceWidth = 520;
constexpr int ChoiceLeft = (800 - ChoiceWidth) / 2;
constexpr int ChoiceTop = 40;
constexpr int ChoiceHeight = 565;
// The results of a duel: its boxes of the two players make it 500 wide.
constexpr int ResultsWidth = 500;

enum Radio { PlayFriend, PlayComputer, Easy, Normal, Hard, Master, RadioCount };

// The radio boxes in the choice, `h` high: "Play a Friend" at (175, 110), 170 wide, "Play Computer"
// under it; the difficulties 130 wide, 20 further in, the first 5 below "Play Computer".
Rect RadioRect(Radio radio, int h)
{
    const int x = ChoiceLeft + 175;
    const int y = ChoiceTop + 110;
    switch (radio) {
    case PlayFriend:
        return Rect(x, y, 170, h);
    case PlayComputer:
        return Rect(x, y + h, 170, h);
    default:
        return Rect(x + 20, y + 2 * h + 5 + (radio - Easy) * h, 130, h);
    }
}

// The tick box's picture has four cels: unticked, unticked pointed at, ticked, ticked pointed at.
enum class RadioState { Hidden, Unticked, Ticked };

// What the box shows at the rectangle, read from one column of its plate between the tick box and
// the label, in the picture's left third, which the box draws unstretched (a ticked box's plate has
// its own colour).
RadioState StateAt(const Screenshot& shot, const ContentImage& tick, const Rect& place)
{
    const int cel = tick.height / 4;
    constexpr int Column = 32;
    for (int c = 0; c < 4; ++c)
        // Three columns wide: the matcher counts the pixels inside the source's edges, here its middle one.
        if (ScreenDriver::MatchImage(shot, tick, Rect(Column - 1, c * cel, 3, cel), place.x + Column - 1, place.y, 16,
                                     0) >= 0.9)
            return c < 2 ? RadioState::Unticked : RadioState::Ticked;
    return RadioState::Hidden;
}

using RadioStates = std::array<RadioState, RadioCount>;

std::string Describe(const RadioStates& states)
{
    std::string text;
    for (const RadioState state : states)
        text += state == RadioState::Hidden ? 'h' : (state == RadioState::Ticked ? 'x' : 'o');
    return text;
}

void PlayADuelAgainstTheComputer()
{
    const auto started = std::chrono::steady_clock::now();
    GameSession session("duel", std::chrono::seconds(240));
    ScreenDriver& game = session.Game();
    UseSoftwareDrawing();
    SetAppDataFolder(game.UserDataFolder());
    // Through the adventure's first stage: duels are open, and so is the level screen's first page.
    WriteProfile("Alpha", 1, 0);
    const ContentImage box = ScreenDriver::LoadContentImage("images/dialog/dlg_dialogbox.png");
    const ContentImage tick = ScreenDriver::LoadContentImage("images/dialog/dlg_button1.png");
    const ContentImage play = ScreenDriver::LoadContentImage("images/dialog/dlg_playbutton2.png");
    const ContentImage frame = ScreenDriver::LoadContentImage("images/levelselect/ls_levelscreen.png");
    ASSERT_TRUE(box.Valid() && tick.Valid() && play.Valid() && frame.Valid());
    const std::vector<Point> aims = AimPoints(LevelPegs(game.ContentFolder(), 0, 1));
    ASSERT_FALSE(aims.empty());

    ASSERT_TRUE(session.ReachMainMenu());
    session.ClickMode(MainMenu::DuelId, "images/mainmenu/mm_duel.png");
    ASSERT_TRUE(session.WaitFor([&] { return LevelScreenShown(session.Shot(), frame); }, "level-screen"));
    // The second slot, clicked while the level screen shows alone (it takes no clicks while it
    // slides in); the duel opens with the rules' note, passed with its one button.
    ASSERT_TRUE(session.WaitFor([&] {
        if (!FindDialogBoxTops(session.Shot(), box).empty())
            return true;
        if (LevelScreenShown(session.Shot(), frame))
            game.ClickCentre(LevelSlots::SlotRect(1));
        return false;
    }, "duel-rules"));
    const std::optional<DialogBoxTop> rules = session.Settle(box, -1, -1, "duel-rules-settled");
    ASSERT_TRUE(rules.has_value());
    const std::optional<Rect> proceed = FooterOf(session.Shot(), box, *rules);
    ASSERT_TRUE(proceed.has_value());
    ASSERT_TRUE(session.WaitFor([&] {
        const std::optional<DialogBoxTop> shown = DialogOfWidth(session.Shot(), box, rules->width);
        if (!shown || shown->top != rules->top)
            return true;
        game.ClickCentre(*proceed);
        game.MovePointer(790, 590);
        return false;
    }, "duel-rules-passed"));

    // Then the two-player choice.
    const std::optional<DialogBoxTop> choice = session.Settle(box, ChoiceWidth, -1, "two-player-choice");
    ASSERT_TRUE(choice.has_value());
    EXPECT_NEAR(choice->left, ChoiceLeft, 3);
    EXPECT_NEAR(choice->top, ChoiceTop, 3);

    const int h = tick.height / 4;
    RadioStates states{};
    const auto expectRadios = [&](const RadioStates& wanted, const std::string& step) {
        const bool shown = session.WaitFor([&] {
            for (int r = 0; r < RadioCount; ++r)
                states[static_cast<std::size_t>(r)] = StateAt(session.Shot(), tick, RadioRect(Radio(r), h));
            return states == wanted;
        }, step);
        if (!shown)
            ADD_FAILURE() << "radio boxes " << Describe(states) << ", wanted " << Describe(wanted);
        return shown;
    };
    const auto click = [&](Radio radio) {
        game.ClickCentre(RadioRect(radio, h));
        game.MovePointer(790, 590);
    };
    using enum RadioState;
    // A new profile plays the computer on Easy.
    ASSERT_TRUE(expectRadios({Unticked, Ticked, Ticked, Unticked, Unticked, Unticked}, "computer-easy"));
    // A friend unticks the computer and hides the difficulties; the computer brings them back.
    click(PlayFriend);
    ASSERT_TRUE(expectRadios({Ticked, Unticked, Hidden, Hidden, Hidden, Hidden}, "friend"));
    click(PlayComputer);
    ASSERT_TRUE(expectRadios({Unticked, Ticked, Ticked, Unticked, Unticked, Unticked}, "computer-again"));
    click(Normal);
    ASSERT_TRUE(expectRadios({Unticked, Ticked, Unticked, Ticked, Unticked, Unticked}, "computer-normal"));

    const Rect playNow(ChoiceLeft + 204, ChoiceTop + ChoiceHeight - 90, play.width, play.height / 2);
    ASSERT_TRUE(session.WaitFor([&] { return ButtonShown(session.Shot(), play, playNow, false); }, "play-now"));
    game.ClickCentre(playNow);
    game.MovePointer(790, 590);
    ASSERT_TRUE(session.WaitFor([&] { return FindDialogBoxTops(session.Shot(), box).empty(); }, "choice-gone"));

    // Shots at the pegs, one aim after another; on the computer's turns the clicks change nothing.
    ASSERT_TRUE(session.ShootUntilDialog(box, ResultsWidth, aims, std::chrono::seconds(1200), "duel-shots"))
        << game.LogText();
    const std::optional<DialogBoxTop> results = session.Settle(box, ResultsWidth, -1, "duel-results");
    ASSERT_TRUE(results.has_value());
    EXPECT_NEAR(results->left, (800 - ResultsWidth) / 2, 3);
    session.Quit();

    // Reported, not checked: a loaded machine or a sanitizer build runs slower.
    const double minutes = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() / 60.0;
    std::cout << "the duel took " << minutes << " minutes\n";
}

TEST(DuelEndToEnd, ADuelAgainstTheComputerFromTheMainMenuToItsResults)
{
    PlayWholeGameUnderXvfb(PlayADuelAgainstTheComputer, "duel");
}

} // namespace
} // namespace Kova::Test::DuelEndToEnd
