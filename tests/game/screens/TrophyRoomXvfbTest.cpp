// The trophy room of BriskoVelmar on a virtual X display, reached the three
// ways a player does, with the player files written beforehand by the game's
// own profile code: the results of a stage's last level, the first time,
// lead through "Next Stage" into the room, where the stage's character
// steps into its frame, and its "Continue" goes on to the next stage's
// story; a trophy of the lounge opens the room, whose "Continue" returns to
// the main menu; and the master badge of a won challenge that unlocks the
// challenges' trophy opens the room, which celebrates it and, after
// "Continue", lowers its curtain before the credits. Each time the room is
// told by its own pictures at their places: the frame under "Continue"
// (32 left of it and 16 above), a portrait or a shelf trophy. The levels are
// won by the test's own content: a level of one orange peg under the
// launcher, a challenge page of one challenge won by any play to its end.
// Drawn in software.

#include "framework/core/PathUtils.h"
#include "game/physics/Ball.h"
#include "game/physics/LevelFile.h"
#include "game/physics/PegInfo.h"
#include "game/players/PlayerInfo.h"
#include "game/players/ProfileMgr.h"
#include "game/screens/MainMenu.h"
#include "game/screens/TrophyRoomLayout.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/Programs.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace Kova::Test::TrophyRoomOnScreen {
namespace {

constexpr std::chrono::seconds StepLimit(240);
constexpr std::chrono::seconds ShotGap(3);

// The launcher's pivot stands at (400, 70) of the window, the play field at (75, 40): a peg at
// (325, 200) of the field lies straight below it, where a shot at it cannot miss.
constexpr int PegFieldX = 325;
constexpr int PegFieldY = 200;
constexpr Point PegAim{400, 240};
// On the board's right panel a click does nothing; in the room it brings "Continue".
constexpr Point QuietSpot{790, 300};

bool PictureAt(const Screenshot& shot, const ContentImage& image, const Rect& source, int x, int y)
{
    return ScreenDriver::MatchImage(shot, image, source, x, y, 16, 0) >= 0.9;
}

// The stage's level, of one orange peg straight below the launcher, in the program's content.
void WriteOnePegLevel(const std::string& content, const std::string& file)
{
    RefPtr<Ball> peg(new Ball(true));
    peg->SetRadius(10);
    peg->SetPos(PegFieldX, PegFieldY);
    peg->SetHasPegInfo(true);
    peg->SetPegType(PegTypeOrange);
    PhysObjList objects;
    objects.push_back(RefPtr<PhysObj>(peg.Get()));
    ASSERT_TRUE(WriteLevelFile(content + "/levels/" + file + ".dat", objects, true));
}

struct RoomPictures {
    ContentImage frame = ScreenDriver::LoadContentImage("images/trophy/trophy_exit_button.png");
    ContentImage purpleButton = ScreenDriver::LoadContentImage("images/dialog/dlg_purplebutton.png");

    bool Valid() const { return frame.Valid() && purpleButton.Valid(); }
};

void StageEndLeadsThroughTheRoomToTheNextStory()
{
    GameSession session("trophy-stage", StepLimit);
    ScreenDriver& game = session.Game();
    UseSoftwareDrawing();
    SetAppDataFolder(game.UserDataFolder());
    // At the first stage's last level, its story behind it.
    WriteProfile("Alpha", 0, 4);
    WriteOnePegLevel(game.ContentFolder(), "long_garden");
    const RoomPictures room;
    const ContentImage playButton = ScreenDriver::LoadContentImage("images/dialog/dlg_playbutton1.png");
    const ContentImage portrait = ScreenDriver::LoadContentImage("images/trophy/trophy_portrait_1.png");
    ASSERT_TRUE(room.Valid() && playButton.Valid() && portrait.Valid());

    // The results' "Next Stage": the play button's normal cel, found by its left end.
    const auto nextStage = [&](const Screenshot& shot) {
        return FindImagePart(shot, playButton, Rect(0, 0, 14, playButton.height / 2), Rect(180, 55, 440, 520));
    };

    ASSERT_TRUE(session.ReachMainMenu());
    session.ClickMode(MainMenu::AdventureId, "images/mainmenu/mm_adventure.png");
    // Shots at the peg (the first click may only skip the level's title) until the results come; a
    // click also takes the ribbon away.
    ASSERT_TRUE(session.ShootUntil([&](const Screenshot& shot) { return !nextStage(shot).empty(); }, {PegAim},
                                   std::chrono::seconds(600), "trophy-stage-results", ShotGap))
        << game.LogText();

    // "Next Stage" of a first finished stage opens the room, where Continue comes at a click.
    ASSERT_TRUE(session.WaitFor([&] {
        if (TrophyRoomShown(session.Shot(), room.frame))
            return true;
        const std::vector<Point> found = nextStage(session.Shot());
        const Point at = found.empty() ? QuietSpot : Point{found[0].x + playButton.width / 2, found[0].y + 20};
        game.Click(at.x, at.y);
        game.MovePointer(QuietSpot.x, QuietSpot.y);
        return false;
    }, "room"));

    // The stage's character steps into the first frame (the screen frame covers its left edge;
    // its line's pointer comes in from the right).
    ASSERT_TRUE(session.WaitFor([&] {
        const TrophyRoom::CharacterPlace& first = TrophyRoom::Characters[0];
        return PictureAt(session.Shot(), portrait, Rect(4, 0, 16, 30), first.portraitX + 4, first.portraitY);
    }, "first-portrait"));

    // Continue leads on to the next stage's story: the room goes, and not to the menu.
    ASSERT_TRUE(session.ClickUntil(TrophyRoomContinue, [&] {
        return !TrophyRoomShown(session.Shot(), room.frame) && !MainMenuShown(session.Shot(), room.purpleButton);
    }, "story"));
    session.Quit();

    // The story took the stage's pending story: the second stage now starts on its board.
    ProfileMgr profiles;
    profiles.Load();
    const PlayerInfo* profile = profiles.FindByName("Alpha");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->mAdventureStage, 1);
    EXPECT_EQ(profile->mAdventureLevel, 0);
    EXPECT_FALSE(profile->mStoryPending);
}

// The profile of WriteProfile with the adventure finished once: the lounge shows its trophy.
void UnlockAdventureTrophy(const std::string& name)
{
    class NoCatalogue : public UnlockCatalogue {
    public:
        int CountMainChallenges() const override { return 0; }
        int CountMainLevels() const override { return 0; }
    };
    ProfileMgr profiles;
    profiles.Load();
    PlayerInfo* profile = profiles.FindByName(name);
    ASSERT_NE(profile, nullptr);
    profile->mAdventureCompletions = 1;
    ASSERT_EQ(profile->CheckUnlocks(NoCatalogue()), 1);
    ASSERT_TRUE(profile->Save());
}

void LoungeTrophyOpensTheRoomAndContinueReturns()
{
    GameSession session("trophy-lounge", StepLimit);
    ScreenDriver& game = session.Game();
    UseSoftwareDrawing();
    SetAppDataFolder(game.UserDataFolder());
    WriteProfile("Alpha", 2, 0);
    UnlockAdventureTrophy("Alpha");
    const RoomPictures room;
    const ContentImage cup = ScreenDriver::LoadContentImage("images/trophy/trophy_adv.png");
    ASSERT_TRUE(room.Valid() && cup.Valid());

    ASSERT_TRUE(session.ReachMainMenu());
    // The lounge's adventure trophy stands on the mantel; a click on it opens the room.
    const Point trophy{474, 195};
    game.MovePointer(trophy.x, trophy.y);
    ASSERT_TRUE(session.ClickUntil(trophy, [&] { return TrophyRoomShown(session.Shot(), room.frame); }, "room"));
    // Everything was shown before: Continue stands in its place at once, the adventure's
    // trophy on its table (its upper part, where no line of the chatter reaches).
    const TrophyRoom::NoticePlace& adventure = TrophyRoom::Notices[PlayerInfo::FeatureAdventure];
    ASSERT_TRUE(session.WaitFor([&] {
        return PictureAt(session.Shot(), cup, Rect(0, 0, cup.width, 70), adventure.trophyX, adventure.trophyY);
    }, "adventure-trophy"));

    ASSERT_TRUE(session.ClickUntil(TrophyRoomContinue,
                                   [&] { return MainMenuShown(session.Shot(), room.purpleButton); }, "menu"));
    EXPECT_FALSE(TrophyRoomShown(session.Shot(), room.frame));
    session.Quit();
}

void MasterBadgeOpensTheRoomThatCelebratesTheUnlock()
{
    GameSession session("trophy-badge", StepLimit);
    ScreenDriver& game = session.Game();
    PrepareChallengePlayer(game);
    // One challenge: winning it completes every challenge.
    WriteChallengePage(game.ContentFolder());
    const RoomPictures room;
    const ContentImage strip = ScreenDriver::LoadContentImage("images/game/ballpeg.png");
    const ContentImage masterBadge = ScreenDriver::LoadContentImage("images/game/masterbadge.png");
    const ContentImage challengeTrophy = ScreenDriver::LoadContentImage("images/trophy/trophy_master2.png");
    const ContentImage curtain = ScreenDriver::LoadContentImage("images/trophy/trophy_curtain_l.png");
    ASSERT_TRUE(room.Valid() && strip.Valid() && masterBadge.Valid() && challengeTrophy.Valid() &&
                curtain.Valid());
    const std::vector<RefPtr<Ball>> pegs = LevelPegs(game.ContentFolder(), 0, 1);
    const std::vector<Point> aims = AimPoints(pegs);
    ASSERT_FALSE(aims.empty());

    ASSERT_TRUE(session.OpenChallenges());
    ASSERT_TRUE(session.StartChallenge(0, strip, pegs, "challenge"));

    ASSERT_TRUE(session.ShootUntil([&](const Screenshot& capture) {
        return MasterBadgeShown(capture, masterBadge) || TrophyRoomShown(capture, room.frame);
    }, aims, std::chrono::seconds(900), "trophy-badge-shots", ShotGap))
        << game.LogText();
    // The badge clicked away: the win completed every challenge, so the room comes (Continue at a
    // click), its spotlight finds the challenges' shelf and the trophy stands there.
    ASSERT_TRUE(session.WaitFor([&] {
        if (TrophyRoomShown(session.Shot(), room.frame))
            return true;
        const Point at = MasterBadgeShown(session.Shot(), masterBadge) ? MasterBadgeCentre : QuietSpot;
        game.Click(at.x, at.y);
        game.MovePointer(QuietSpot.x, QuietSpot.y);
        return false;
    }, "room"));
    const TrophyRoom::NoticePlace& challenges = TrophyRoom::Notices[PlayerInfo::FeatureAllChallenges];
    ASSERT_TRUE(session.WaitFor([&] {
        return PictureAt(session.Shot(), challengeTrophy, Rect(0, 0, challengeTrophy.width, 60), challenges.trophyX,
                         challenges.trophyY);
    }, "challenge-trophy"));

    // Continue now leads to the finale: the curtain falls (its left drape beside the screen's
    // frame), then the room makes way for the credits.
    const auto curtainShown = [&] { return PictureAt(session.Shot(), curtain, Rect(80, 50, 100, 500), 80, 50); };
    ASSERT_TRUE(session.ClickUntil(TrophyRoomContinue, curtainShown, "curtain"));
    ASSERT_TRUE(session.WaitFor([&] { return !TrophyRoomShown(session.Shot(), room.frame) && !curtainShown(); },
                                "credits"));
    session.Quit();
}

TEST(TrophyRoomOnScreen, AStageEndLeadsThroughTheRoomToTheNextStory)
{
    PlayWholeGameUnderXvfb(StageEndLeadsThroughTheRoomToTheNextStory, "stage's last level");
}

TEST(TrophyRoomOnScreen, ALoungeTrophyOpensTheRoomAndContinueReturnsToTheMenu)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(900);
    RunUnderXvfb(LoungeTrophyOpensTheRoomAndContinueReturns, options);
}

TEST(TrophyRoomOnScreen, AMasterBadgeThatUnlocksOpensTheRoomAndItsFinale)
{
    PlayWholeGameUnderXvfb(MasterBadgeOpensTheRoomThatCelebratesTheUnlock, "challenge");
}

} // namespace
} // namespace Kova::Test::TrophyRoomOnScreen
