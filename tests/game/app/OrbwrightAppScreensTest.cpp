// The application's screen switching over plain screens: slides between the
// screens, one menu however often it is shown, the board started over the
// story, and a game in progress saved before its board goes.

#include "game/app/OrbwrightApp.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "game/board/Board.h"
#include "game/board/CurrentBoard.h"
#include "game/catalogue/StageMgr.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/controls/WidgetMover.h"
#include "game/players/GameMode.h"
#include "tests/game/app/AppScreensSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Kova {
namespace {

using Test::LoadedApp;

TEST(AppScreens, TheMainMenuShownTwiceKeepsItsObjectAndDropsTheOtherScreens)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.ShowMainMenu();
    MainMenuView* menu = app.GetMainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(app.GetLoadingScreen(), nullptr);
    app.ShowHelpScreen(2);
    ASSERT_NE(app.GetHelpScreen(), nullptr);
    app.ShowMainMenu();
    EXPECT_EQ(app.GetMainMenu(), menu);
    EXPECT_EQ(app.GetHelpScreen(), nullptr);
    EXPECT_TRUE(loaded.Shows(menu));
    EXPECT_EQ(app.widgetManager->mFocusWidget, menu);
}

TEST(AppScreens, AShowRoutineSlidesTheOldScreenOutAndTheNewOneInFromTheOtherSide)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.ShowMainMenu();
    loaded.Steps(20);
    Widget* menu = app.GetMainMenu();
    app.ShowLevelScreen();
    Widget* level = app.GetLevelScreen();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(app.GetMainMenu(), nullptr);
    EXPECT_TRUE(app.GetWidgetMover()->IsRemoving(menu));
    EXPECT_EQ(app.GetLastSlideDirection(), 1);
    loaded.Steps(1);
    EXPECT_EQ(level->mX, 760) << "from the right, one step in";
    EXPECT_EQ(menu->mX, -40);
    loaded.Steps(19);
    EXPECT_EQ(level->mX, 0);
    EXPECT_FALSE(app.widgetManager->HasChild(menu)) << "the mover removed and deleted it";
    EXPECT_FALSE(app.GetWidgetMover()->IsBusy());

    // Back: the level screen leaves to the right, the menu comes from the left.
    app.ShowMainMenu();
    loaded.Steps(1);
    EXPECT_EQ(app.GetMainMenu()->mX, -760);
    EXPECT_EQ(level->mX, 40);
    loaded.Steps(19);
    EXPECT_FALSE(app.widgetManager->HasChild(level));
}

TEST(AppScreens, TheBoardHoldsEverySlideUntilItIsReady)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.ShowMainMenu();
    loaded.Steps(20);
    Widget* menu = app.GetMainMenu();
    app.StartLevelInMode(GameModeQuickPlay, 0, 0);
    Board* board = app.GetBoard();
    ASSERT_NE(board, nullptr);
    loaded.Steps(5);
    EXPECT_EQ(menu->mX, 0) << "held until the board's first update";
    EXPECT_TRUE(app.widgetManager->HasChild(menu));
    // The board's first update lets the slides go.
    board->Update();
    loaded.Steps(1);
    EXPECT_EQ(board->mX, 760);
    EXPECT_EQ(menu->mX, -40);
}

TEST(AppScreens, ACatalogueLevelsBoardNamesItOnItsTitleCard)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.StartLevelInMode(GameModeQuickPlay, 0, 0);
    Board* board = app.GetBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetLinks().mStageMgr, app.GetStageMgr());
    board->RenderTitleCard();
    EXPECT_NE(board->GetTitleCard().mTitleCardImage, nullptr) << board->mMatch.GetLevel().mLevelPath;
}

// The board plays the level the screens chose, as the application handed it
// down, and a restart plays it again whatever the application holds since.
TEST(AppScreens, TheBoardPlaysTheLevelOfItsSetup)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    const LevelInfo* level = app.GetStageMgr()->GetStage(1)->GetLevel(2);
    ASSERT_NE(level, nullptr);
    app.StartLevelInMode(GameModeQuickPlay, 1, 2);
    Board* board = app.GetBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->mMatch.GetSetup().mode, GameModeQuickPlay);
    EXPECT_EQ(board->mMatch.GetSetup().level.stage, 1);
    EXPECT_EQ(board->mMatch.GetSetup().level.index, 2);
    EXPECT_EQ(board->mMatch.GetSetup().level.name, level->mFile);
    EXPECT_EQ(board->mMatch.GetLevel().mLevelPath, CatalogueLevelPath(level->mFile));

    app.SetAdventurePosition(0, 0);
    board->StartLevel(false);
    EXPECT_EQ(board->mMatch.GetLevel().mLevelPath, CatalogueLevelPath(level->mFile));
}

TEST(AppScreens, AChallengesPickEntryPlaysThePickedLevelOfItsSetup)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    const LevelInfo* level = app.GetStageMgr()->GetStage(0)->GetLevel(1);
    ASSERT_NE(level, nullptr);
    RefPtr<TrophyInfo> challenge(new TrophyInfo);
    challenge->mLevels = {"pick"};
    app.SetCurrentChallenge(challenge);
    app.SetPickedLevelName(level->mFile);
    app.SetGameMode(GameModeChallenge);
    app.StartBoard(true);
    Board* board = app.GetBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->mMatch.GetSetup().challenge.Get(), challenge.Get());
    EXPECT_EQ(board->mMatch.GetSetup().pickedLevel, level->mFile);
    EXPECT_EQ(board->mMatch.GetLevel().mTrophy.Get(), challenge.Get());
    EXPECT_EQ(board->mMatch.GetLevel().mLevelPath, CatalogueLevelPath(level->mFile));

    app.SetPickedLevelName("");
    board->StartLevel(false);
    EXPECT_EQ(board->mMatch.GetLevel().mLevelPath, CatalogueLevelPath(level->mFile));
}

TEST(AppScreens, TheStoryStaysOnTopOfANewBoardForAHundredUpdatesAndDelaysItsStart)
{
    LoadedApp loaded;
    loaded.screens->storyTransition = 0.8f;
    OrbwrightApp& app = *loaded.app;
    app.SetGameMode(GameModeAdventure);
    app.ShowStoryScreen();
    loaded.Steps(20);
    Widget* story = app.GetStoryScreen();
    ASSERT_NE(story, nullptr);
    app.StartBoard(true, true);
    Board* board = app.GetBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(static_cast<Kova::Test::PlainStoryScreen*>(story)->boardBehind);
    EXPECT_EQ(board->mMatch.GetOpening().startDelay, 30) << "0.8 x 100 - 50";
    EXPECT_EQ(app.widgetManager->mChildren.back(), story);
    loaded.Steps(99);
    EXPECT_TRUE(app.widgetManager->HasChild(story));
    EXPECT_EQ(app.widgetManager->mChildren.back(), story);
    EXPECT_EQ(story->mX, 0);
    loaded.Steps(1);
    EXPECT_FALSE(app.widgetManager->HasChild(story));
    EXPECT_EQ(app.GetStoryScreen(), nullptr);
}

// Everything that asks for the current board (the effects, the balls' and pegs' drawing) sees the board
// that is playing: a duel's buckets, the spinning fireball and the finale's flippers follow it.
TEST(AppScreens, TheBoardThatPlaysIsTheCurrentBoardUntilItIsLeft)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    EXPECT_EQ(GetCurrentBoard(), nullptr);
    app.StartLevelInMode(GameModeDuel, 0, 0);
    Board* first = app.GetBoard();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetCurrentBoard(), first);
    EXPECT_EQ(ToBoardX(100), 100 - Board::FieldX);
    // Only one board is ever up: a new level's board takes over.
    app.StartLevelInMode(GameModeQuickPlay, 0, 1);
    Board* second = app.GetBoard();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetCurrentBoard(), second);
    app.ShowMainMenu();
    EXPECT_EQ(app.GetBoard(), nullptr);
    EXPECT_EQ(GetCurrentBoard(), nullptr) << "no game is shown, even while the board slides out";
    loaded.Steps(40);
    EXPECT_EQ(GetCurrentBoard(), nullptr);
}

TEST(AppScreens, ABoardStartedWhileTheLastOneSlidesOutTakesItsPlaceAtOnce)
{
    // The new board empties the image cache that the leaving one still draws from.
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.StartLevelInMode(GameModeQuickPlay, 0, 0);
    loaded.Steps(40);
    app.ShowMainMenu();
    loaded.Steps(5);
    app.StartLevelInMode(GameModeQuickPlay, 0, 1);
    int boards = 0;
    for (const Widget* child : app.widgetManager->mChildren)
        boards += dynamic_cast<const Board*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(boards, 1);
    MemoryImage image;
    image.CreateBlank(app.widgetManager->mWidth, app.widgetManager->mHeight);
    Graphics g(&image);
    app.widgetManager->DrawToImage(g);
}

TEST(AppScreens, LeavingAGameInProgressSavesItBeforeTheBoardGoes)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    ASSERT_NE(app.GetProfile(), nullptr);
    app.GetProfile()->mStoryPending = false;
    app.StartAdventure();
    ASSERT_NE(app.GetBoard(), nullptr);
    const std::string save = app.Profile().GetSaveGamePath(GameModeAdventure);
    ASSERT_FALSE(save.empty());
    std::filesystem::remove(Kova::Test::FsPath(save));
    app.ShowMainMenu();
    EXPECT_EQ(app.GetBoard(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(Kova::Test::FsPath(save))) << save;
}

TEST(AppScreens, TheAdventureOpensWithTheIntroOrTheStoryWhileTheStoryIsPending)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    PlayerInfo& profile = *app.GetProfile();
    profile.mStoryPending = true;
    app.StartAdventure();
    EXPECT_NE(app.GetIntroScreen(), nullptr);
    EXPECT_FALSE(profile.mStoryPending);
    EXPECT_EQ(app.GetBoard(), nullptr);

    profile.mStoryPending = true;
    profile.mAdventureStage = 2;
    app.StartAdventure();
    EXPECT_NE(app.GetStoryScreen(), nullptr);

    profile.mStoryPending = true;
    profile.mAdventureLevel = 3;
    app.StartAdventure();
    EXPECT_NE(app.GetBoard(), nullptr) << "not at a stage's first level";
}

} // namespace
} // namespace Kova
