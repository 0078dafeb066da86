// The adventure's story on a virtual X display, reached as a player reaches
// it, with the profile written beforehand by the game's own profile code:
// from the lounge with a stage's story pending, "Adventure" tells that
// stage's story; after a later run's last level of a stage, the results'
// "Next Stage" tells the next stage's, and the adventure goes on through the
// second stage to the third in one start of the program. Each story is known
// by what only it draws (the speaker's portrait at its place beside the typed
// text, the title in the new character's colour); a click shows the whole
// text, "Continue" slides in and leads to the stage's first board. The levels
// played are the test's own: one peg under the launcher, cleared by one shot
// straight down. Drawn in software, so that the screen holds the content's
// pixels exactly (and the board slides in: no hand-over picture).

#include "framework/core/PathUtils.h"
#include "game/catalogue/CatalogueUnlocks.h"
#include "game/content/GameHelpers.h"
#include "game/physics/Ball.h"
#include "game/physics/LevelFile.h"
#include "game/physics/PegInfo.h"
#include "game/players/PlayerInfo.h"
#include "game/players/ProfileMgr.h"
#include "game/screens/MainMenu.h"
#include "game/screens/StoryScreen.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/Programs.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Kova::Test::StoryOnScreen {
namespace {

// The character choice's "Play Now!" (400 wide at 200, hanging from 60).
const Rect ChoicePlayNow(200 + 217, 60 + 520 - 61, 120, 40);
// The one peg of the test's level, in the board's units, and where a click
// aims the launcher (at (400, 70) on the screen) straight down past it.
constexpr float PegX = 332;
constexpr float PegY = 200;
const Point ShotAim(400, 500);
// Where the board asks for a click after a won level's ribbons, in yellow, and
// where the test clicks: on the board, left of the results that follow.
const Rect ClickToContinue(300, 465, 200, 30);
const Point ContinueClick(150, 300);

// The portrait of the story slot's character beside the first typed text.
ContentImage SpeakerPortrait(int slot)
{
    return ScreenDriver::LoadContentImage("images/character/chr_character_adv" +
                                          std::to_string(GetCharacterOrder(slot) + 1) + ".png");
}

struct Pictures {
    // The first speakers of the second and third stages' stories.
    ContentImage speakers[2] = {SpeakerPortrait(0), SpeakerPortrait(1)};
    ContentImage play = ScreenDriver::LoadContentImage("images/dialog/dlg_playbutton1.png");
    ContentImage strip = ScreenDriver::LoadContentImage("images/game/ballpeg.png");

    bool Valid() const { return speakers[0].Valid() && speakers[1].Valid() && play.Valid() && strip.Valid(); }
};

// The profile's stage, level and adventure runs; through the first stage at least.
void WriteAdventureProfile(const std::string& content, int stage, int level, int completions, bool storyPending)
{
    WriteProfile("Reader", 1, 0);
    ProfileMgr profiles;
    profiles.Load();
    PlayerInfo* profile = profiles.FindByName("Reader");
    ASSERT_NE(profile, nullptr);
    profile->mAdventureStage = stage;
    profile->mAdventureLevel = level;
    profile->mAdventureCompletions = completions;
    profile->mStoryPending = storyPending;
    if (completions > 0) {
        // What the finished run unlocked, noticed long ago.
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(content);
        StageMgr stages(nullptr);
        EXPECT_TRUE(stages.Load());
        TrophyMgr trophies(nullptr);
        trophies.Load();
        EXPECT_EQ(profile->CheckUnlocks(CatalogueUnlocks(stages, trophies)), 1);
        profile->MarkUnlockNoticeSeen(PlayerInfo::FeatureAdventure);
        std::filesystem::current_path(previous);
    }
    profile->MarkChanged();
    ASSERT_TRUE(profile->Save());
}

// A level of one peg under the launcher in place of the named one.
void WriteOnePegLevel(const std::string& content, const std::string& name)
{
    RefPtr<Ball> peg(new Ball(true));
    peg->SetRadius(10);
    peg->SetPos(PegX, PegY);
    peg->SetHasPegInfo(true);
    peg->SetPegType(PegTypeOrange);
    peg->mPegInfo->mVariable = false;
    ASSERT_TRUE(WriteLevelFile(content + "/levels/" + name + ".dat", PhysObjList{RefPtr<PhysObj>(peg.Get())}, true));
}

// Pixels of the colour (within a step or two) in the area.
int PixelsOf(const Screenshot& shot, const Rect& area, const Color& color)
{
    const std::uint32_t packed = color.ToInt() & 0xFFFFFFu;
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            count += ColoursNear(shot.Pixel(x, y), packed, 8) ? 1 : 0;
    return count;
}

// The story of the second or third stage, whose first speaker is the slot
// before it: that portrait's lower third (the dream's framed portrait comes
// over the rest) at its place beside the typed text, and the title's line in
// the colour of the stage's own slot, the character it brings.
bool StoryShown(const Screenshot& shot, const Pictures& pictures, int stage)
{
    const ContentImage& speaker = pictures.speakers[stage - 1];
    const int top = speaker.height * 2 / 3;
    const Rect lower(0, top, speaker.width, speaker.height - top);
    return ScreenDriver::MatchImage(shot, speaker, lower, StoryScreen::PortraitX, StoryScreen::PortraitY + top) >=
               0.9 &&
           PixelsOf(shot, Rect(80, 58, 640, 32), StoryScreen::SpeakerColor(stage)) >= 40;
}

// Whether the character choice shows its "Play Now!" (either cel).
bool ChoiceShown(const Screenshot& shot, const Pictures& pictures)
{
    return ButtonShown(shot, pictures.play, ChoicePlayNow, false) ||
           ButtonShown(shot, pictures.play, ChoicePlayNow, true);
}

// The story shown: a click shows the whole text, "Continue" slides to its
// place under it, pointed at it shows its plate and leads to the board of the
// stage's first level, through the character choice when it comes.
void ContinueToTheBoard(GameSession& session, const Pictures& pictures, int stage)
{
    ScreenDriver& game = session.Game();
    game.Click(400, 300);
    const Rect button(400 - pictures.play.width / 2, StoryScreen::ButtonTargetY, pictures.play.width,
                      pictures.play.height / 2);
    int wiggle = 0;
    ASSERT_TRUE(session.WaitFor([&] {
        // The button slides in under the pointer: a move tells it that it is pointed at.
        game.MovePointer(button.x + button.width / 2 + (wiggle++ % 2), button.y + button.height / 2);
        return ButtonShown(session.Shot(), pictures.play, button, false);
    }, "continue"));
    game.ClickCentre(button);
    game.MovePointer(30, 300);

    const std::vector<RefPtr<Ball>> pegs = LevelPegs(game.ContentFolder(), stage, 0);
    ASSERT_FALSE(pegs.empty());
    ASSERT_TRUE(session.WaitFor([&] {
        if (PegsDrawn(session.Shot(), pictures.strip, pegs) >= 0.9)
            return true;
        if (ChoiceShown(session.Shot(), pictures))
            game.ClickCentre(ChoicePlayNow);
        else
            ClickStageTipOk(game, session.Shot());
        return false;
    }, "board"));
}

void AdventureFromTheLoungeTellsThePendingStory()
{
    GameSession session("story-pending", std::chrono::seconds(240));
    ScreenDriver& game = session.Game();
    UseSoftwareDrawing();
    SetAppDataFolder(game.UserDataFolder());
    // The second stage begins with its story.
    WriteAdventureProfile(game.ContentFolder(), 1, 0, 0, true);
    const Pictures pictures;
    ASSERT_TRUE(pictures.Valid());

    ASSERT_TRUE(session.ReachMainMenu());
    session.ClickMode(MainMenu::AdventureId, "images/mainmenu/mm_adventure.png");
    // The harbour's story: the first character speaks, the second comes.
    ASSERT_TRUE(session.WaitFor([&] { return StoryShown(session.Shot(), pictures, 1); }, "story"));
    ContinueToTheBoard(session, pictures, 1);
    session.Quit();

    ProfileMgr profiles;
    profiles.Load();
    const PlayerInfo* profile = profiles.FindByName("Reader");
    ASSERT_NE(profile, nullptr);
    EXPECT_FALSE(profile->mStoryPending) << "the story was told";
}

// Plays the test's one-peg levels from the board shown until the story of
// `stage` comes: each level by one shot, its ribbons by a click, its results by
// their play button ("Next Level", or "Next Stage" after a stage's last level).
void PlayOnToTheStory(GameSession& session, const Pictures& pictures, const std::vector<RefPtr<Ball>>& pegs, int stage)
{
    ScreenDriver& game = session.Game();
    AtRest rest(game);
    ASSERT_TRUE(session.WaitFor([&] {
        const Screenshot& screen = session.Shot();
        if (StoryShown(screen, pictures, stage))
            return true;
        if (ChoiceShown(screen, pictures)) {
            game.ClickCentre(ChoicePlayNow);
            return false;
        }
        if (ClickStageTipOk(game, screen))
            return false;
        if (PegsDrawn(screen, pictures.strip, pegs) > 0) {
            // The launcher follows the pointer until the shot leaves: it stays at the aim.
            game.MovePointer(ShotAim.x, ShotAim.y);
            game.Click(ShotAim.x, ShotAim.y);
            rest.Still(std::optional<Point>());
            return false;
        }
        game.MovePointer(30, 300);
        // The won level's ribbons wait for a click.
        if (PixelsOf(screen, ClickToContinue, Color(255, 255, 0)) >= 200) {
            // Beside where the results come, so that a late click presses none of their buttons.
            game.Click(ContinueClick.x, ContinueClick.y);
            game.MovePointer(30, 300);
            return false;
        }
        // The results' play button (the character choice's "Play Now!" is that button too, at its
        // own place), pressed once it has stopped sliding.
        std::optional<Point> next;
        const int half = pictures.play.height / 2;
        for (const Point& found :
             FindImagePart(screen, pictures.play, Rect(0, 0, 8, half), Rect(180, 55, 440, 545 - half)))
            if (std::abs(found.x - ChoicePlayNow.x) > 3 || std::abs(found.y - ChoicePlayNow.y) > 3)
                next = found;
        if (rest.Still(next)) {
            game.Click(next->x + 20, next->y + pictures.play.height / 4);
            game.MovePointer(30, 300);
            rest.Still(std::optional<Point>());
        }
        return false;
    }, "story of stage " + std::to_string(stage + 1)));
}

void NextStageAfterALaterRunTellsTheNextStory()
{
    GameSession session("story-next-stage", std::chrono::seconds(240));
    ScreenDriver& game = session.Game();
    UseSoftwareDrawing();
    SetAppDataFolder(game.UserDataFolder());
    // The first stage's last level, on the adventure's second run.
    WriteAdventureProfile(game.ContentFolder(), 0, 4, 1, false);
    WriteOnePegLevel(game.ContentFolder(), "long_garden");
    const Pictures pictures;
    ASSERT_TRUE(pictures.Valid());
    const std::vector<RefPtr<Ball>> pegs = LevelPegs(game.ContentFolder(), 0, 4);
    ASSERT_EQ(pegs.size(), 1u);

    ASSERT_TRUE(session.ReachMainMenu());
    session.ClickMode(MainMenu::AdventureId, "images/mainmenu/mm_adventure.png");
    PlayOnToTheStory(session, pictures, pegs, 1);
    ContinueToTheBoard(session, pictures, 1);
    session.Quit();
}

void TheAdventureGoesOnToTheThirdStage()
{
    GameSession session("story-third-stage", std::chrono::seconds(300));
    ScreenDriver& game = session.Game();
    UseSoftwareDrawing();
    SetAppDataFolder(game.UserDataFolder());
    // The first stage's last level on the adventure's second run, then the whole second stage.
    WriteAdventureProfile(game.ContentFolder(), 0, 4, 1, false);
    for (const char* level : {"long_garden", "tide_pools", "net_loft", "lighthouse", "ferry_steps", "storm_wall"})
        WriteOnePegLevel(game.ContentFolder(), level);
    const Pictures pictures;
    ASSERT_TRUE(pictures.Valid());
    const std::vector<RefPtr<Ball>> pegs = LevelPegs(game.ContentFolder(), 1, 4);
    ASSERT_EQ(pegs.size(), 1u);

    ASSERT_TRUE(session.ReachMainMenu());
    session.ClickMode(MainMenu::AdventureId, "images/mainmenu/mm_adventure.png");
    PlayOnToTheStory(session, pictures, pegs, 1);
    ContinueToTheBoard(session, pictures, 1);
    // The harbour's five levels, its last one's "Next Stage", the third stage's story and board.
    PlayOnToTheStory(session, pictures, pegs, 2);
    ContinueToTheBoard(session, pictures, 2);
    session.Quit();

    ProfileMgr profiles;
    profiles.Load();
    const PlayerInfo* profile = profiles.FindByName("Reader");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->mAdventureStage, 2);
    EXPECT_EQ(profile->mAdventureLevel, 0);
}

TEST(StoryOnScreen, AdventureFromTheLoungeTellsThePendingStoryThenStartsTheBoard)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(900);
    RunUnderXvfb(AdventureFromTheLoungeTellsThePendingStory, options);
}

// Each long run is a suite of its own, so that the runs can go side by side.
TEST(StoryNextStageOnScreen, NextStageAfterALaterRunsLastLevelTellsTheNextStory)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(900);
    RunUnderXvfb(NextStageAfterALaterRunTellsTheNextStory, options);
}

TEST(StoryThirdStageOnScreen, TheAdventureGoesOnThroughTheSecondStageToTheThird)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(900);
    RunUnderXvfb(TheAdventureGoesOnToTheThirdStage, options);
}

} // namespace
} // namespace Kova::Test::StoryOnScreen
