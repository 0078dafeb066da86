// The main menu of BriskoVelmar on a virtual X display, driven as a player
// does, with the player files written beforehand by the game's own profile
// code: the buttons stand at their places, the mode hot spots stay blank until
// pointed at, the greeting shows its link at (145, 115), "Quit?" rises from
// below to (235, 280), Duel is locked (42), Quick Play with a saved game asks
// "Continue Game?" (25), a save whose body the test broke gives "Save Game
// Error" (26), and a profile that finished the adventure once reaches
// "Restart Adventure?" (8) from the adventure's question. Drawn in software,
// so that the screen holds the content's pixels exactly. The dialogs are told
// apart by their widths, which the application gives each one (at least).

#include "framework/core/PathUtils.h"
#include "framework/resources/DataSync.h"
#include "game/catalogue/StageMgr.h"
#include "game/players/GameMode.h"
#include "game/players/PlayerInfo.h"
#include "game/players/ProfileMgr.h"
#include "game/screens/MainMenu.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/Programs.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace Kova::Test {
namespace {

// The head of a saved game that names the level, followed by a body no board can read.
void WriteBrokenSave(const std::string& path, const std::string& level)
{
    DataWriter writer;
    writer.OpenMemory(64);
    writer.WriteInt32(82);
    writer.WriteBoolByte(true);
    writer.WriteInt32(0);     // level index
    writer.WriteInt32(3);     // shots taken
    writer.WriteInt32(12345); // score
    writer.WriteInt32(7);     // balls left
    writer.WriteInt32(0);     // challenge
    writer.WriteString(level);
    writer.WriteBool(false);
    writer.FlushBits();
    for (int i = 0; i < 16; ++i)
        writer.WriteInt32(-1);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(writer.GetData()), writer.GetDataLength());
    ASSERT_TRUE(file.good()) << path;
}

void DriveTheMainMenu()
{
    ScreenDriver game("menu");
    UseSoftwareDrawing();
    SetAppDataFolder(game.UserDataFolder());

    // A player at the first level of the first stage who has finished the
    // adventure once, with a quick play save and an adventure save whose bodies are broken.
    std::string firstLevel;
    {
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(game.ContentFolder());
        StageMgr stages(nullptr);
        ASSERT_TRUE(stages.Load());
        const StageInfo* stage = stages.GetStage(0);
        ASSERT_NE(stage, nullptr);
        ASSERT_NE(stage->GetLevel(0), nullptr);
        firstLevel = stage->GetLevel(0)->mFile;
        std::filesystem::current_path(previous);
    }
    {
        ProfileMgr profiles;
        PlayerInfo* profile = profiles.AddProfile("Alpha");
        ASSERT_NE(profile, nullptr);
        profile->mAdventureStage = 0;
        profile->mAdventureLevel = 0;
        profile->mAdventureCompletions = 1;
        profile->mStoryPending = false;
        ASSERT_TRUE(profile->Save());
        ASSERT_TRUE(profiles.Save());
        WriteBrokenSave(profile->GetSaveGamePath(GameModeQuickPlay), firstLevel);
        WriteBrokenSave(profile->GetSaveGamePath(GameModeAdventure), firstLevel);
    }

    const ContentImage purple = ScreenDriver::LoadContentImage("images/dialog/dlg_purplebutton.png");
    const ContentImage brown = ScreenDriver::LoadContentImage("images/dialog/dlg_brownbutton1.png");
    const ContentImage box = ScreenDriver::LoadContentImage("images/dialog/dlg_dialogbox.png");
    struct HotSpot {
        int id;
        ContentImage image;
    };
    const HotSpot hotSpots[] = {
        {MainMenu::AdventureId, ScreenDriver::LoadContentImage("images/mainmenu/mm_adventure.png")},
        {MainMenu::QuickPlayId, ScreenDriver::LoadContentImage("images/mainmenu/mm_solo.png")},
        {MainMenu::DuelId, ScreenDriver::LoadContentImage("images/mainmenu/mm_duel.png")},
        {MainMenu::ChallengeId, ScreenDriver::LoadContentImage("images/mainmenu/mm_challenge.png")},
    };
    ASSERT_TRUE(purple.Valid() && brown.Valid() && box.Valid());
    for (const HotSpot& spot : hotSpots)
        ASSERT_TRUE(spot.image.Valid()) << spot.id;

    ASSERT_TRUE(game.Start());
    game.MovePointer(790, 590);
    ScreenSteps steps(game, "menu");
    Screenshot& shot = steps.shot;
    ASSERT_TRUE(ReachMainMenu(game, shot, "menu"));

    // The small buttons at their places (their top edges, which the labels leave clear), the greeting's link
    // at its place for a player who has begun the adventure.
    ASSERT_TRUE(steps.WaitFor([&] { return GreetingLinkPixels(shot) > 40; }, "greeting"));
    const int linkLeft = GreetingLinkLeft(shot);
    EXPECT_GE(linkLeft, GreetingLinkX);
    EXPECT_LE(linkLeft, GreetingLinkX + 4);
    for (const int id : {MainMenu::ReplaysId, MainMenu::OptionsId, MainMenu::StatsId}) {
        const Point at = MainMenu::ButtonPosition(id);
        // Right of where "Quit" overlaps "Stats".
        constexpr int Clear = 50;
        EXPECT_GE(ScreenDriver::MatchImage(shot, brown, Rect(Clear, 0, brown.width - Clear, brown.height / 12),
                                           at.x + Clear, at.y),
                  0.9)
            << id;
    }
    // The hot spots are blank until pointed at, then show their picture.
    for (const HotSpot& spot : hotSpots)
        EXPECT_LT(HotSpotShown(shot, spot.image, MainMenu::ButtonPosition(spot.id)), 0.5) << spot.id;
    for (const HotSpot& spot : hotSpots) {
        const Point at = MainMenu::ButtonPosition(spot.id);
        game.MovePointer(at.x + spot.image.width / 2, at.y + spot.image.height / 4);
        steps.WaitFor([&] { return HotSpotShown(shot, spot.image, at) >= 0.9; }, "hot-spot-" + std::to_string(spot.id));
    }
    game.MovePointer(790, 590);
    steps.WaitFor([&] { return HotSpotShown(shot, hotSpots[3].image, MainMenu::ButtonPosition(MainMenu::ChallengeId)) < 0.5; },
            "hot-spot-left");

    // "Quit?" rises from below to (235, 280); "No" sends it away.
    const Point quit = MainMenu::ButtonPosition(MainMenu::QuitId);
    game.Click(quit.x + purple.width / 2, quit.y + purple.height / 6);
    const int cw = box.width / 3;
    const Rect topLeft(0, 0, cw, box.height / 3);
    std::optional<int> firstTop;
    ASSERT_TRUE(steps.WaitFor([&] {
        const std::vector<Point> tops = FindImagePart(shot, box, topLeft, Rect(235, 0, 1, shot.height - cw));
        if (!tops.empty() && !firstTop)
            firstTop = tops.front().y;
        return !tops.empty() && tops.front().y == 280;
    }, "quit"));
    ASSERT_TRUE(firstTop.has_value());
    EXPECT_GE(*firstTop, 280) << "it came up from below";
    std::optional<DialogBoxOnScreen> question = FindDialogBoxOfWidth(shot, box, 350);
    ASSERT_TRUE(question.has_value());
    EXPECT_EQ(question->left, 235);
    game.ClickCentre(question->StandardButton(1)); // "No"
    ASSERT_TRUE(steps.WaitFor([&] { return FindDialogBoxes(shot, box).empty(); }, "quit-gone"));

    // Duel is locked for a player who has finished no stage: "Locked" (42), width 350.
    const Point duel = MainMenu::ButtonPosition(MainMenu::DuelId);
    game.Click(duel.x + hotSpots[2].image.width / 2, duel.y + hotSpots[2].image.height / 4);
    const std::optional<DialogBoxOnScreen> locked = steps.Settle(box, 350, "locked");
    ASSERT_TRUE(locked.has_value());
    game.ClickCentre(locked->StandardButton(-1));
    ASSERT_TRUE(steps.WaitFor([&] { return FindDialogBoxes(shot, box).empty(); }, "locked-gone"));

    // Quick Play with a saved game asks "Continue Game?" (25, width 375); its body is broken:
    // "Save Game Error" (26, width 350) over the main menu.
    const Point quickPlay = MainMenu::ButtonPosition(MainMenu::QuickPlayId);
    game.Click(quickPlay.x + hotSpots[1].image.width / 2, quickPlay.y + hotSpots[1].image.height / 4);
    std::optional<DialogBoxOnScreen> settled = steps.Settle(box, 375, "continue");
    ASSERT_TRUE(settled.has_value());
    const Rect footer = settled->StandardButton(-1);
    const int choiceWidth = (footer.width - 8) / 2;
    game.ClickCentre(Rect(footer.x, footer.y - 40, choiceWidth, 40)); // "Continue"
    // Its header makes this note wider than the usual 350.
    settled = steps.Settle(box, -375, "save-error");
    ASSERT_TRUE(settled.has_value());
    EXPECT_TRUE(MainMenuShown(shot, purple)) << "over the main menu";
    game.ClickCentre(settled->StandardButton(-1));
    // Then the note that the broken file was kept aside (width 350).
    settled = steps.Settle(box, 350, "kept-aside");
    ASSERT_TRUE(settled.has_value());
    game.ClickCentre(settled->StandardButton(-1));
    ASSERT_TRUE(steps.WaitFor([&] { return FindDialogBoxes(shot, box).empty(); }, "save-error-gone"));

    // The adventure's question offers "New Game" to a player who finished it once:
    // "Restart Adventure?" (8, width 460).
    const Point adventure = MainMenu::ButtonPosition(MainMenu::AdventureId);
    game.Click(adventure.x + hotSpots[0].image.width / 2, adventure.y + hotSpots[0].image.height / 4);
    settled = steps.Settle(box, 375, "adventure-question");
    ASSERT_TRUE(settled.has_value());
    const Rect row = settled->StandardButton(-1);
    const int half = (row.width - 8) / 2;
    game.ClickCentre(Rect(row.x + half + 8, row.y - 40, half, 40)); // "New Game"
    ASSERT_TRUE(steps.WaitFor([&] { return FindDialogBoxOfWidth(shot, box, 460).has_value(); }, "restart-adventure"));

    ASSERT_TRUE(game.Close());
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(120)), 0) << game.LogText();
}

TEST(MainMenuOnScreen, ButtonsGreetingQuitLocksAndTheSavedGameQuestions)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(900);
    RunUnderXvfb(DriveTheMainMenu, options);
}

} // namespace
} // namespace Kova::Test
