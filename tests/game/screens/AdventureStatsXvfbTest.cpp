// The statistics on a virtual X display, reached as a player does: the main
// menu's "Stats" shows its backdrop with the four framed panels at their
// places and its two buttons; "Main Menu" goes back to the menu, and
// "Trophies" leaves for the trophy room waiting behind it, whose "Continue"
// brings the statistics back. Drawn in software, so that the screen holds the
// content's pixels exactly.

#include "framework/core/PathUtils.h"
#include "game/screens/MainMenu.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/Programs.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <string>

namespace Kova::Test {
namespace {

struct StatsPictures {
    ContentImage backdrop = ScreenDriver::LoadContentImage("images/adventure/adv_adventure.png");
    ContentImage frame = ScreenDriver::LoadContentImage("images/dialog/dlg_blueframe.png");
    ContentImage brown = ScreenDriver::LoadContentImage("images/dialog/dlg_brownbutton1.png");
    ContentImage purple = ScreenDriver::LoadContentImage("images/dialog/dlg_purplebutton.png");
    ContentImage roomFrame = ScreenDriver::LoadContentImage("images/trophy/trophy_exit_button.png");

    bool Valid() const
    {
        return backdrop.Valid() && frame.Valid() && brown.Valid() && purple.Valid() && roomFrame.Valid();
    }
};

// The panels' corners: (x - 8, y - 28) of the panels at (100, 120), (420, 120), (100, 360) and (420, 360).
constexpr std::array<Point, 4> FrameCorners = {Point{92, 92}, Point{412, 92}, Point{92, 332}, Point{412, 332}};
constexpr Point MainMenuButton{199, 551};
constexpr Point TrophiesButton{508, 551};
// Nothing answers a click here on the statistics; in the room it brings "Continue".
constexpr Point QuietSpot{790, 300};

// The statistics at rest: the blue frames' top-left corners at the panels' places, the backdrop's moon
// beside the title band, and the two brown buttons' top edges (which their labels leave clear).
bool StatsShown(const Screenshot& shot, const StatsPictures& pictures)
{
    const Rect corner(0, 0, pictures.frame.width / 3, pictures.frame.height / 3);
    for (const Point& at : FrameCorners)
        if (ScreenDriver::MatchImage(shot, pictures.frame, corner, at.x, at.y, 24, 0) < 0.9)
            return false;
    const Rect moon(670, 40, 60, 60);
    if (ScreenDriver::MatchImage(shot, pictures.backdrop, moon, moon.x, moon.y, 24, 0) < 0.9)
        return false;
    const Rect top(0, 0, pictures.brown.width, pictures.brown.height / 12);
    for (const Point& at : {MainMenuButton, TrophiesButton})
        if (ScreenDriver::MatchImage(shot, pictures.brown, top, at.x, at.y, 24, 0) < 0.9)
            return false;
    return true;
}

// None of the panels' frames stands at its place.
bool StatsGone(const Screenshot& shot, const StatsPictures& pictures)
{
    const Rect corner(0, 0, pictures.frame.width / 3, pictures.frame.height / 3);
    for (const Point& at : FrameCorners)
        if (ScreenDriver::MatchImage(shot, pictures.frame, corner, at.x, at.y, 24, 0) >= 0.5)
            return false;
    return true;
}

void ClickButtonAt(ScreenDriver& game, const ContentImage& button, Point at)
{
    game.Click(at.x + button.width / 2, at.y + button.height / 6);
    game.MovePointer(790, 590);
}

// Clicks one of the statistics' buttons until `done`: a click that comes while a screen still slides (the one
// left for the statistics, or the statistics themselves) is not taken, so the button is clicked again, a few
// seconds apart, for as long as the statistics stand in place.
bool ClickStatsButtonUntil(GameSession& session, const StatsPictures& pictures, Point button,
                           const std::function<bool()>& done, const std::string& step)
{
    auto clicked = std::chrono::steady_clock::now() - std::chrono::seconds(10);
    return session.WaitFor([&] {
        if (done())
            return true;
        if (StatsShown(session.Shot(), pictures) &&
            std::chrono::steady_clock::now() - clicked > std::chrono::seconds(2)) {
            ClickButtonAt(session.Game(), pictures.brown, button);
            clicked = std::chrono::steady_clock::now();
        }
        return false;
    }, step);
}

void OpenStats(GameSession& session, const StatsPictures& pictures, const std::string& step)
{
    // Right of where "Quit" overlaps "Stats".
    const Point stats = MainMenu::ButtonPosition(MainMenu::StatsId);
    session.Game().Click(stats.x + pictures.brown.width - 30, stats.y + pictures.brown.height / 6);
    session.Game().MovePointer(790, 590);
    ASSERT_TRUE(session.WaitFor([&] { return StatsShown(session.Shot(), pictures); }, step));
}

void StatsFromTheMenuAndBack()
{
    GameSession session("stats");
    ScreenDriver& game = session.Game();
    UseSoftwareDrawing();
    SetAppDataFolder(game.UserDataFolder());
    WriteProfile("Alpha", 1, 2);
    const StatsPictures pictures;
    ASSERT_TRUE(pictures.Valid());

    ASSERT_TRUE(session.ReachMainMenu());
    OpenStats(session, pictures, "stats");
    EXPECT_FALSE(MainMenuShown(session.Shot(), pictures.purple));

    // "Main Menu" goes back to the menu.
    const auto backHome = [&] {
        return MainMenuShown(session.Shot(), pictures.purple) && StatsGone(session.Shot(), pictures);
    };
    ASSERT_TRUE(ClickStatsButtonUntil(session, pictures, MainMenuButton, backHome, "back-to-menu"));

    // "Trophies" leaves for the trophy room that waits behind the statistics, not for the menu.
    OpenStats(session, pictures, "stats-again");
    ASSERT_TRUE(ClickStatsButtonUntil(session, pictures, TrophiesButton,
                                      [&] { return !StatsShown(session.Shot(), pictures); }, "stats-leave"));
    ASSERT_TRUE(session.ClickUntil(QuietSpot, [&] {
        return TrophyRoomShown(session.Shot(), pictures.roomFrame) && StatsGone(session.Shot(), pictures);
    }, "trophy-room"));
    EXPECT_FALSE(MainMenuShown(session.Shot(), pictures.purple));

    // The room's "Continue" brings the statistics back, and their "Main Menu" still leads home.
    ASSERT_TRUE(session.ClickUntil(TrophyRoomContinue, [&] { return StatsShown(session.Shot(), pictures); },
                                   "stats-from-the-room"));
    EXPECT_FALSE(TrophyRoomShown(session.Shot(), pictures.roomFrame));
    ASSERT_TRUE(ClickStatsButtonUntil(session, pictures, MainMenuButton, backHome, "back-to-menu-from-the-room"));
    session.Quit();
}

TEST(AdventureStatsOnScreen, StatsShowsThePanelsThenLeadsToTheMenuOrTheTrophyRoomAndBack)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(900);
    RunUnderXvfb(StatsFromTheMenuAndBack, options);
}

} // namespace
} // namespace Kova::Test
