// The first profile on a virtual X display, as a new player meets it: "Play
// Now" opens the certificate; OK without a name asks for one; a typed name
// and Enter bring the stamp down and the adventure starts by itself with its
// intro: the lounge through the intro's framed window, where the first click
// calls in "Continue", which leads on to the story. The next start goes from
// "Play Now" straight to the main menu. Drawn in software, so that the screen
// holds the content's pixels exactly.

#include "game/app/NewUserDialog.h"
#include "game/players/PlayerInfo.h"
#include "game/players/ProfileMgr.h"
#include "game/screens/IntroScreen.h"
#include "game/screens/LoadingScreen.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/Programs.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <iostream>

#include <algorithm>
#include <optional>
#include <string>

namespace Kova::Test {
namespace {

constexpr int WindowWidth = ScreenDriver::ClientWidth;
constexpr int WindowHeight = ScreenDriver::ClientHeight;

struct Pictures {
    ContentImage playNow = ScreenDriver::LoadContentImage("images/load/load_playnow.png");
    ContentImage certificate = ScreenDriver::LoadContentImage("images/mainmenu/mm_certificate.png");
    ContentImage ok = ScreenDriver::LoadContentImage("images/mainmenu/mm_certificateok.png");
    ContentImage stamp = ScreenDriver::LoadContentImage("images/mainmenu/mm_approvedstamp.png");
    ContentImage box = ScreenDriver::LoadContentImage("images/dialog/dlg_dialogbox.png");
    ContentImage button = ScreenDriver::LoadContentImage("images/dialog/dlg_button3.png");
    ContentImage lounge = ScreenDriver::LoadContentImage("images/mainmenu/mm_background.png");
    ContentImage selector = ScreenDriver::LoadContentImage("images/dialog/dlg_selectorframe.png");
    ContentImage plate = ScreenDriver::LoadContentImage("images/dialog/dlg_playwidget1.png");
    ContentImage play = ScreenDriver::LoadContentImage("images/dialog/dlg_playbutton1.png");
    ContentImage purple = ScreenDriver::LoadContentImage("images/dialog/dlg_purplebutton.png");

    bool Valid() const
    {
        return playNow.Valid() && certificate.Valid() && ok.Valid() && stamp.Valid() && box.Valid() &&
               button.Valid() && lounge.Valid() && selector.Valid() && plate.Valid() && play.Valid() &&
               purple.Valid();
    }
};

bool WaitForPlayNow(ScreenDriver& game, const Pictures& pictures, const std::string& name)
{
    Screenshot shot;
    const bool shown = ScreenDriver::WaitUntil([&] {
        shot = game.Capture();
        return shot.Valid() && PlayNowShown(shot, pictures.playNow);
    }, std::chrono::seconds(240));
    game.KeepOnFailure(shot, name, shown);
    return shown;
}

void ClickPlayNow(ScreenDriver& game, const Pictures& pictures)
{
    game.Click(LoadingScreen::PlayNowX + pictures.playNow.width / 2,
               LoadingScreen::PlayNowY + pictures.playNow.height / 4);
}

// The lounge's room behind the menu (and the screens drawn on its background):
// the fireplace's chimney breast between the mantel and the fire, which no
// bubble, sign or picture of the room covers.
bool LoungeShown(const Screenshot& shot, const ContentImage& lounge)
{
    return ScreenDriver::MatchImage(shot, lounge, Rect(420, 250, 170, 60), 420, 250) >= 0.9;
}

// The intro: the dialog box's corner cells at the corners of the screen (its top row 5 higher), the
// selector frame's corner around the window, and the room's floor through the window, 120 right and
// 30 down of where the menu shows it.
bool IntroShown(const Screenshot& shot, const Pictures& pictures)
{
    const int cw = pictures.box.width / 3;
    const int ch = pictures.box.height / 3;
    const Rect view = IntroScreen::ViewRect(ch);
    const bool frame =
        ScreenDriver::MatchImage(shot, pictures.box, Rect(0, 5, cw, ch - 5), 0, 0, 24, 0) >= 0.9 &&
        ScreenDriver::MatchImage(shot, pictures.box, Rect(2 * cw, 2 * ch, cw, ch), 800 - cw, 600 - ch, 24, 0) >= 0.9;
    const Rect selectorCorner(0, 0, pictures.selector.width / 3, pictures.selector.height / 3);
    const bool selector = ScreenDriver::MatchImage(shot, pictures.selector, selectorCorner, cw + 32, view.y - 8,
                                                   24, 0) >= 0.9;
    const Rect floor(20, 470, 80, 40);
    const bool room = ScreenDriver::MatchImage(shot, pictures.lounge, floor, floor.x + IntroScreen::LoungeOffsetX,
                                               floor.y + IntroScreen::LoungeOffsetY, 24, 0) >= 0.9;
    return frame && selector && room;
}

// "Continue" at rest with its plate under it.
bool ContinueAtRest(const Screenshot& shot, const Pictures& pictures)
{
    const Point rest = IntroScreen::ContinueRest(pictures.play.width);
    const Rect plateTop(0, 0, pictures.plate.width, 16);
    return ScreenDriver::MatchImage(shot, pictures.plate, plateTop, rest.x - 32, rest.y - 20, 24, 0) >= 0.9;
}

// From the intro's first moments: a click anywhere calls "Continue" in, which skips the first line and
// then leaves for the story. The program runs in short turns, so that the intro's own time (4 seconds
// for the first line, 5 for the second) cannot run out between two looks.
void ContinueIntoTheStory(ScreenDriver& game, const Pictures& pictures)
{
    Screenshot shot;
    game.Click(400, 300);
    game.MovePointer(790, 590);
    bool shown = game.WaitUntilInTurns([&] {
        shot = game.Capture();
        return ContinueAtRest(shot, pictures) && IntroShown(shot, pictures);
    }, std::chrono::seconds(60));
    game.KeepOnFailure(shot, "certificate-intro-continue", shown);
    ASSERT_TRUE(shown) << game.LogText();
    const Point rest = IntroScreen::ContinueRest(pictures.play.width);
    const Point centre{rest.x + pictures.play.width / 2, rest.y + pictures.play.height / 4};
    // The first line gives way to the second; the intro stays.
    game.Click(centre.x, centre.y);
    game.MovePointer(790, 590);
    shown = game.WaitUntilInTurns([&] {
        shot = game.Capture();
        return IntroShown(shot, pictures);
    }, std::chrono::seconds(60));
    game.KeepOnFailure(shot, "certificate-intro-second-line", shown);
    ASSERT_TRUE(shown) << game.LogText();
    game.Click(centre.x, centre.y);
    game.MovePointer(790, 590);
    const bool left = game.WaitUntilInTurns([&] {
        shot = game.Capture();
        return !IntroShown(shot, pictures) && !ContinueAtRest(shot, pictures);
    }, std::chrono::seconds(60));
    game.KeepOnFailure(shot, "certificate-intro-left", left);
    ASSERT_TRUE(left) << game.LogText();
    EXPECT_FALSE(MainMenuShown(shot, pictures.purple)) << "on to the story, not back to the menu";
}

// The note under the certificate: its box's corner at its place, the best
// fit over the widths it may have.
std::optional<Point> FindNote(const Screenshot& shot, const Pictures& pictures, int certificateX, int noteY)
{
    const Rect corner(0, 0, pictures.box.width / 3, pictures.box.height / 3);
    std::optional<Point> found;
    double best = 0.9;
    for (int width = 350; width <= 460; width += 2) {
        const int x = certificateX + (pictures.certificate.width - width) / 2;
        const double match = ScreenDriver::MatchImage(shot, pictures.box, corner, x, noteY, 24, 0);
        if (match >= best) {
            best = match;
            found = Point{x, noteY};
        }
    }
    return found;
}

// The note's one button: the best fit of the left end of its resting cel below the note's top.
std::optional<Point> FindNoteButton(const Screenshot& shot, const Pictures& pictures, Point note)
{
    const int cel = pictures.button.height / 3;
    std::optional<Point> found;
    double best = 0.95;
    for (int dy = 40; dy < 400; ++dy) {
        const double match =
            ScreenDriver::MatchImage(shot, pictures.button, Rect(0, 0, 12, cel), note.x + 35, note.y + dy, 24, 0);
        if (match >= best) {
            best = match;
            found = Point{note.x + 35 + 20, note.y + dy + cel / 2};
        }
    }
    return found;
}

void MakeTheFirstProfileThenComeBack()
{
    ScreenDriver game("certificate");
    UseSoftwareDrawing();
    const Pictures pictures;
    ASSERT_TRUE(pictures.Valid());
    ASSERT_TRUE(game.Start());
    game.MovePointer(790, 590);
    ASSERT_TRUE(WaitForPlayNow(game, pictures, "certificate-playnow")) << game.LogText();

    // "Play Now" without a profile: the certificate, centred, with its own OK.
    ClickPlayNow(game, pictures);
    game.MovePointer(790, 590);
    const int x = (WindowWidth - pictures.certificate.width) / 2;
    const int y = (WindowHeight - pictures.certificate.height) / 2;
    const Rect top(0, 0, pictures.certificate.width, NewUserDialog::FieldY - 20);
    const Rect okCel(0, 0, pictures.ok.width, pictures.ok.height / 2);
    Screenshot shot;
    bool shown = ScreenDriver::WaitUntil([&] {
        shot = game.Capture();
        return ScreenDriver::MatchImage(shot, pictures.certificate, top, x, y) >= 0.9 &&
               ScreenDriver::MatchImage(shot, pictures.ok, okCel, x + NewUserDialog::OkX, y + NewUserDialog::OkY) >=
                   0.9;
    }, std::chrono::seconds(60));
    game.KeepOnFailure(shot, "certificate-shown", shown);
    ASSERT_TRUE(shown) << game.LogText();

    // OK with no name: the note asking for one, 140 below the certificate's top.
    game.Click(x + NewUserDialog::OkX + pictures.ok.width / 2, y + NewUserDialog::OkY + pictures.ok.height / 4);
    game.MovePointer(790, 590);
    std::optional<Point> note;
    std::optional<Point> noteButton;
    shown = ScreenDriver::WaitUntil([&] {
        shot = game.Capture();
        note = FindNote(shot, pictures, x, y + 140);
        noteButton = note ? FindNoteButton(shot, pictures, *note) : std::nullopt;
        return noteButton.has_value();
    }, std::chrono::seconds(60));
    game.KeepOnFailure(shot, "certificate-note", shown);
    ASSERT_TRUE(shown) << game.LogText();

    // Its OK gives the field the focus back; a name and Enter bring the stamp down.
    game.Click(noteButton->x, noteButton->y);
    game.MovePointer(790, 590);
    const bool noteGone = ScreenDriver::WaitUntil([&] {
        shot = game.Capture();
        return !FindNote(shot, pictures, x, y + 140).has_value();
    }, std::chrono::seconds(60));
    game.KeepOnFailure(shot, "certificate-note-gone", noteGone);
    ASSERT_TRUE(noteGone) << game.LogText();
    for (const char* key : {"w", "o", "l", "f", "Return"})
        ASSERT_TRUE(game.PressKeys({key}));
    // The stamp rests for well under a second: on a loaded machine (or under
    // ThreadSanitizer) it may land and go between two slow captures, so it is
    // looked for at its place until the certificate has gone; what it leads
    // to (the adventure, the profile) is checked below either way.
    const Rect wholeStamp(0, 0, pictures.stamp.width, pictures.stamp.height);
    bool stampSeen = false;
    const bool started = game.WaitUntilInTurns([&] {
        shot = game.Capture();
        stampSeen = stampSeen || ScreenDriver::MatchImage(shot, pictures.stamp, wholeStamp, x + NewUserDialog::StampX,
                                                          y + NewUserDialog::StampY, 40) >= 0.8;
        return ScreenDriver::MatchImage(shot, pictures.certificate, top, x, y) < 0.5 && IntroShown(shot, pictures);
    }, std::chrono::seconds(120));
    if (!stampSeen)
        std::cout << "the stamp landed between two captures\n";
    // The certificate goes and the adventure starts by itself with the intro.
    game.KeepOnFailure(shot, "certificate-adventure", started);
    ASSERT_TRUE(started) << game.LogText();
    ContinueIntoTheStory(game, pictures);
    ASSERT_TRUE(game.Close());
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(120)), 0) << game.LogText();
    {
        ScopedDataFolder data(game.UserDataFolder());
        ProfileMgr profiles;
        profiles.Load();
        PlayerInfo* made = profiles.FindByName("wolf");
        ASSERT_NE(made, nullptr) << "the profile was made under the typed name";
        EXPECT_FALSE(made->mStoryPending) << "the adventure began with its intro";
    }

    // A restart with the profile: "Play Now" leads to the main menu in the lounge.
    ASSERT_TRUE(game.Start());
    game.MovePointer(790, 590);
    ASSERT_TRUE(WaitForPlayNow(game, pictures, "certificate-restart")) << game.LogText();
    ClickPlayNow(game, pictures);
    game.MovePointer(790, 590);
    const bool menu = ScreenDriver::WaitUntil([&] {
        shot = game.Capture();
        return !PlayNowShown(shot, pictures.playNow) && LoungeShown(shot, pictures.lounge) &&
               ScreenDriver::MatchImage(shot, pictures.certificate, top, x, y) < 0.5;
    }, std::chrono::seconds(60));
    game.KeepOnFailure(shot, "certificate-menu", menu);
    EXPECT_TRUE(menu) << game.LogText();
    ASSERT_TRUE(game.Close());
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(120)), 0) << game.LogText();
}

TEST(CertificateOnScreen, PlayNowMakesTheFirstProfileOnTheCertificateThenLeadsToTheMenu)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(900);
    RunUnderXvfb(MakeTheFirstProfileThenComeBack, options);
}

} // namespace
} // namespace Kova::Test
