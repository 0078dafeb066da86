// Choosing a level in BriskoVelmar on a virtual X display, driven as a player
// does, with the player files written beforehand by the game's own profile
// code: a left click on Quick Play opens the level screen with its navigation
// buttons and five slots at their places; a slot the adventure has not reached
// shows its lock and, pointed at, its lock text; the first level opens its
// stage tip with the instruction picture inside the 400-wide box, and "Ok"
// leads to the character choice (400 wide, the portrait in its panel). Drawn
// in software, so that the screen holds the content's pixels exactly; the
// dialogs are told apart by their widths.

#include "game/players/PlayerInfo.h"
#include "game/players/ProfileMgr.h"
#include "game/screens/LevelScreen.h"
#include "game/screens/LoadingScreen.h"
#include "game/screens/MainMenu.h"
#include "platform/Registry.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/Programs.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Kova::Test::LevelChoiceOnScreen {
namespace {

constexpr const char* GameSettingsKey = "SOFTWARE\\Quorin\\BriskoVelmar";
// The skinned box's nine parts are a third of its picture each way; its footer button sits inside these.
constexpr int BoxInset = 35;
constexpr int BoxFooter = 26;
constexpr std::chrono::seconds StepLimit(180);

void UseSoftwareDrawing()
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, GameSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD software = 0;
    RegSetValueExA(key, "Is3D", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&software), 4);
    RegCloseKey(key);
}

void WriteProfile(const std::string& name, int furthestStage, int furthestLevel)
{
    ProfileMgr profiles;
    PlayerInfo* profile = profiles.AddProfile(name);
    ASSERT_NE(profile, nullptr);
    profile->mAdventureStage = furthestStage;
    profile->mAdventureLevel = furthestLevel;
    profile->mFurthestStage = furthestStage;
    profile->mFurthestLevel = furthestLevel;
    profile->mStoryPending = false;
    profile->mNoticeHandled = true;
    ASSERT_TRUE(profile->Save());
    ASSERT_TRUE(profiles.Save());
}

bool ChannelsNear(std::uint32_t screen, std::uint32_t picture, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((screen >> shift) & 0xFF);
        const int b = static_cast<int>((picture >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

// Where the screen shows the source part of the picture within the area
// (corners); a few of its opaque pixels sift the places first.
std::vector<Point> FindPicturePart(const Screenshot& shot, const ContentImage& image, const Rect& source,
                                   const Rect& area)
{
    std::vector<Point> probes;
    for (int y = source.y + 2; y < source.y + source.height - 2 && probes.size() < 6; y += source.height / 5)
        for (int x = source.x + 2; x < source.x + source.width - 2 && probes.size() < 6; x += std::max(1, source.width / 4))
            if ((image.Pixel(x, y) >> 24) == 0xFF)
                probes.emplace_back(x - source.x, y - source.y);
    std::vector<Point> found;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            bool candidate = true;
            for (const Point& probe : probes)
                if (!ChannelsNear(shot.Pixel(x + probe.x, y + probe.y),
                                  image.Pixel(source.x + probe.x, source.y + probe.y), 24)) {
                    candidate = false;
                    break;
                }
            if (candidate && ScreenDriver::MatchImage(shot, image, source, x, y, 24, 0) >= 0.9)
                found.emplace_back(x, y);
        }
    }
    return found;
}

// A skinned dialog box on the screen, found by its top corners (the chains hang between them, the
// two-player choice reaches past the window's bottom).
struct DialogBox {
    int left = 0;
    int top = 0;
    int width = 0;
};

std::vector<DialogBox> FindChoiceDialogBoxes(const Screenshot& shot, const ContentImage& box)
{
    const int cw = box.width / 3;
    const int ch = box.height / 3;
    const Rect topLeft(0, 0, cw, ch);
    const Rect topRight(box.width - cw, 0, cw, ch);
    std::vector<DialogBox> boxes;
    for (const Point& left : FindPicturePart(shot, box, topLeft, Rect(0, 0, shot.width - cw, shot.height - ch))) {
        const std::vector<Point> rights =
            FindPicturePart(shot, box, topRight, Rect(left.x + cw, left.y, shot.width - cw - left.x - cw, 1));
        if (!rights.empty())
            boxes.push_back({left.x, left.y, rights.front().x + cw - left.x});
    }
    return boxes;
}

// A box of the width, give or take the corners' soft edges (any box for -1).
std::optional<DialogBox> DialogOfWidth(const Screenshot& shot, const ContentImage& box, int width)
{
    for (const DialogBox& found : FindChoiceDialogBoxes(shot, box))
        if (width < 0 || std::abs(found.width - width) <= 4)
            return found;
    return std::nullopt;
}

// The footer button's row of a box whose bottom the screen shows.
std::optional<Rect> FooterOf(const Screenshot& shot, const ContentImage& box, const DialogBox& dialog)
{
    const int cw = box.width / 3;
    const int ch = box.height / 3;
    const std::vector<Point> bottoms = FindPicturePart(shot, box, Rect(0, box.height - ch, cw, ch),
                                                       Rect(dialog.left, dialog.top + ch, 1, shot.height - dialog.top - 2 * ch));
    if (bottoms.empty())
        return std::nullopt;
    const int bottom = bottoms.front().y + ch;
    return Rect(dialog.left + BoxInset, bottom - BoxFooter - 40, dialog.width - 2 * BoxInset, 40);
}

// The pixels of the area near the colour.
int PixelsOfColour(const Screenshot& shot, const Rect& area, std::uint32_t colour)
{
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            count += ChannelsNear(shot.Pixel(x, y), colour, 30) ? 1 : 0;
    return count;
}

// One run of the program: waits for what the screen shows, keeping the
// screenshot of a step that did not pass.
class Session {
public:
    explicit Session(const std::string& name) : mGame(name), mName(name) {}

    ScreenDriver& Game() { return mGame; }
    const Screenshot& Shot() const { return mShot; }

    bool WaitFor(const std::function<bool()>& done, const std::string& step)
    {
        const bool passed = ScreenDriver::WaitUntil([&] {
            mShot = mGame.Capture();
            return mShot.Valid() && done();
        }, StepLimit);
        mGame.KeepOnFailure(mShot, mName + "-" + step, passed);
        EXPECT_TRUE(passed) << step << "\n" << mGame.LogText();
        return passed;
    }

    // A dialog of the width once it has come to rest at its top (two captures alike; -1: any width or
    // top), the pointer out of its way.
    std::optional<DialogBox> Settle(const ContentImage& box, int width, int top, const std::string& step)
    {
        mGame.MovePointer(790, 590);
        std::optional<DialogBox> last;
        std::optional<DialogBox> now;
        WaitFor([&] {
            last = now;
            now = DialogOfWidth(mShot, box, width);
            return now && last && now->top == last->top && now->left == last->left && now->width == last->width &&
                   (top < 0 || now->top == top);
        }, step);
        if (!now)
            for (const DialogBox& shown : FindChoiceDialogBoxes(mShot, box))
                ADD_FAILURE() << "a box at " << shown.left << ", " << shown.top << ", " << shown.width << " wide";
        return now;
    }

    // From the loading screen's "Play Now" to the main menu.
    bool ReachMainMenu()
    {
        const ContentImage playNow = ScreenDriver::LoadContentImage("images/load/load_playnow.png");
        const ContentImage purple = ScreenDriver::LoadContentImage("images/dialog/dlg_purplebutton.png");
        if (!playNow.Valid() || !purple.Valid() || !mGame.Start())
            return false;
        mGame.MovePointer(790, 590);
        if (!WaitFor([&] { return PlayNowShown(mShot, playNow); }, "loading"))
            return false;
        mGame.Click(LoadingScreen::PlayNowX + playNow.width / 2, LoadingScreen::PlayNowY + playNow.height / 4);
        mGame.MovePointer(790, 590);
        return WaitFor([&] { return MainMenuShown(mShot, purple); }, "menu");
    }

    // A left click on a mode's hot spot of the main menu.
    void ClickMode(int id, const std::string& picture)
    {
        const ContentImage spot = ScreenDriver::LoadContentImage(picture);
        const Point at = MainMenu::ButtonPosition(id);
        mGame.Click(at.x + spot.width / 2, at.y + spot.height / 4);
        mGame.MovePointer(790, 590);
    }

    void Quit()
    {
        ASSERT_TRUE(mGame.Close());
        EXPECT_EQ(mGame.WaitForExit(std::chrono::seconds(120)), 0) << mGame.LogText();
    }

private:
    ScreenDriver mGame;
    std::string mName;
    Screenshot mShot;
};

struct NavigationButton {
    const char* picture;
    Point at;
};

// The level screen's navigation buttons: the screen's picture shows their faces, and each
// button draws its own picture at its place while it is pointed at. The random button runs
// past the window's right edge, so only its visible part counts.
void PointAtNavigationButtons(Session& session)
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
        session.Game().MovePointer(button.at.x + visible / 2, button.at.y + half / 2);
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
    Session session("level-choice");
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
    const std::optional<DialogBox> tip = session.Settle(box, 400, -1, "stage-tip");
    ASSERT_TRUE(tip.has_value());
    EXPECT_EQ(tip->left, 200);
    EXPECT_NEAR(tip->top, 100, 3);
    const std::optional<Rect> ok = FooterOf(session.Shot(), box, *tip);
    ASSERT_TRUE(ok.has_value());
    const Point picture(tip->left + 82, tip->top + 72);
    EXPECT_GE(ScreenDriver::MatchImage(session.Shot(), instructions, Rect(0, 0, instructions.width, instructions.height),
                                       picture.x, picture.y),
              0.9);
    EXPECT_LE(picture.x + instructions.width + 8, tip->left + tip->width - BoxInset) << "inside the box";
    EXPECT_LE(picture.y + instructions.height + 8, ok->y) << "above the Ok row";
    game.KeepOnFailure(session.Shot(), "level-choice-stage-tip-picture");

    // "Ok" leads on to the character choice, 400 wide, with the chosen character's portrait in its panel.
    game.ClickCentre(*ok);
    game.MovePointer(790, 590);
    ASSERT_TRUE(session.WaitFor([&] {
        const std::optional<DialogBox> shown = DialogOfWidth(session.Shot(), box, 400);
        return !shown || shown->top != tip->top;
    }, "stage-tip-gone"));
    const std::optional<DialogBox> choice = session.Settle(box, 400, -1, "character-dialog");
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
