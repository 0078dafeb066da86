#pragma once
// What the game shows on the virtual display, for the tests that drive the
// program: the loading screen's "Play Now", a main-menu button, the pegs of a
// level (read with the game's own readers) and how many of them the screen shows.

#include "framework/core/Rect.h"
#include "framework/core/RefCount.h"
#include "framework/core/Vector.h"
#include "tests/support/ScreenDriver.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Kova {
class Ball;
}

namespace Kova::Test {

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
// The share of a menu hot spot's picture (its upper cel, drawn only while it is pointed at) that the
// screen shows with the picture's corner at the point.
double HotSpotShown(const Screenshot& shot, const ContentImage& hotSpot, const Point& at);

// The level's fixed, visible pegs (stage and level counted from 0), from the content folder.
std::vector<RefPtr<Ball>> LevelPegs(const std::string& content, int stage, int level);

// The share of the pegs that the screen shows as one of the four unlit peg
// kinds of the strip ("images/game/ballpeg.png"), the board at its place.
double PegsDrawn(const Screenshot& shot, const ContentImage& strip, const std::vector<RefPtr<Ball>>& pegs);

// ---- Shared by the tests that play through menus and dialogs ----------------

// Draws in software from the first start, so that the screen holds the content's pixels exactly.
void UseSoftwareDrawing();
// A profile, written by the game's own profile code, at and through the adventure's stage and level
// (counted from 0), past its story and notices; it becomes the profile list's only one.
void WriteProfile(const std::string& name, int furthestStage, int furthestLevel);
// Whether the level screen's frame ("images/levelselect/ls_levelscreen.png") covers the screen.
bool LevelScreenShown(const Screenshot& shot, const ContentImage& frame);
// Whether a button of the three-cel dialog picture stands at (x, y), `width` wide, in its normal or
// pointed-at cel: its two ends, which the stretched middle leaves as they are.
bool DialogButtonAt(const Screenshot& shot, const ContentImage& button, int x, int y, int width);
// Where to click to shoot at the pegs: outside the middle column where the dialogs come (a click
// there could press a button); a peg in that column is aimed at along the line from the launcher's
// pivot through it, at the column's edge.
std::vector<Point> AimPoints(const std::vector<RefPtr<Ball>>& pegs);

// Whether each colour channel of the two 0xRRGGBB pixels lies within the tolerance.
bool ChannelsNear(std::uint32_t screen, std::uint32_t picture, int tolerance);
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

// A skinned dialog box found by its top corners instead, for boxes whose bottom may lie below the window.
struct DialogBoxTop {
    int left = 0;
    int top = 0;
    int width = 0;
};
std::vector<DialogBoxTop> FindDialogBoxTops(const Screenshot& shot, const ContentImage& box);
// A box of the width, give or take the corners' soft edges (any box for -1).
std::optional<DialogBoxTop> DialogOfWidth(const Screenshot& shot, const ContentImage& box, int width);
// The footer button's row of a box whose bottom the screen shows.
std::optional<Rect> FooterOf(const Screenshot& shot, const ContentImage& box, const DialogBoxTop& dialog);

// Clicks the footer ("Ok") of the stage tip, a box 400 wide at (200, 100), when the screen shows
// it whole; false when it does not.
bool ClickStageTipOk(const ScreenDriver& game, const Screenshot& shot);

// One run of the program: waits for what the screen shows (each step within the limit), keeping
// the screenshot of a step that did not pass.
class GameSession {
public:
    explicit GameSession(const std::string& name, std::chrono::seconds stepLimit = std::chrono::seconds(180));

    ScreenDriver& Game() { return mGame; }
    const Screenshot& Shot() const { return mShot; }

    bool WaitFor(const std::function<bool()>& done, const std::string& step);
    // A dialog of the width once it has come to rest at its top (two captures alike; -1: any width
    // or top), the pointer out of its way.
    std::optional<DialogBoxTop> Settle(const ContentImage& box, int width, int top, const std::string& step);
    // From the loading screen's "Play Now" to the main menu.
    bool ReachMainMenu();
    // A left click on a mode's hot spot of the main menu.
    void ClickMode(int id, const std::string& picture);
    void Quit();

private:
    ScreenDriver mGame;
    std::string mName;
    std::chrono::seconds mStepLimit;
    Screenshot mShot;
};

} // namespace Kova::Test
