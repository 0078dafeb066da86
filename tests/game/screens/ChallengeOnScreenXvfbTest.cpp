// Challenges of BriskoVelmar on a virtual X display, driven as a player does,
// with the profile written beforehand by the game's own profile code: the
// challenge screen shows no badge; a challenge played to its end is won, and
// a click on its master badge (the win unlocks nothing) leads back to the
// challenge screen, where the badge is stamped on that challenge's slot
// alone; the next challenge's in-game menu
// offers "New Challenge", whose question ("New Challenge?") leads back to the
// challenge screen, the badge now drawn from the start. None of the
// catalogue's challenges can be won by shots at random, so the test writes
// its own two into its copy of the content: the first is won by any play to
// the level's end. Where the in-game controls stand is taken from the game's
// own code run in this process with the same content. Drawn in software.

#include "game/app/AppDialogs.h"
#include "game/app/OptionsDialog.h"
#include "game/board/Board.h"
#include "game/controls/GlimoraButton.h"
#include "game/physics/Ball.h"
#include "game/players/PlayerInfo.h"
#include "game/players/ProfileMgr.h"
#include "game/screens/LevelScreen.h"
#include "tests/game/app/AppScreensSupport.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace Kova::Test::ChallengeOnScreen {
namespace {

// The page's second challenge, after the one won by playing to the last ball; it stays unwon.
constexpr const char* SecondChallenge = R"(
  Trophy "Copper Run" {
    Id: 102
    Desc: "Clear the orange pegs."
    Levels: copper_falls
  }
)";

// The "New Challenge?" question.
constexpr int QuestionWidth = 400;

// Where the board's menu button and the in-game menu's "New Challenge" stand.
struct ChallengePlaces {
    Rect menuButton;
    Rect newChallenge;
};

ChallengePlaces FindChallengePlaces()
{
    ChallengePlaces places;
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    EXPECT_TRUE(app.StartFirstChallenge());
    const Board* board = StartedBoard(loaded);
    if (board == nullptr)
        return places;
    places.menuButton = BoardMenuButtonPlace(*board);
    const OptionsDialog* options = ShowOptions(loaded);
    if (options == nullptr)
        return places;
    places.newChallenge = PlaceOf(*options->GetControl(OptionsDialog::NewChallengeButton));
    return places;
}

void WinAChallengeAndChooseANewOne()
{
    const ChallengePlaces places = FindChallengePlaces();
    ASSERT_GT(places.menuButton.width, 0);
    ASSERT_GT(places.newChallenge.width, 0);

    GameSession session("challenge", std::chrono::seconds(240));
    ScreenDriver& game = session.Game();
    PrepareChallengePlayer(game);
    WriteChallengePage(game.ContentFolder(), SecondChallenge);
    const ContentImage frame = ScreenDriver::LoadContentImage("images/levelselect/ls_levelscreen.png");
    const ContentImage badge = ScreenDriver::LoadContentImage("images/levelselect/ls_challengebadge.png");
    const ContentImage strip = ScreenDriver::LoadContentImage("images/game/ballpeg.png");
    const ContentImage box = ScreenDriver::LoadContentImage("images/dialog/dlg_dialogbox.png");
    const ContentImage button = ScreenDriver::LoadContentImage("images/dialog/dlg_button3.png");
    const ContentImage masterBadge = ScreenDriver::LoadContentImage("images/game/masterbadge.png");
    ASSERT_TRUE(frame.Valid() && badge.Valid() && strip.Valid() && box.Valid() && button.Valid() &&
                masterBadge.Valid());
    const std::vector<RefPtr<Ball>> firstPegs = LevelPegs(game.ContentFolder(), 0, 1);
    const std::vector<RefPtr<Ball>> secondPegs = LevelPegs(game.ContentFolder(), 0, 3);
    const std::vector<Point> aims = AimPoints(firstPegs);
    ASSERT_FALSE(aims.empty());

    // The badge centred 10 below the slot's middle.
    const auto badgeShown = [&](int slot) {
        const Rect r = LevelSlots::SlotRect(slot);
        return ScreenDriver::MatchImage(session.Shot(), badge, Rect(0, 0, badge.width, badge.height),
                                        r.x + r.width / 2 - badge.width / 2,
                                        r.y + r.height / 2 + 10 - badge.height / 2, 16, 0) >= 0.9;
    };
    const auto challengeScreen = [&] { return LevelScreenShown(session.Shot(), frame); };
    ASSERT_TRUE(session.OpenChallenges());
    EXPECT_FALSE(badgeShown(0));
    EXPECT_FALSE(badgeShown(1));

    // The first challenge, played to its end with shots at the pegs, a few seconds apart so that
    // none lands on the screen that follows the board.
    ASSERT_TRUE(session.StartChallenge(0, strip, firstPegs, "first-board"));
    ASSERT_TRUE(session.ShootUntil([&](const Screenshot& shot) {
        return MasterBadgeShown(shot, masterBadge) || LevelScreenShown(shot, frame);
    }, aims, std::chrono::seconds(900), "challenge-shots", std::chrono::seconds(3)))
        << game.LogText();

    // Won, with nothing unlocked: a click takes the master badge away, back to the challenges,
    // where the badge is stamped on the won challenge's slot, and on no other.
    ASSERT_TRUE(session.WaitFor([&] {
        if (MasterBadgeShown(session.Shot(), masterBadge))
            game.Click(MasterBadgeCentre.x, MasterBadgeCentre.y);
        return challengeScreen() && badgeShown(0);
    }, "badge-stamped"));
    EXPECT_FALSE(badgeShown(1));

    // The second challenge's in-game menu offers a new challenge. The menu
    // button takes clicks once the board has come in: a click that found it
    // asleep is repeated.
    ASSERT_TRUE(session.StartChallenge(1, strip, secondPegs, "second-board"));
    Screenshot shot;
    bool menu = false;
    for (int attempt = 0; attempt < 6 && !menu; ++attempt) {
        game.ClickCentre(places.menuButton);
        game.MovePointer(790, 590);
        menu = ScreenDriver::WaitUntil([&] {
            shot = game.Capture();
            return DialogButtonAt(shot, button, places.newChallenge.x, places.newChallenge.y,
                                  places.newChallenge.width);
        }, std::chrono::seconds(20));
    }
    game.KeepOnFailure(shot, "challenge-menu", menu);
    ASSERT_TRUE(menu) << game.LogText();
    // A sliding dialog takes no clicks: each button is clicked until what it leads to shows.
    ASSERT_TRUE(session.WaitFor([&] {
        if (DialogOfWidth(session.Shot(), box, QuestionWidth))
            return true;
        if (DialogButtonAt(session.Shot(), button, places.newChallenge.x, places.newChallenge.y,
                           places.newChallenge.width)) {
            game.ClickCentre(places.newChallenge);
            game.MovePointer(790, 590);
        }
        return false;
    }, "new-challenge-question"));
    // The question's two buttons across its content, "New Challenge" on the left: their row is
    // found by the right one, whose short label leaves its ends clear.
    const std::optional<DialogBoxTop> question = session.Settle(box, QuestionWidth, -1, "new-challenge-question-settled");
    ASSERT_TRUE(question.has_value());
    const int half = (QuestionWidth - 2 * DialogBoxInset - 8) / 2;
    const int left = question->left + DialogBoxInset;
    int answers = -1;
    for (int y = question->top; y + button.height / 3 <= 600 && answers < 0; ++y)
        if (DialogButtonAt(session.Shot(), button, left + half + 8, y, half))
            answers = y;
    game.KeepOnFailure(session.Shot(), "challenge-new-challenge-answers", answers >= 0);
    ASSERT_GE(answers, 0);
    const Rect yes(left, answers, half, button.height / 3);
    ASSERT_TRUE(session.WaitFor([&] {
        if (challengeScreen())
            return true;
        if (DialogButtonAt(session.Shot(), button, yes.x + half + 8, yes.y, yes.width)) {
            game.ClickCentre(yes);
            game.MovePointer(790, 590);
        }
        return false;
    }, "challenges-again"));
    // Back on the challenges, the badge stands from the first picture on: no second stamp.
    EXPECT_TRUE(badgeShown(0));
    EXPECT_FALSE(badgeShown(1));
    session.Quit();

    // The won challenge is the profile's.
    ProfileMgr profiles;
    profiles.Load();
    const PlayerInfo* profile = profiles.FindByName("Alpha");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetCompletedTrophies().count(101), 1u);
    EXPECT_EQ(profile->GetCompletedTrophies().count(102), 0u);
}

TEST(ChallengeOnScreen, AWonChallengeIsStampedAndTheInGameMenuOffersANewChallenge)
{
    PlayWholeGameUnderXvfb(WinAChallengeAndChooseANewOne, "challenge");
}

} // namespace
} // namespace Kova::Test::ChallengeOnScreen
