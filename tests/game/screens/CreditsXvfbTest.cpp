// The roads to the credits of BriskoVelmar on a virtual X display, driven as a
// player does, with the player files written beforehand by the game's own
// code: the main menu's mode buttons hovered in the tune's order, and the
// last level of the last stage won, whose board leaves for the credits. Each
// checks what only the credits draw: the pages' dots on the LED sign at
// (228, 51), 2 by 2 pixels 4 apart with the room between them, and the bust
// or the trophy on the pedestal; then "Continue" (shown by a click) leads back
// to the main menu. Drawn in software, so that the screen holds the content's
// pixels exactly.

#include "framework/core/PathUtils.h"
#include "game/catalogue/StageMgr.h"
#include "game/physics/Ball.h"
#include "game/physics/LevelFile.h"
#include "game/physics/PhysObj.h"
#include "game/players/PlayerInfo.h"
#include "game/players/ProfileMgr.h"
#include "game/screens/CreditsScreen.h"
#include "game/screens/MainMenu.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/Programs.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace Kova::Test {
// A named namespace: the file is compiled in one batch with the other screen tests.
namespace CreditsRoads {

// The lit dots of the sign's middle: 2 by 2 pixels of one bright colour where
// the room has an unlit dot. None unless the rest of the sign's middle, the
// gaps between the dots and the dots that are not lit, shows the room itself
// (not darkened, as it is while the light comes on).
int LitSignDots(const Screenshot& shot, const ContentImage& room)
{
    constexpr int Pitch = CreditsScreen::DoodlePitch;
    int lit = 0;
    int roomPixels = 0;
    int checked = 0;
    const auto roomShown = [&](int x, int y) {
        ++checked;
        roomPixels += ColoursNear(shot.Pixel(x, y), room.Pixel(x, y), 8);
    };
    for (int y = CreditsScreen::SignY; y + Pitch <= CreditsScreen::SignY + CreditsScreen::SignHeight; y += Pitch)
        for (int x = 320; x < 700; x += Pitch) {
            roomShown(x + 2, y);
            roomShown(x, y + 2);
            const std::uint32_t dot = shot.Pixel(x, y);
            const bool bright = ((dot >> 16) & 0xFF) >= 96 || ((dot >> 8) & 0xFF) >= 96 || (dot & 0xFF) >= 96;
            if (bright && ColoursNear(shot.Pixel(x + 1, y), dot, 4) && ColoursNear(shot.Pixel(x, y + 1), dot, 4) &&
                ColoursNear(shot.Pixel(x + 1, y + 1), dot, 4))
                ++lit;
            else
                roomShown(x, y);
        }
    return roomPixels * 10 >= checked * 9 ? lit : 0;
}

struct CreditsPictures {
    ContentImage room = ScreenDriver::LoadContentImage("images/credits/credits_room.png");
    ContentImage plate = ScreenDriver::LoadContentImage("images/trophy/trophy_exit_button.png");
    ContentImage play = ScreenDriver::LoadContentImage("images/dialog/dlg_playbutton1.png");
    ContentImage quit = ScreenDriver::LoadContentImage("images/dialog/dlg_purplebutton.png");

    bool Valid() const { return room.Valid() && plate.Valid() && play.Valid() && quit.Valid(); }
};

// On the credits: the sign's pages and the picture in front of the sign,
// then a click for "Continue", which leads back to the main menu.
void WatchTheCreditsAndLeave(ScreenDriver& game, ScreenSteps& steps, const CreditsPictures& pictures,
                             const std::string& front, const Point& frontAt)
{
    const ContentImage picture = ScreenDriver::LoadContentImage(front);
    ASSERT_TRUE(picture.Valid()) << front;
    const Screenshot& shot = steps.shot;
    game.MovePointer(790, 590);
    ASSERT_TRUE(steps.WaitFor([&] { return LitSignDots(shot, pictures.room) >= 40; }, "sign"))
        << LitSignDots(shot, pictures.room) << " dots";
    EXPECT_TRUE(steps.WaitFor([&] {
        return ScreenDriver::MatchImage(shot, picture, Rect(0, 0, picture.width, picture.height), frontAt.x,
                                        frontAt.y) >= 0.9;
    }, "front"));

    // A click anywhere brings "Continue" in on its plate.
    game.Click(500, 300);
    game.MovePointer(790, 590);
    const int buttonWidth = pictures.play.width;
    const int buttonX = 400 - buttonWidth / 2;
    ASSERT_TRUE(steps.WaitFor([&] {
        return ScreenDriver::MatchImage(shot, pictures.plate, Rect(0, 0, pictures.plate.width, 12), buttonX - 30,
                                        CreditsScreen::ContinueY - 16) >= 0.9;
    }, "continue"));
    game.Click(400, CreditsScreen::ContinueY + pictures.play.height / 4);
    ASSERT_TRUE(steps.WaitFor([&] { return MainMenuShown(shot, pictures.quit); }, "menu-again"));
}

void HoverTheTuneToTheCredits()
{
    ScreenDriver game("credits-tune");
    UseSoftwareDrawing();
    SetAppDataFolder(game.UserDataFolder());
    WriteProfile("Alpha", 0, 1);
    const CreditsPictures pictures;
    ASSERT_TRUE(pictures.Valid());
    struct HotSpot {
        int id;
        ContentImage image;
        int cels;
    };
    const HotSpot spots[] = {
        {MainMenu::AdventureId, ScreenDriver::LoadContentImage("images/mainmenu/mm_adventure.png"), 2},
        {MainMenu::QuickPlayId, ScreenDriver::LoadContentImage("images/mainmenu/mm_solo.png"), 2},
        {MainMenu::DuelId, ScreenDriver::LoadContentImage("images/mainmenu/mm_duel.png"), 2},
        {MainMenu::ChallengeId, ScreenDriver::LoadContentImage("images/mainmenu/mm_challenge.png"), 2},
        {MainMenu::ReplaysId, ScreenDriver::LoadContentImage("images/dialog/dlg_brownbutton1.png"), 3},
    };
    for (const HotSpot& spot : spots)
        ASSERT_TRUE(spot.image.Valid()) << spot.id;

    ASSERT_TRUE(game.Start());
    ScreenSteps steps(game, "credits-tune");
    ASSERT_TRUE(ReachMainMenu(game, steps.shot, "credits-tune"));

    // The mode buttons pointed at in the tune's order: each note a button's middle. A busy machine draws
    // slowly, so each note waits until the menu shows the pointer there: the mode button's lit picture, or,
    // on "Replays" (always drawn), the last mode button's picture gone.
    const HotSpot* last = nullptr;
    for (std::size_t note = 0; note < MainMenu::TuneSequence.size(); ++note) {
        const int id = MainMenu::TuneSequence[note];
        const HotSpot* spot = nullptr;
        for (const HotSpot& candidate : spots)
            if (candidate.id == id)
                spot = &candidate;
        ASSERT_NE(spot, nullptr) << id;
        const Point at = MainMenu::ButtonPosition(id);
        game.MovePointer(at.x + spot->image.width / 2, at.y + spot->image.height / (2 * spot->cels));
        const std::string step = "note-" + std::to_string(note);
        if (note + 1 == MainMenu::TuneSequence.size()) {
            // The curtains may cover the menu at once.
            ASSERT_TRUE(steps.WaitFor([&] {
                return HotSpotShown(steps.shot, spot->image, at) >= 0.9 || !MainMenuShown(steps.shot, pictures.quit);
            }, step));
        } else if (spot->cels == 2) {
            ASSERT_TRUE(steps.WaitFor([&] { return HotSpotShown(steps.shot, spot->image, at) >= 0.9; }, step));
            last = spot;
        } else if (last != nullptr) {
            const Point lastAt = MainMenu::ButtonPosition(last->id);
            ASSERT_TRUE(steps.WaitFor([&] { return HotSpotShown(steps.shot, last->image, lastAt) < 0.5; }, step));
        }
    }
    WatchTheCreditsAndLeave(game, steps, pictures, "images/credits/credits_bust.png", Point{106, 333});
    ASSERT_TRUE(game.Close());
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(120)), 0) << game.LogText();
}

// The content's adventure: its last stage (the masters') ends in the level
// the test makes of one peg, which a shot clears.
constexpr int LastStage = 11;
constexpr int LastLevel = 4;
constexpr const char* LastLevelName = "master_peak";
// The peg's place on the screen, and where a click shoots straight down at it (high above the results' buttons).
constexpr float PegX = 400.0f;
constexpr float PegY = 300.0f;
const Point StraightDown{400, 110};
// The results of a level.
constexpr int ResultsWidth = 440;

// The adventure's last level made one peg, so one shot wins it.
void WriteOnePegLastLevel(const std::string& content)
{
    // One of the content's first level's fixed pegs, alone, straight under the launcher.
    std::ifstream level(content + "/levels/first_light.dat", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(level)), std::istreambuf_iterator<char>());
    PhysObjList kept;
    for (const RefPtr<PhysObj>& object : ReadLevelBytes(bytes.data(), bytes.size())) {
        auto* peg = dynamic_cast<Ball*>(object.Get());
        if (peg != nullptr && peg->mPegInfo && peg->mShapeKind != ShapeKindMovingBall && kept.empty()) {
            peg->SetPos(PegX - 75.0f, PegY - 40.0f);
            kept.push_back(object);
        }
    }
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_TRUE(WriteLevelFile(content + "/levels/" + LastLevelName + ".dat", kept, false));
}

// Nothing of the unlock catalogue counts: only the adventure's own trophy is unlocked.
class NoCatalogue : public UnlockCatalogue {
public:
    int CountMainChallenges() const override { return 0; }
    int CountMainLevels() const override { return 0; }
};

// A player who finished the adventure once, at its last level again, the adventure's trophy shown.
void WriteProfileAtTheLastLevel()
{
    ProfileMgr profiles;
    PlayerInfo* profile = profiles.AddProfile("Alpha");
    ASSERT_NE(profile, nullptr);
    profile->mAdventureStage = LastStage;
    profile->mAdventureLevel = LastLevel;
    profile->mFurthestStage = LastStage;
    profile->mFurthestLevel = LastLevel;
    profile->mAdventureCompletions = 1;
    profile->mStoryPending = false;
    profile->mNoticeHandled = true;
    profile->mCharactersShown = 11;
    ASSERT_EQ(profile->CheckUnlocks(NoCatalogue()), 1);
    profile->MarkUnlockNoticeSeen(PlayerInfo::FeatureAdventure);
    ASSERT_TRUE(profile->Save());
    ASSERT_TRUE(profiles.Save());
}

void WinTheLastLevelToTheCredits()
{
    GameSession session("credits-board", std::chrono::seconds(300));
    ScreenDriver& game = session.Game();
    UseSoftwareDrawing();
    SetAppDataFolder(game.UserDataFolder());
    WriteOnePegLastLevel(game.ContentFolder());
    WriteProfileAtTheLastLevel();
    const CreditsPictures pictures;
    const ContentImage box = ScreenDriver::LoadContentImage("images/dialog/dlg_dialogbox.png");
    const ContentImage strip = ScreenDriver::LoadContentImage("images/game/ballpeg.png");
    ASSERT_TRUE(pictures.Valid() && box.Valid() && strip.Valid());
    const std::vector<RefPtr<Ball>> pegs = LevelPegs(game.ContentFolder(), LastStage, LastLevel);
    ASSERT_EQ(pegs.size(), 1u);

    ASSERT_TRUE(session.ReachMainMenu());
    session.ClickMode(MainMenu::AdventureId, "images/mainmenu/mm_adventure.png");
    // The masters' stage lets the player choose a character.
    Screenshot choice;
    const bool chosen = PlayThroughStageTipAndCharacterChoice(game, choice, std::chrono::seconds(240));
    game.KeepOnFailure(choice, "credits-board-choice", chosen);
    ASSERT_TRUE(chosen) << game.LogText();
    game.MovePointer(StraightDown.x, StraightDown.y);
    ASSERT_TRUE(session.WaitFor([&] { return PegsDrawn(session.Shot(), strip, pegs) >= 0.9; }, "board"));
    // One shot straight down clears the level; another only when the first went astray.
    auto lastShot = std::chrono::steady_clock::now() - std::chrono::seconds(30);
    ASSERT_TRUE(session.WaitFor([&] {
        if (DialogOfWidth(session.Shot(), box, ResultsWidth))
            return true;
        if (std::chrono::steady_clock::now() - lastShot > std::chrono::seconds(20)) {
            // The launcher follows the pointer, which stays where it aimed.
            game.Click(StraightDown.x, StraightDown.y);
            lastShot = std::chrono::steady_clock::now();
        }
        return false;
    }, "shots"));

    // The results' one button ("Next Stage", across the row) leaves the board, which draws its curtains and
    // leaves for the credits.
    const std::optional<DialogBoxTop> results = session.Settle(box, ResultsWidth, -1, "results");
    ASSERT_TRUE(results.has_value());
    const std::optional<Rect> leave = FooterOf(session.Shot(), box, *results);
    ASSERT_TRUE(leave.has_value());
    ScreenSteps steps(game, "credits-board", std::chrono::seconds(300));
    ASSERT_TRUE(steps.WaitFor([&] {
        if (LitSignDots(steps.shot, pictures.room) > 0)
            return true;
        if (DialogOfWidth(steps.shot, box, ResultsWidth)) {
            game.ClickCentre(*leave);
            game.MovePointer(790, 590);
        }
        return false;
    }, "board-exit"));
    WatchTheCreditsAndLeave(game, steps, pictures, "images/credits/credits_trophy_adv.png", Point{100, 405});
    session.Quit();
}

TEST(CreditsOnScreen, TheLastLevelWonLeavesTheBoardForTheCredits)
{
    PlayWholeGameUnderXvfb(WinTheLastLevelToTheCredits, "the adventure's last level");
}

TEST(CreditsOnScreen, TheMenusTuneLeadsToTheCreditsAndContinueBackToTheMenu)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(600);
    RunUnderXvfb(HoverTheTuneToTheCredits, options);
}

} // namespace CreditsRoads
} // namespace Kova::Test
