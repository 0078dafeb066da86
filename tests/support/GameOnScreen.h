#pragma once
// What the game shows on the virtual display, for the tests that drive the
// program: the loading screen's "Play Now", a main-menu button, the pegs of a
// level (read with the game's own readers) and how many of them the screen shows.

#include "framework/core/Rect.h"
#include "framework/core/RefCount.h"
#include "framework/core/Vector.h"
#include "tests/support/ScreenDriver.h"

#include <chrono>
#include <string>
#include <vector>

namespace Kova {
class Ball;
}

namespace Kova::Test {

// Whether the loading screen shows its "Play Now" button (either cel).
bool PlayNowShown(const Screenshot& shot, const ContentImage& playNow);
// Whether a two-cel button shows its upper (normal) or lower (pointed at) cel at the place.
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

} // namespace Kova::Test
