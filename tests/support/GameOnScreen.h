#pragma once
// What the game shows on the virtual display, for the tests that drive the
// program: the settings it starts with, the loading screen's "Play Now", a
// main-menu button, the greeting's link, the pegs of a level (read with the
// game's own readers) and how many of them the screen shows, and the skinned
// dialog boxes.

#include "framework/core/Rect.h"
#include "framework/core/RefCount.h"
#include "framework/core/Vector.h"
#include "game/screens/TrophyRoomLayout.h"
#include "tests/support/ScreenDriver.h"

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Kova {
class Ball;
}

namespace Kova::Test {

// Settings of the program's own, written before it starts as an earlier run would have left them.
void WriteGameSetting(const std::string& name, int value);
void WriteGameSetting(const std::string& name, const std::string& value);
// "Is3D" off: drawn in software, so that the screen holds the content's pixels exactly.
void UseSoftwareDrawing();

// Whether the loading screen shows its "Play Now" button (either cel).
bool PlayNowShown(const Screenshot& shot, const ContentImage& playNow);
// Whether a two-cel plate button shows its upper (normal) or lower (pointed at) cel at the place
// (its ends: its label covers the middle).
bool ButtonShown(const Screenshot& shot, const ContentImage& button, const Rect& place, bool pointedAt);
// A level that opens with its stage tip and then the character choice: "Ok"
// (in the tip's button row) until "Play Now!" stands in the 400-wide choice,
// then "Play Now!". False when the choice never showed within the time-out.
bool PlayThroughStageTipAndCharacterChoice(ScreenDriver& game, Screenshot& shot, std::chrono::seconds timeOut);
// Whether the main menu is up: the top edge of its "Quit" button ("images/dialog/dlg_purplebutton.png"),
// which the label leaves clear.
bool MainMenuShown(const Screenshot& shot, const ContentImage& purpleButton);
// From the start of the program to the main menu: waits for the loading screen's "Play Now", clicks it and
// waits for the menu, the pointer out of the way; on a step that did not come the screen is kept as
// "<name>-loading" or "<name>-menu" and the step fails the test. `shot` holds the last capture.
bool ReachMainMenu(ScreenDriver& game, Screenshot& shot, const std::string& name,
                   std::chrono::seconds limit = std::chrono::seconds(240));
// The greeting's link, "If this is not you, click here." in (0, 0, 100): the pixels of its colour in the
// area where it may stand, and the left edge of the first of them (-1 when none). It stands at (185, 115)
// for a player who has not begun the adventure, else at (145, 115).
int GreetingLinkPixels(const Screenshot& shot);
int GreetingLinkLeft(const Screenshot& shot);
constexpr int GreetingLinkX = 145;
constexpr int FirstGreetingLinkX = 185;
constexpr int GreetingLinkY = 115;
// The share of a menu hot spot's picture (its upper cel, drawn only while it is pointed at) that the
// screen shows with the picture's corner at the point.
double HotSpotShown(const Screenshot& shot, const ContentImage& hotSpot, const Point& at);

// The level's fixed, visible pegs (stage and level counted from 0), from the content folder.
std::vector<RefPtr<Ball>> LevelPegs(const std::string& content, int stage, int level);

// The share of the pegs that the screen shows as one of the four unlit peg
// kinds of the strip ("images/game/ballpeg.png"), the board at its place.
double PegsDrawn(const Screenshot& shot, const ContentImage& strip, const std::vector<RefPtr<Ball>>& pegs);

// ---- Shared by the tests that play through menus and dialogs ----------------

// A profile, written by the game's own profile code, at and through the adventure's stage and level
// (counted from 0), past its story and notices; it becomes the profile list's only one.
void WriteProfile(const std::string& name, int furthestStage, int furthestLevel);
// Before the program starts: drawn in software, the user's data folder the driver's, and a profile
// through the adventure's third stage (WriteProfile's "Alpha"), so that the challenges are open.
void PrepareChallengePlayer(ScreenDriver& game);
// Writes the program's "levels/trophy.cfg" with the text, in place of the catalogue's challenges.
void WriteChallenges(const std::string& content, const std::string& text);
// Writes the program's "levels/trophy.cfg": one page, "Warm-Up", whose first challenge (id 101) is won by
// playing the first stage's second level to its last ball, whatever the score, followed by `more`
// challenges' text.
void WriteChallengePage(const std::string& content, const std::string& more = {});
// Whether the level screen's frame ("images/levelselect/ls_levelscreen.png") covers the screen.
bool LevelScreenShown(const Screenshot& shot, const ContentImage& frame);
// Whether a button of the three-cel dialog picture stands at (x, y), `width` wide, in its normal or
// pointed-at cel: its two ends, `end` pixels each, which the stretched middle leaves as they are (a long
// label reaches to 14 from the ends; a longer one needs fewer).
bool DialogButtonAt(const Screenshot& shot, const ContentImage& button, int x, int y, int width, int end = 12);
// Where to click to shoot at the pegs: outside the middle column where the dialogs come (a click
// there could press a button); a peg in that column is aimed at along the line from the launcher's
// pivot through it, at the column's edge.
std::vector<Point> AimPoints(const std::vector<RefPtr<Ball>>& pegs);

// The board's master badge of a won challenge ("images/game/masterbadge.png"), centred at (325, 275)
// of the play field, which starts at (75, 40); a click anywhere takes it away.
inline constexpr Point MasterBadgeCentre{400, 315};
bool MasterBadgeShown(const Screenshot& shot, const ContentImage& badge);

// The trophy room's "Continue", 120 by 40 and centred.
inline constexpr Point TrophyRoomContinue{400, TrophyRoom::ButtonY + 20};
// Whether the trophy room shows its "Continue" at rest: the left part of the frame drawn under it
// ("images/trophy/trophy_exit_button.png"), which the button leaves clear.
bool TrophyRoomShown(const Screenshot& shot, const ContentImage& frame);

// Where the screen shows the source part of the picture within the area (corners).
std::vector<Point> FindImagePart(const Screenshot& shot, const ContentImage& image, const Rect& source,
                                 const Rect& area);

// The skinned box's nine parts are a third of its picture each way; its footer button sits inside these.
inline constexpr int DialogBoxInset = 35;
inline constexpr int DialogBoxFooter = 26;
// A skinned dialog box ("images/dialog/dlg_dialogbox.png") on the screen, found by its bottom corners.
struct DialogBoxOnScreen {
    // The standard buttons' height ("images/dialog/dlg_button3.png", one of three cels).
    static constexpr int ButtonHeight = 40;

    int left = 0;
    int bottom = 0;
    int width = 0;

    // A button of the standard row (0 the first, 1 the second; -1 the one across the row), buttons this high.
    Rect StandardButton(int index, int buttonHeight = ButtonHeight) const;
};
std::vector<DialogBoxOnScreen> FindDialogBoxes(const Screenshot& shot, const ContentImage& box);
// The first box of the width, or of any width but `-width` when it is negative.
std::optional<DialogBoxOnScreen> FindDialogBoxOfWidth(const Screenshot& shot, const ContentImage& box, int width);

// A skinned dialog box found by its top corners instead, for boxes whose bottom may lie below the window.
struct DialogBoxTop {
    int left = 0;
    int top = 0;
    int width = 0;
};
std::vector<DialogBoxTop> FindDialogBoxTops(const Screenshot& shot, const ContentImage& box);

// Whether a thing found on the screen has come to rest: at the same place in three captures in a row, the
// first at least a moment before the last, while the program itself ran for a while. A loaded machine can
// leave the program without a processor for longer than any wait in the middle of a slide: the thing stands
// still there because nothing moves it, not because it has arrived. Fed each capture's find (none resets it).
class AtRest {
public:
    explicit AtRest(const ScreenDriver& game) : mGame(game) {}

    bool Still(const std::optional<std::array<int, 3>>& place);
    bool Still(const std::optional<Point>& place);

private:
    // A few of the program's frames at rest: a slide takes a frame's work or more for each of its steps.
    static constexpr std::chrono::milliseconds ProgramRunMinimum{100};

    const ScreenDriver& mGame;
    std::optional<std::array<int, 3>> mPlace;
    std::chrono::steady_clock::time_point mSince;
    std::chrono::milliseconds mRanBefore{0};
    int mSeen = 0;
};

// The steps of one program run: each captures the screen until its state shows; one that does not in time
// keeps the screen as "<name>-<step>" and fails the test with the program's output.
class ScreenSteps {
public:
    ScreenSteps(ScreenDriver& game, std::string name, std::chrono::seconds limit = std::chrono::seconds(180));

    bool WaitFor(const std::function<bool()>& shown, const std::string& step);
    // A skinned box that `pick` chooses (the last of them), once it has come to rest: two captures alike. The
    // pointer is moved out of its way first.
    std::optional<DialogBoxOnScreen> Settle(const ContentImage& box,
                                            const std::function<bool(const DialogBoxOnScreen&)>& pick,
                                            const std::string& step);
    // A box of the width (of any width but `-width` when it is negative), once it has come to rest.
    std::optional<DialogBoxOnScreen> Settle(const ContentImage& box, int width, const std::string& step);

    std::chrono::seconds Limit() const { return mLimit; }
    const ScreenDriver& Game() const { return mGame; }

    // The last capture.
    Screenshot shot;

private:
    ScreenDriver& mGame;
    std::string mName;
    std::chrono::seconds mLimit;
};

// A box of the width, give or take the corners' soft edges (any box for -1).
std::optional<DialogBoxTop> DialogOfWidth(const Screenshot& shot, const ContentImage& box, int width);
// The footer button's row of a box whose bottom the screen shows.
std::optional<Rect> FooterOf(const Screenshot& shot, const ContentImage& box, const DialogBoxTop& dialog);

// Clicks the footer ("Ok") of the stage tip, a box 400 wide at (200, 100), when the screen shows
// it whole; false when it does not.
bool ClickStageTipOk(const ScreenDriver& game, const Screenshot& shot);

// Runs a test that plays a whole mode through the pointer (a challenge, a duel) on the virtual display, with a
// time limit generous enough for a sanitizer build on a loaded machine. Skipped under ThreadSanitizer, where
// such a game runs for many minutes: the program's threads are checked for races by the shorter on-screen
// tests there. `what` names the game played in the skip's message.
void PlayWholeGameUnderXvfb(const std::function<void()>& body, const std::string& what,
                            std::chrono::seconds limit = std::chrono::seconds(1800));

// One run of the program with its steps (see ScreenSteps), for the tests that play through a mode.
class GameSession {
public:
    explicit GameSession(const std::string& name, std::chrono::seconds stepLimit = std::chrono::seconds(180));

    ScreenDriver& Game() { return mGame; }
    const Screenshot& Shot() const { return mSteps.shot; }

    bool WaitFor(const std::function<bool()>& done, const std::string& step) { return mSteps.WaitFor(done, step); }
    // A dialog of the width once it has come to rest at its top (two captures alike; -1: any width
    // or top), the pointer out of its way.
    std::optional<DialogBoxTop> Settle(const ContentImage& box, int width, int top, const std::string& step);
    // Shots at the aims in turn, by the pointer, until the dialog of the width shows (the
    // level's results); on a computer's turns the clicks change nothing.
    bool ShootUntilDialog(const ContentImage& box, int width, const std::vector<Point>& aims,
                          std::chrono::seconds limit, const std::string& step);
    // Shots at the aims in turn until a capture shows `done`, at most one per `gap`: each only
    // after a fresh capture did not, so that with a gap longer than a slide no shot lands on
    // the screen the board gives way to.
    bool ShootUntil(const std::function<bool(const Screenshot&)>& done, const std::vector<Point>& aims,
                    std::chrono::seconds limit, const std::string& step,
                    std::chrono::milliseconds gap = std::chrono::milliseconds(0));
    // Starts the program and goes from the loading screen's "Play Now" to the main menu.
    bool ReachMainMenu();
    // A left click on a mode's hot spot of the main menu.
    void ClickMode(int id, const std::string& picture);
    // Clicks `at` until `done` shows (a screen that is still coming in takes no clicks).
    bool ClickUntil(const Point& at, const std::function<bool()>& done, const std::string& step);
    // Starts the program and goes from the main menu's "Challenge" to the challenge screen, its frame up.
    bool OpenChallenges();
    // On the challenge screen: clicks the slot until the screen gives way.
    bool ClickChallengeSlot(int slot, const std::string& step);
    // On the challenge screen: the slot, then the stage tip and the character choice, until the
    // board shows the level's pegs.
    bool StartChallenge(int slot, const ContentImage& strip, const std::vector<RefPtr<Ball>>& pegs,
                        const std::string& step);
    void Quit();

private:
    ScreenDriver mGame;
    std::string mName;
    ScreenSteps mSteps;
};

} // namespace Kova::Test
