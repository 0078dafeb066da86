// Choosing a level in BriskoVelmar on a virtual X display, driven as a player
// does, with the player files written beforehand by the game's own profile
// code: a left click on Quick Play opens the level screen with its navigation
// buttons and five slots at their places; a slot the adventure has not reached
// shows its lock and, pointed at, its lock text; the first level opens its
// stage tip with the instruction picture inside the 400-wide box, and "Ok"
// leads to the character choice (400 wide, the portrait in its panel). Drawn
// in software, so that the screen holds the content's pixels exactly; the
// dialogs are told apart by their widths.

#include "framework/core/PathUtils.h"
#include "game/screens/LevelScreen.h"
#include "game/screens/MainMenu.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/Programs.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace Kova::Test::LevelChoiceOnScreen {
namespace {

constexpr std::chrono::seconds StepLimit(180);

// The pixels of the area near the colour.
int PixelsOfColour(const Screenshot& shot, const Rect& area, std::uint32_t colour)
{
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            count += ColoursNear(shot.Pixel(x, y), colour, 30) ? 1 : 0;
    return count;
}

struct NavigationButton {
    const char* picture;
    Point at;
};

// The level screen's navigation buttons: the screen's picture shows their faces, and each
// button draws its own picture at its place while it is pointed at. The random button runs
// past the window's right edge, so only its visible part counts.
void PointAtNavigationButtons(GameSession& session)
{
    const NavigationButton buttons[] = {{"images/levelselect/ls_mainmenubutton.png", {3, 539}},
                                        {"images/levelselect/ls_backbutton.png", {284, 546}},
                                        {"images/levelselect/ls_nextbutton.png", {399, 546}},
                                        {"images/levelselect/ls_randombutton.png", {740, 539}}};
    for (const NavigationButton& button : buttons) {
        const ContentImage image = ScreenDriver::LoadContentImage(button.picture);
        ASSERT_TRUE(image.Valid()) << button.picture;
        const int visible = std::min(image.width, ScreenDriver::ClientWidth - button.at.x) - 4;
        const int half = image.height / 2;
        // Near the bottom-right corner: the pointer's picture hangs right of and below its tip, so it then
        // covers little of the small random button.
        session.Game().MovePointer(button.at.x + visible - 6, button.at.y + half - 6);
        session.WaitFor([&] {
            for (const int cel : {0, 1})
                if (ScreenDriver::MatchImage(session.Shot(), image, Rect(0, cel * half, visible, half), button.at.x,
                                             button.at.y) >= 0.9)
                    return true;
            return false;
        }, std::string("pointed-at-") + button.picture);
    }
    session.Game().MovePointer(790, 590);
}

void ChooseALevelAlone()
{
    GameSession session("level-choice", StepLimit);
    ScreenDriver& game = session.Game();
    UseSoftwareDrawing();
    SetAppDataFolder(game.UserDataFolder());
    // Past the first level of the adventure: only the first slot of the first page is open.
    WriteProfile("Alpha", 0, 1);

    const ContentImage box = ScreenDriver::LoadContentImage("images/dialog/dlg_dialogbox.png");
    const ContentImage selector = ScreenDriver::LoadContentImage("images/levelselect/ls_levelselector.png");
    const ContentImage lock = ScreenDriver::LoadContentImage("images/levelselect/ls_lock.png");
    const ContentImage instructions = ScreenDriver::LoadContentImage("images/dialog/dlg_instructions.png");
    const ContentImage play = ScreenDriver::LoadContentImage("images/dialog/dlg_playbutton1.png");
    ASSERT_TRUE(box.Valid() && selector.Valid() && lock.Valid() && instructions.Valid() &&
                play.Valid());

    ASSERT_TRUE(session.ReachMainMenu());
    session.ClickMode(MainMenu::QuickPlayId, "images/mainmenu/mm_solo.png");
    // The locks of the four slots the adventure has not reached; no red lock text while no slot is pointed at.
    const auto lockShare = [&](int slot) {
        const Rect r = LevelSlots::SlotRect(slot);
        return ScreenDriver::MatchImage(session.Shot(), lock, Rect(0, 0, lock.width, lock.height),
                                        r.x + (r.width - lock.width) / 2, r.y + (r.height - lock.height) / 2);
    };
    constexpr std::uint32_t LockTextRed = 0xFF4444;
    const Rect lockTextArea(303, 395, 190, 110);
    ASSERT_TRUE(session.WaitFor([&] {
        for (int slot = 1; slot < LevelSlots::Count; ++slot)
            if (lockShare(slot) < 0.9)
                return false;
        return lockShare(0) < 0.5 && PixelsOfColour(session.Shot(), lockTextArea, LockTextRed) == 0;
    }, "locks"));
    PointAtNavigationButtons(session);

    // Each slot, pointed at, takes the pointer at its own rectangle: the open one lights its selector there, a
    // locked one shows its lock text in red.
    for (int slot = 0; slot < LevelSlots::Count; ++slot) {
        const Rect r = LevelSlots::SlotRect(slot);
        game.MovePointer(r.x + r.width / 2, r.y + r.height / 2);
        session.WaitFor([&] {
            const bool lit = slot != 0 || ScreenDriver::MatchImage(session.Shot(), selector,
                                                                   Rect(0, 0, selector.width, selector.height),
                                                                   r.x + 4, r.y) >= 0.9;
            const int red = PixelsOfColour(session.Shot(), lockTextArea, LockTextRed);
            return lit && (slot == 0 ? red == 0 : red > 30);
        }, "slot-" + std::to_string(slot));
    }

    // The first level opens with its stage tip: the instruction picture at its place, above the "Ok" row.
    const Rect first = LevelSlots::SlotRect(0);
    game.Click(first.x + first.width / 2, first.y + first.height / 2);
    const std::optional<DialogBoxTop> tip = session.Settle(box, 400, -1, "stage-tip");
    ASSERT_TRUE(tip.has_value());
    EXPECT_EQ(tip->left, 200);
    EXPECT_NEAR(tip->top, 100, 3);
    const std::optional<Rect> ok = FooterOf(session.Shot(), box, *tip);
    ASSERT_TRUE(ok.has_value());
    const Point picture(tip->left + 82, tip->top + 72);
    EXPECT_GE(ScreenDriver::MatchImage(session.Shot(), instructions, Rect(0, 0, instructions.width, instructions.height),
                                       picture.x, picture.y),
              0.9);
    EXPECT_LE(picture.x + instructions.width + 8, tip->left + tip->width - DialogBoxInset) << "inside the box";
    EXPECT_LE(picture.y + instructions.height + 8, ok->y) << "above the Ok row";
    game.KeepOnFailure(session.Shot(), "level-choice-stage-tip-picture");

    // "Ok" leads on to the character choice, 400 wide, with the chosen character's portrait in its panel.
    game.ClickCentre(*ok);
    game.MovePointer(790, 590);
    ASSERT_TRUE(session.WaitFor([&] {
        const std::optional<DialogBoxTop> shown = DialogOfWidth(session.Shot(), box, 400);
        return !shown || shown->top != tip->top;
    }, "stage-tip-gone"));
    const std::optional<DialogBoxTop> choice = session.Settle(box, 400, -1, "character-dialog");
    ASSERT_TRUE(choice.has_value());
    EXPECT_NEAR(choice->top, 60, 3);
    const int top = choice->top;
    EXPECT_TRUE(session.WaitFor([&] {
        return ButtonShown(session.Shot(), play, Rect(choice->left + 217, top + 520 - 61, play.width, play.height / 2),
                           false);
    }, "play-now"));
    double portrait = 0.0;
    for (int character = 1; character <= 12; ++character) {
        const ContentImage face =
            ScreenDriver::LoadContentImage("images/character/chr_character" + std::to_string(character) + ".png");
        ASSERT_TRUE(face.Valid()) << character;
        portrait = std::max(portrait, ScreenDriver::MatchImage(session.Shot(), face, Rect(0, 0, face.width, face.height),
                                                               choice->left + 180, top + 80));
    }
    EXPECT_GE(portrait, 0.9) << "a character's portrait in the panel";
    game.KeepOnFailure(session.Shot(), "level-choice-character-dialog");
    session.Quit();
}

TEST(LevelChoiceOnScreen, LevelScreenStageTipAndCharacterChoice)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(900);
    RunUnderXvfb(ChooseALevelAlone, options);
}

} // namespace
} // namespace Kova::Test::LevelChoiceOnScreen
