// Instant replays, replay files and the level-pack browser of BriskoVelmar on
// a virtual X display, driven with the pointer and the keys as a player does.
// After a shot the HUD's replay button brings the replay panel in at the
// board's right edge, bottom-aligned, and the shot plays again; "Save" opens
// the replay browser, which writes the file into the user's data folder;
// "Done" gives the live game back, which takes the next shot. From the menu,
// "Replays" shows its tip and then the browser, whose "Play" plays a file
// with the panel, and the panel's "Done" leads back to the browser; a
// damaged snapshot gives its note. "L" on the menu opens the level-pack
// browser, where a level of a newer game gives the load error. A replay given
// on the command line plays in the panel's viewing form, whose "Done" leads
// to the browser and its "Main Menu". Drawn in software, so that the screen
// holds the content's pixels exactly; the dialogs are told apart by their
// widths and their button rows.

#include "framework/core/PathUtils.h"
#include "game/physics/Ball.h"
#include "game/screens/LevelScreen.h"
#include "game/screens/MainMenu.h"
#include "tests/game/app/AppScreensSupport.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/Programs.h"
#include "tests/support/ReplayFiles.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace Kova::Test {
// A named namespace: the file is compiled in one batch with the other tests of its folder.
namespace ReplaysOnScreen {

constexpr std::chrono::seconds StepLimit(240);

// The panel: 72 wide at 726, its top picture, then a segment per text button ("Next", "Prev", "Save", "Done"
// as shown), each button 28 below the one above from 83 down.
constexpr int PanelX = 726;
constexpr int PanelTopHeight = 85;
constexpr int PanelStep = 28;
constexpr int PanelFirstButtonY = 83;
constexpr int PanelButtonX = PanelX + 10;
constexpr int PanelButtonWidth = 52;
// With "Save" and "Done", or "Done" alone.
constexpr int PanelWithSave = PanelTopHeight - 2 + 2 * PanelStep;
constexpr int PanelDoneOnly = PanelTopHeight - 2 + PanelStep;

// The HUD's instant-replay button and the cover over it while it is disabled.
constexpr int HudReplayX = 736;
constexpr int HudReplayY = 540;
constexpr int CoverX = 735;
constexpr int CoverY = 538;

// The pointer rests here while the screen is compared: on the side panel, on no button.
constexpr int RestX = 30;
constexpr int RestY = 300;

constexpr int ButtonHeight = DialogBoxOnScreen::ButtonHeight;
// The notes (350 wide, or wider for a long header): a box of any width but the browsers' 400.
constexpr int NotABrowser = -400;

using Bytes = std::vector<std::uint8_t>;

class Pictures {
public:
    Pictures()
    {
        EXPECT_TRUE(box.Valid() && button.Valid() && top.Valid() && segment.Valid() && cover.Valid() &&
                    strip.Valid() && solo.Valid() && frame.Valid() && play.Valid() && brown.Valid());
    }

    const ContentImage box = ScreenDriver::LoadContentImage("images/dialog/dlg_dialogbox.png");
    const ContentImage button = ScreenDriver::LoadContentImage("images/dialog/dlg_button3.png");
    const ContentImage top = ScreenDriver::LoadContentImage("images/dialog/dlg_replaytop.png");
    const ContentImage segment = ScreenDriver::LoadContentImage("images/dialog/dlg_replaysegment.png");
    const ContentImage cover = ScreenDriver::LoadContentImage("images/interface/int_buttoncover.png");
    const ContentImage strip = ScreenDriver::LoadContentImage("images/game/ballpeg.png");
    const ContentImage solo = ScreenDriver::LoadContentImage("images/mainmenu/mm_solo.png");
    const ContentImage frame = ScreenDriver::LoadContentImage("images/levelselect/ls_levelscreen.png");
    const ContentImage play = ScreenDriver::LoadContentImage("images/dialog/dlg_playbutton1.png");
    const ContentImage brown = ScreenDriver::LoadContentImage("images/dialog/dlg_brownbutton1.png");
};

// The panel at the board's right edge with its bottom on the window's, this high: its top picture where
// the height puts it (the segments below are mostly covered by their buttons).
bool PanelShown(const Screenshot& shot, const Pictures& pictures, int height)
{
    const ContentImage& top = pictures.top;
    return ScreenDriver::MatchImage(shot, top, Rect(0, 0, top.width, top.height), PanelX,
                                    ScreenDriver::ClientHeight - height, 24, 0) >= 0.9;
}

// The rules' note at the end of an instant replay: its "Done Button" in pink.
bool ReplayFinishedNoteShown(const Screenshot& shot)
{
    int pink = 0;
    for (int y = 180; y < 220; ++y)
        for (int x = 150; x < 650; ++x)
            pink += ColoursNear(shot.Pixel(x, y), 0xFF44FF, 30) ? 1 : 0;
    return pink > 50;
}

// A panel button's middle, the panel `height` high: 0 its first text button.
Point PanelButton(int height, int index)
{
    const int y = ScreenDriver::ClientHeight - height + PanelFirstButtonY + index * PanelStep;
    return Point(PanelButtonX + PanelButtonWidth / 2, y + (PanelStep - 2) / 2);
}

// Whether the cover hides the HUD's replay button (while it is disabled).
bool CoverClosed(const Screenshot& shot, const Pictures& pictures)
{
    return ScreenDriver::MatchImage(shot, pictures.cover, Rect(0, 0, pictures.cover.width, pictures.cover.height),
                                    CoverX, CoverY) >= 0.9;
}

// Whether the cover has opened (while the button is enabled): the panel's art below it looks
// somewhat like the cover, but far from all of it.
bool CoverOpen(const Screenshot& shot, const Pictures& pictures)
{
    return ScreenDriver::MatchImage(shot, pictures.cover, Rect(0, 0, pictures.cover.width, pictures.cover.height),
                                    CoverX, CoverY) < 0.6;
}

// A browser's buttons as its layout stacks them: the first standard button across the bottom row; above it
// "Open Folder" and the second standard button side by side, half the row each; in the replay browser
// "Rename" and "Delete" above those; the name field above the top row, 65 in from its left.
struct BrowserRows {
    static constexpr int Half = (400 - 2 * DialogBoxInset - 8) / 2;

    Rect first;
    Rect openFolder;
    Rect second;
    Rect rename;
    Rect remove;
    Point field;

    BrowserRows(int left, int bottomRowY, bool replays)
    {
        const int x = left + DialogBoxInset;
        first = Rect(x, bottomRowY, 2 * Half, ButtonHeight);
        openFolder = Rect(x, bottomRowY - ButtonHeight, Half, ButtonHeight);
        second = Rect(x + Half, openFolder.y, Half, ButtonHeight);
        rename = Rect(x, openFolder.y - ButtonHeight, Half, ButtonHeight);
        remove = Rect(second.x, rename.y, Half, ButtonHeight);
        const Rect& topLeft = replays ? rename : openFolder;
        field = Point(topLeft.x + 65 + 40, topLeft.y - 10 - 12);
    }

    static bool Drawn(const Screenshot& shot, const ContentImage& button, const Rect& r)
    {
        return DialogButtonAt(shot, button, r.x, r.y, r.width);
    }

    // The 400-wide browser whose rows are drawn as its kind lays them out; none while there is none.
    static std::optional<BrowserRows> Find(const Screenshot& shot, const Pictures& pictures, bool replays)
    {
        const std::optional<DialogBoxTop> box = DialogOfWidth(shot, pictures.box, 400);
        if (!box)
            return std::nullopt;
        // From the bottom up: two rows side by side also look like one row across.
        for (int y = ScreenDriver::ClientHeight - ButtonHeight; y >= box->top + 3 * ButtonHeight; --y) {
            const BrowserRows rows(box->left, y, replays);
            if (!Drawn(shot, pictures.button, rows.first) || !Drawn(shot, pictures.button, rows.openFolder) ||
                !Drawn(shot, pictures.button, rows.second))
                continue;
            const bool third =
                Drawn(shot, pictures.button, rows.rename) && Drawn(shot, pictures.button, rows.remove);
            return third == replays ? std::optional<BrowserRows>(rows) : std::nullopt;
        }
        return std::nullopt;
    }
};

// The settled box of the width, found by its bottom corners; none when it did not come to rest.
std::optional<DialogBoxOnScreen> SettledBox(ScreenSteps& steps, const Pictures& pictures, int width,
                                            const std::string& step)
{
    return steps.Settle(pictures.box, width, step);
}

// The browser of the kind at rest, its rows drawn; none (and a failure) when it did not show.
std::optional<BrowserRows> SettledBrowser(ScreenSteps& steps, const Pictures& pictures, bool replays,
                                          const std::string& step)
{
    std::optional<BrowserRows> now;
    AtRest rest(steps.Game());
    const bool shown = steps.WaitFor([&] {
        now = BrowserRows::Find(steps.shot, pictures, replays);
        return rest.Still(now ? std::optional<std::array<int, 3>>({now->first.x, now->first.y, now->first.width})
                               : std::nullopt);
    }, step);
    EXPECT_TRUE(shown) << step;
    return shown ? now : std::nullopt;
}

// The panel of that height at its place over a board that shows its pegs; its "Done" (the text button at
// `done`) then leads to the replay browser, which answers.
std::optional<BrowserRows> DoneToBrowser(ScreenSteps& steps, ScreenDriver& game, const Pictures& pictures,
                                         const std::vector<RefPtr<Ball>>& pegs, int height, int done,
                                         const std::string& step)
{
    const bool shown = steps.WaitFor([&] {
        return PanelShown(steps.shot, pictures, height) && PegsDrawn(steps.shot, pictures.strip, pegs) >= 0.75;
    }, step + "-panel");
    EXPECT_TRUE(shown) << step;
    if (!shown)
        return std::nullopt;
    const Point button = PanelButton(height, done);
    game.Click(button.x, button.y);
    game.MovePointer(RestX, 590);
    return SettledBrowser(steps, pictures, true, step + "-browser");
}

// Types the name into the browser's field (after the click that gives it the focus, which it swallows) and Enter.
void EnterName(ScreenDriver& game, const BrowserRows& rows, const std::string& name)
{
    game.Click(rows.field.x, rows.field.y);
    std::vector<std::string> keys = {"BackSpace"};
    for (const char c : name)
        keys.emplace_back(1, c);
    keys.emplace_back("Return");
    for (const std::string& key : keys)
        ASSERT_TRUE(game.PressKeys({key}));
    game.MovePointer(RestX, 590);
}

// ---- A live shot, its instant replay, saving it, and back to the game ----------------------------------

void ReplayASavedShotFromTheHud()
{
    ScreenDriver game("replay-hud");
    ScreenSteps steps(game, "replay-hud", StepLimit);
    const Pictures pictures;
    UseSoftwareDrawing();
    SetAppDataFolder(game.UserDataFolder());
    WriteProfile("Alpha", 1, 0);
    const std::vector<RefPtr<Ball>> pegs = LevelPegs(game.ContentFolder(), 0, 0);
    const std::vector<Point> aims = AimPoints(pegs);
    ASSERT_GT(pegs.size(), 10u);
    ASSERT_FALSE(aims.empty());

    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(ReachMainMenu(game, steps.shot, "replay-hud"));
    // Quick Play, the first slot, its stage tip and the character choice.
    const Point quickPlay = MainMenu::ButtonPosition(MainMenu::QuickPlayId);
    game.Click(quickPlay.x + pictures.solo.width / 2, quickPlay.y + pictures.solo.height / 4);
    game.MovePointer(RestX, 590);
    ASSERT_TRUE(steps.WaitFor([&] { return LevelScreenShown(steps.shot, pictures.frame); }, "level-screen"));
    const Rect playNow(200 + 217, 60 + 520 - 61, pictures.play.width, pictures.play.height / 2);
    ASSERT_TRUE(steps.WaitFor([&] {
        if (ButtonShown(steps.shot, pictures.play, playNow, false) || ButtonShown(steps.shot, pictures.play, playNow, true))
            return true;
        if (LevelScreenShown(steps.shot, pictures.frame))
            game.ClickCentre(LevelSlots::SlotRect(0));
        else
            ClickStageTipOk(game, steps.shot);
        return false;
    }, "character-choice"));
    game.ClickCentre(playNow);
    game.MovePointer(RestX, RestY);
    double before = 0.0;
    ASSERT_TRUE(steps.WaitFor([&] {
        before = PegsDrawn(steps.shot, pictures.strip, pegs);
        return before >= 0.9 && CoverClosed(steps.shot, pictures);
    }, "board"));

    // Shots (clicks while the board does not take them yet change nothing) until one has cleared pegs: the
    // replay button's cover opens once a shot is over.
    double after = before;
    std::size_t next = 0;
    const auto shoot = [&] {
        const Point aim = aims[next++ % aims.size()];
        game.MovePointer(aim.x, aim.y);
        game.Click(aim.x, aim.y);
        game.MovePointer(RestX, RestY);
        return false;
    };
    ASSERT_TRUE(steps.WaitFor([&] {
        if (CoverOpen(steps.shot, pictures)) {
            after = PegsDrawn(steps.shot, pictures.strip, pegs);
            if (after < before - 0.01)
                return true;
        }
        return shoot();
    }, "shot-over"));

    // The HUD's replay button: the panel comes in at the right edge, bottom-aligned, and the shot plays
    // again until the rules' note says it is over.
    game.Click(HudReplayX + 30, HudReplayY + 20);
    game.MovePointer(RestX, RestY);
    ASSERT_TRUE(steps.WaitFor([&] { return PanelShown(steps.shot, pictures, PanelWithSave); }, "panel"));
    ASSERT_TRUE(steps.WaitFor([&] { return ReplayFinishedNoteShown(steps.shot); }, "replayed"));

    // "Save" opens the browser in save mode over the board, 60 down; its first button saves "Replay1".
    const Point save = PanelButton(PanelWithSave, 0);
    game.Click(save.x, save.y);
    const std::optional<BrowserRows> browser = SettledBrowser(steps, pictures, true, "save-browser");
    ASSERT_TRUE(browser.has_value());
    const std::optional<DialogBoxTop> top = DialogOfWidth(steps.shot, pictures.box, 400);
    ASSERT_TRUE(top.has_value());
    EXPECT_NEAR(top->top, 60, 3);
    game.ClickCentre(browser->first);
    game.MovePointer(RestX, RestY);
    const std::filesystem::path saved = game.UserDataFolder() + "userdata/replays/Replay1.vodr";
    ASSERT_TRUE(steps.WaitFor([&] {
        return std::filesystem::exists(saved) && !DialogOfWidth(steps.shot, pictures.box, 400);
    }, "saved"));
    EXPECT_GT(std::filesystem::file_size(saved), 100u);

    // "Done": the panel goes, the live game is back (the pegs the shot cleared stay cleared) and takes the
    // next shot. One peg of slack: at the shot's end a score text may still have covered one.
    const Point done = PanelButton(PanelWithSave, 1);
    game.Click(done.x, done.y);
    game.MovePointer(RestX, RestY);
    const double onePeg = 1.0 / static_cast<double>(pegs.size());
    double again = 0.0;
    ASSERT_TRUE(steps.WaitFor([&] {
        again = PegsDrawn(steps.shot, pictures.strip, pegs);
        return !PanelShown(steps.shot, pictures, PanelWithSave) && again < after + 1.5 * onePeg &&
               again < before - 0.5 * onePeg && !CoverClosed(steps.shot, pictures);
    }, "live-again")) << "pegs before the shot " << before << ", after it " << after << ", now " << again;
    EXPECT_TRUE(steps.WaitFor([&] { return CoverClosed(steps.shot, pictures) || shoot(); }, "next-shot"));

    ASSERT_TRUE(game.Close());
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(120)), 0) << game.LogText();
}

TEST(ReplaysOnScreen, TheHudsReplayButtonReplaysTheShotSavesItAndGivesTheGameBack)
{
    PlayWholeGameUnderXvfb(ReplayASavedShotFromTheHud, "level with a replayed shot", std::chrono::seconds(1200));
}

// ---- Replay files from the menu and the command line, and the level-pack browser ---------------------------

// A replay of the first level, captured by the game's own board; and one whose snapshot does not read.
bool WriteReplays(const std::string& folder)
{
    const ScopedEnv offscreen("SDL_VIDEODRIVER", "offscreen");
    Bytes good;
    {
        LoadedApp loaded;
        loaded.app->ShowMainMenu();
        loaded.Steps(25);
        loaded.app->StartLevelInMode(GameModeQuickPlay, 0, 0);
        if (loaded.app->GetBoard() == nullptr)
            return false;
        good = ReplayFileOfBoard(*loaded.app->GetBoard());
    }
    // Framed as a file should be, but its one snapshot holds a version alone.
    const Bytes damaged = {82, 0, 0, 0, 5, 0, 0, 0, 1, 0, 4, 0, 0, 0, 82, 0, 0, 0};
    return WriteReplayFile(folder + "/Shot.vodr", good) && WriteReplayFile(folder + "/Broken.vodr", damaged);
}

void BrowseReplaysAndLevelPacks()
{
    TempFolder made("kova-replay-files");
    ASSERT_TRUE(WriteReplays(made.Path().string()));
    ScreenDriver game("replay-files");
    ScreenSteps steps(game, "replay-files", StepLimit);
    const Pictures pictures;
    UseSoftwareDrawing();
    SetAppDataFolder(game.UserDataFolder());
    WriteProfile("Alpha", 1, 0);
    const std::string replays = game.UserDataFolder() + "userdata/replays";
    std::filesystem::create_directories(replays);
    for (const char* name : {"Shot.vodr", "Broken.vodr"})
        std::filesystem::copy_file(made.Path() / name, std::filesystem::path(replays) / name);
    // A level of a newer game in the player's level-pack folder.
    std::filesystem::create_directories(game.UserDataFolder() + "levelpacks");
    std::ofstream(game.UserDataFolder() + "levelpacks/newer.dat", std::ios::binary).write("\x53\0\0\0", 4);
    const std::vector<RefPtr<Ball>> pegs = LevelPegs(game.ContentFolder(), 0, 0);

    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(ReachMainMenu(game, steps.shot, "replay-files"));

    // "Replays": the tip first (one footer button), then the browser in show mode.
    const Point replaysButton = MainMenu::ButtonPosition(MainMenu::ReplaysId);
    game.Click(replaysButton.x + pictures.brown.width / 2, replaysButton.y + pictures.brown.height / 6);
    const std::optional<DialogBoxOnScreen> tip = SettledBox(steps, pictures, NotABrowser, "tip");
    ASSERT_TRUE(tip.has_value());
    game.ClickCentre(tip->StandardButton(-1));
    std::optional<BrowserRows> browser = SettledBrowser(steps, pictures, true, "show-browser");
    ASSERT_TRUE(browser.has_value());

    // "Play" of the file: the board with the panel in its viewing form ("Done" alone: a file from the browser).
    EnterName(game, *browser, "shot");
    browser = DoneToBrowser(steps, game, pictures, pegs, PanelDoneOnly, 0, "played");
    ASSERT_TRUE(browser.has_value());

    // A damaged snapshot: its note, then the browser once more.
    EnterName(game, *browser, "broken");
    const std::optional<DialogBoxOnScreen> note = SettledBox(steps, pictures, NotABrowser, "replay-load-error");
    ASSERT_TRUE(note.has_value());
    game.ClickCentre(note->StandardButton(-1));
    browser = SettledBrowser(steps, pictures, true, "browser-after-error");
    ASSERT_TRUE(browser.has_value());

    // Its second button ("Main Menu" over a file's board) leads back to the menu.
    game.ClickCentre(browser->second);
    game.MovePointer(RestX, 590);
    const ContentImage quit = ScreenDriver::LoadContentImage("images/dialog/dlg_purplebutton.png");
    ASSERT_TRUE(steps.WaitFor([&] {
        return MainMenuShown(steps.shot, quit) && !FindDialogBoxOfWidth(steps.shot, pictures.box, 400);
    }, "menu"));

    // "L" opens the level-pack browser (no rename row); the newer game's level gives the load error.
    ASSERT_TRUE(game.PressKeys({"l"}));
    browser = SettledBrowser(steps, pictures, false, "level-browser");
    ASSERT_TRUE(browser.has_value());
    EnterName(game, *browser, "newer");
    const std::optional<DialogBoxOnScreen> loadError = SettledBox(steps, pictures, NotABrowser, "load-error");
    EXPECT_TRUE(loadError.has_value());
    ASSERT_TRUE(game.Close());
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(120)), 0) << game.LogText();

    // A replay on the command line plays in the panel's viewing form ("Save" too: it came from outside);
    // "Done" leads to the browser, and its "Main Menu" to the menu.
    ASSERT_TRUE(game.Start({"-replay=" + replays + "/Shot.vodr"}));
    game.MovePointer(RestX, 590);
    browser = DoneToBrowser(steps, game, pictures, pegs, PanelWithSave, 1, "command-line");
    ASSERT_TRUE(browser.has_value());
    game.ClickCentre(browser->second);
    game.MovePointer(RestX, 590);
    EXPECT_TRUE(steps.WaitFor([&] { return MainMenuShown(steps.shot, quit); }, "command-line-menu"));
    ASSERT_TRUE(game.Close());
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(120)), 0) << game.LogText();
}

TEST(ReplaysOnScreen, ReplayFilesFromTheMenuAndTheCommandLineAndTheLevelPackBrowser)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(1500);
    RunUnderXvfb(BrowseReplaysAndLevelPacks, options);
}

} // namespace ReplaysOnScreen
} // namespace Kova::Test
