// The profiles and the board's HUD of BriskoVelmar on a virtual X display,
// driven as a player does, with the player files written beforehand by the
// game's own profile code. The greeting's link opens the roster ("WHO ARE
// YOU?"), whose buttons open the new player's certificate, the rename dialog
// (a taken name gives its note) and the delete question (the profile leaves
// the list file). On a board the menu and replay buttons are the skinned
// ones, and after a shot the replay button's cover opens and it blinks.
// Drawn in software, so that the screen holds the content's pixels exactly.
// Dialogs are found by the corners of their skinned box.

#include "framework/core/PathUtils.h"
#include "game/physics/Ball.h"
#include "game/players/PlayerInfo.h"
#include "game/players/ProfileMgr.h"
#include "game/screens/MainMenu.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/Programs.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/TimeScale.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Kova::Test {
namespace {

// The roster's place and width, which the application gives it.
constexpr int RosterLeft = 150;
constexpr int RosterWidth = 400;
// The new player's certificate beside the main menu.
constexpr int CertificateX = 30;
constexpr int CertificateY = 30;
// The certificate's own cancel button, from its corner.
constexpr int CertificateCancelX = 310;
constexpr int CertificateCancelY = 365;
constexpr int CertificateCancelWidth = 150;
// Roster buttons stand this far above one another.
constexpr int RosterButtonGap = 5;
// Out of every button's way.
constexpr int AsideX = 790;
constexpr int AsideY = 300;

void WriteProfiles(const std::string& folder, const std::vector<std::string>& names)
{
    ScopedDataFolder data(folder);
    ProfileMgr profiles;
    for (const std::string& name : names) {
        PlayerInfo* profile = profiles.AddProfile(name);
        ASSERT_NE(profile, nullptr) << name;
        ASSERT_TRUE(profile->Save()) << name;
    }
    ASSERT_TRUE(profiles.Save());
}

// The names in the profile list file, read by the game's own code.
std::vector<std::string> ProfileNames(const std::string& folder)
{
    ScopedDataFolder data(folder);
    ProfileMgr profiles;
    profiles.Load();
    std::vector<std::string> names;
    for (const auto& [key, profile] : profiles.GetProfiles())
        names.push_back(profile->GetName());
    return names;
}

struct ProfilePictures {
    ContentImage box = ScreenDriver::LoadContentImage("images/dialog/dlg_dialogbox.png");
    ContentImage button = ScreenDriver::LoadContentImage("images/dialog/dlg_button3.png");
    ContentImage certificate = ScreenDriver::LoadContentImage("images/mainmenu/mm_certificate.png");
    ContentImage solo = ScreenDriver::LoadContentImage("images/mainmenu/mm_solo.png");
    ContentImage menu = ScreenDriver::LoadContentImage("images/dialog/dlg_menu.png");
    ContentImage replay = ScreenDriver::LoadContentImage("images/dialog/dlg_instantreplay.png");
    ContentImage cover = ScreenDriver::LoadContentImage("images/interface/int_buttoncover.png");

    bool Valid() const
    {
        return box.Valid() && button.Valid() && certificate.Valid() &&
               solo.Valid() && menu.Valid() && replay.Valid() && cover.Valid();
    }
    // The standard buttons' cel height.
    int ButtonHeight() const { return button.height / 3; }
};

// One program run: its steps, and the boxes it looks for.
class ProfilesRun : public ScreenSteps {
public:
    ProfilesRun(ScreenDriver& game, const ProfilePictures& pictures, const std::string& name)
        : ScreenSteps(game, name), mGame(game), mPictures(pictures), mName(name)
    {
    }

    // A box that the predicate picks, once it has come to rest.
    std::optional<DialogBoxOnScreen> Settle(const std::function<bool(const DialogBoxOnScreen&)>& pick,
                                           const std::string& step)
    {
        return ScreenSteps::Settle(mPictures.box, pick, step);
    }

    bool AnyBox(const std::function<bool(const DialogBoxOnScreen&)>& pick) const
    {
        for (const DialogBoxOnScreen& found : FindDialogBoxes(shot, mPictures.box))
            if (pick(found))
                return true;
        return false;
    }

    // From the loading screen's "Play Now" to the main menu with the greeting's link.
    bool ReachTheMenu()
    {
        if (!ReachMainMenu(mGame, shot, mName))
            return false;
        mGame.MovePointer(AsideX, AsideY);
        return WaitFor([&] { return GreetingLinkPixels(shot) > 40; }, "greeting");
    }

private:
    ScreenDriver& mGame;
    const ProfilePictures& mPictures;
    std::string mName;
};

bool IsRoster(const DialogBoxOnScreen& box) { return box.left == RosterLeft && box.width == RosterWidth; }

Rect Above(const Rect& button, int rows)
{
    return Rect(button.x, button.y - rows * (button.height + RosterButtonGap), button.width, button.height);
}

void DriveTheRoster()
{
    ScreenDriver game("profiles");
    UseSoftwareDrawing();
    WriteGameSetting("CurUser", "Alpha");
    const std::string folder = game.UserDataFolder();
    SetAppDataFolder(folder);
    WriteProfiles(folder, {"Alpha", "bravo"});
    const ProfilePictures pictures;
    ASSERT_TRUE(pictures.Valid());
    const int buttonHeight = pictures.ButtonHeight();

    ASSERT_TRUE(game.Start());
    ProfilesRun run(game, pictures, "profiles");
    ASSERT_TRUE(run.ReachTheMenu());

    // A player who has not begun the adventure is welcomed on a wider first line, the link further right;
    // it opens "WHO ARE YOU?" at its place.
    const int linkLeft = GreetingLinkLeft(run.shot);
    EXPECT_GE(linkLeft, FirstGreetingLinkX);
    EXPECT_LE(linkLeft, FirstGreetingLinkX + 4);
    game.Click(FirstGreetingLinkX + 60, GreetingLinkY + 12);
    const std::optional<DialogBoxOnScreen> roster = run.Settle(IsRoster, "roster");
    ASSERT_TRUE(roster.has_value());
    const Rect ok = roster->StandardButton(0, buttonHeight);
    const Rect cancel = roster->StandardButton(1, buttonHeight);
    const Rect rename = Above(ok, 1);
    const Rect remove = Above(cancel, 1);
    const Rect create(ok.x, Above(ok, 2).y, cancel.x + cancel.width - ok.x, buttonHeight);

    // "Create New User": the new player's certificate beside the menu; its cancel sends it away.
    game.ClickCentre(create);
    game.MovePointer(AsideX, AsideY);
    const Rect certificateTop(0, 0, pictures.certificate.width, 150);
    const auto certificateShown = [&] {
        return ScreenDriver::MatchImage(run.shot, pictures.certificate, certificateTop, CertificateX, CertificateY) >=
               0.9;
    };
    ASSERT_TRUE(run.WaitFor(certificateShown, "certificate"));
    // Two captures alike: it has landed.
    ASSERT_TRUE(run.WaitFor(certificateShown, "certificate-landed"));
    game.ClickCentre(Rect(CertificateX + CertificateCancelX, CertificateY + CertificateCancelY,
                          CertificateCancelWidth, buttonHeight));
    game.MovePointer(AsideX, AsideY);
    ASSERT_TRUE(run.WaitFor([&] { return !certificateShown() && run.AnyBox(IsRoster); }, "certificate-gone"));

    // "Rename" of the current profile to a name another profile has: the conflict note over the rename dialog.
    game.ClickCentre(rename);
    const auto isRename = [](const DialogBoxOnScreen& box) { return !IsRoster(box) && box.width < 350; };
    const std::optional<DialogBoxOnScreen> renameBox = run.Settle(isRename, "rename");
    ASSERT_TRUE(renameBox.has_value());
    EXPECT_EQ(renameBox->left + renameBox->width / 2, RosterLeft + RosterWidth / 2) << "centred over the roster";
    // The old name stands selected in the field: typing replaces it.
    for (const char* key : {"b", "r", "a", "v", "o", "Return"})
        ASSERT_TRUE(game.PressKeys({key}));
    const auto isNote = [](const DialogBoxOnScreen& box) { return box.width == 350; };
    const std::optional<DialogBoxOnScreen> note = run.Settle(isNote, "rename-conflict");
    ASSERT_TRUE(note.has_value());
    game.ClickCentre(note->StandardButton(-1, buttonHeight));
    game.MovePointer(AsideX, AsideY);
    ASSERT_TRUE(run.WaitFor([&] { return !run.AnyBox(isNote) && run.AnyBox(isRename); }, "rename-conflict-gone"));
    EXPECT_EQ(ProfileNames(folder), (std::vector<std::string>{"Alpha", "bravo"})) << "nothing was renamed";
    game.ClickCentre(renameBox->StandardButton(1, buttonHeight));
    game.MovePointer(AsideX, AsideY);
    ASSERT_TRUE(run.WaitFor([&] { return !run.AnyBox(isRename) && run.AnyBox(IsRoster); }, "rename-gone"));

    // "Delete" of the selected (current) profile asks first; "Delete" removes it from the list file.
    game.ClickCentre(remove);
    const std::optional<DialogBoxOnScreen> question = run.Settle(isNote, "delete-question");
    ASSERT_TRUE(question.has_value());
    EXPECT_EQ(question->left, RosterLeft + (RosterWidth - 350) / 2) << "centred over the roster";
    EXPECT_EQ(ProfileNames(folder), (std::vector<std::string>{"Alpha", "bravo"})) << "not before the answer";
    game.ClickCentre(question->StandardButton(0, buttonHeight));
    game.MovePointer(AsideX, AsideY);
    ASSERT_TRUE(run.WaitFor([&] { return !run.AnyBox(isNote) && run.AnyBox(IsRoster); }, "delete-gone"));
    EXPECT_TRUE(ScreenDriver::WaitUntil([&] { return ProfileNames(folder) == std::vector<std::string>{"bravo"}; },
                                        std::chrono::seconds(60)));

    ASSERT_TRUE(game.Close());
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(120)), 0) << game.LogText();
    EXPECT_EQ(ProfileNames(folder), std::vector<std::string>{"bravo"});
}

// The HUD buttons' places on the board, and the replay button's cover.
constexpr int MenuButtonX = 12;
constexpr int ReplayButtonX = 736;
constexpr int HudButtonY = 540;
constexpr int CoverX = 735;
constexpr int CoverY = 538;
// The launcher's aim: straight down into the pegs.
constexpr int AimX = 400;
constexpr int AimY = 300;

// The share of a HUD button's lit (pointed at) cel, its upper one, that the screen shows at the place.
double HudButtonLit(const Screenshot& shot, const ContentImage& button, int x)
{
    return ScreenDriver::MatchImage(shot, button, Rect(0, 0, button.width, button.height / 2), x, HudButtonY);
}

double CoverShown(const Screenshot& shot, const ContentImage& cover)
{
    return ScreenDriver::MatchImage(shot, cover, Rect(0, 0, cover.width, cover.height), CoverX, CoverY);
}

void DriveTheBoardsHud()
{
    ScreenDriver game("hud");
    UseSoftwareDrawing();
    WriteGameSetting("CurUser", "Alpha");
    const std::string folder = game.UserDataFolder();
    SetAppDataFolder(folder);
    WriteProfiles(folder, {"Alpha"});
    const std::vector<RefPtr<Ball>> pegs = LevelPegs(game.ContentFolder(), 0, 0);
    ASSERT_GT(pegs.size(), 10u);
    const ContentImage strip = ScreenDriver::LoadContentImage("images/game/ballpeg.png");
    const ProfilePictures pictures;
    ASSERT_TRUE(pictures.Valid() && strip.Valid());

    ASSERT_TRUE(game.Start());
    ProfilesRun run(game, pictures, "hud");
    ASSERT_TRUE(run.ReachTheMenu());

    // A right click on Quick Play starts a level, through its stage tip and the character choice.
    const Point quickPlay = MainMenu::ButtonPosition(MainMenu::QuickPlayId);
    game.Click(quickPlay.x + pictures.solo.width / 2, quickPlay.y + pictures.solo.height / 4, 3);
    const bool choice = PlayThroughStageTipAndCharacterChoice(game, run.shot, std::chrono::seconds(180));
    game.KeepOnFailure(run.shot, "hud-character-choice", choice);
    ASSERT_TRUE(choice) << game.LogText();
    game.MovePointer(AimX, AimY);

    // The board with the replay button under its closed cover; the menu button shows its skinned lit face
    // while pointed at (the pointer at its corner, clear of the face).
    ASSERT_TRUE(run.WaitFor([&] { return PegsDrawn(run.shot, strip, pegs) >= 0.9; }, "board"));
    ASSERT_TRUE(run.WaitFor([&] { return CoverShown(run.shot, pictures.cover) >= 0.9; }, "cover-closed"));
    game.MovePointer(MenuButtonX + pictures.menu.width - 3, HudButtonY + pictures.menu.height / 2 - 3);
    double menuLit = 0.0;
    EXPECT_TRUE(run.WaitFor([&] {
        menuLit = HudButtonLit(run.shot, pictures.menu, MenuButtonX);
        return menuLit >= 0.85;
    }, "menu-lit")) << menuLit;
    game.MovePointer(AimX, AimY);

    // A shot: once the ball is gone the cover opens and the replay button blinks, its lit cel and then the
    // unlit one (nothing over the interface's own picture of the button, which matches the lit cel only in
    // part). The blink is short: one that came between two captures is looked for again after the next shot.
    bool opened = false;
    bool lit = false;
    bool unlitAfter = false;
    double lowest = 1.0;
    double highest = 0.0;
    using Clock = std::chrono::steady_clock;
    // Only the cover and the button are captured, so that the looks come quickly even on a slow build.
    const Rect hudCorner(std::min(CoverX, ReplayButtonX), std::min(CoverY, HudButtonY),
                         std::max(pictures.cover.width, pictures.replay.width) + 2,
                         std::max(pictures.cover.height, pictures.replay.height / 2) + 4);
    for (int shot = 0; shot < 6 && !unlitAfter; ++shot) {
        game.Click(AimX, AimY);
        auto clicked = Clock::now();
        const auto deadline = clicked + Scaled(std::chrono::seconds(120));
        bool closedSeen = false;
        std::optional<Clock::time_point> openSince;
        lit = false;
        while (!unlitAfter && Clock::now() < deadline) {
            run.shot = game.Capture(hudCorner);
            if (!run.shot.Valid())
                continue;
            const double cover = CoverShown(run.shot, pictures.cover);
            const double face = HudButtonLit(run.shot, pictures.replay, ReplayButtonX);
            closedSeen = closedSeen || cover >= 0.9;
            if (cover < 0.5 && closedSeen) {
                opened = true;
                if (!openSince)
                    openSince = Clock::now();
            }
            lowest = std::min(lowest, face);
            highest = std::max(highest, face);
            if (face >= 0.85)
                lit = true;
            if (lit && face < 0.7 && cover < 0.5)
                unlitAfter = true;
            // A click before the board takes aim is lost: while the first shot has not ended, aim again.
            if (!opened && Clock::now() - clicked > std::chrono::seconds(30)) {
                game.Click(AimX, AimY);
                clicked = Clock::now();
            }
            if (openSince && !lit && Clock::now() - *openSince > Scaled(std::chrono::seconds(15)))
                break;
        }
        std::printf("shot %d: %.1f s after the start\n", shot + 1, game.SecondsSinceStart());
    }
    game.KeepOnFailure(run.shot, "hud-replay-blink", opened && unlitAfter);
    EXPECT_TRUE(opened) << "the cover opened";
    EXPECT_TRUE(unlitAfter) << "lit, then unlit; the face matched " << lowest << " to " << highest << "\n"
                            << game.LogText();

    ASSERT_TRUE(game.Close());
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(120)), 0) << game.LogText();
}

TEST(ProfilesOnScreen, TheGreetingsLinkOpensTheRosterWhoseButtonsCreateRenameAndDelete)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(1200);
    RunUnderXvfb(DriveTheRoster, options);
}

// A suite of its own, so that it runs beside the roster's.
TEST(BoardHudOnScreen, TheBoardsHudButtonsAreSkinnedAndTheReplayButtonBlinksAfterAShot)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(1200);
    RunUnderXvfb(DriveTheBoardsHud, options);
}

} // namespace
} // namespace Kova::Test
