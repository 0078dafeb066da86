// The screens the application shows and the routes between them: the
// loading screen, the main menu and the board in the mode a menu chose, and
// the adventure's way from level to level.

#include "game/app/OrbwrightApp.h"

#include "framework/core/PathUtils.h"
#include "framework/sound/MusicInterface.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/AppDialogs.h"
#include "game/app/GameScreens.h"
#include "game/board/Board.h"
#include "game/board/CurrentBoard.h"
#include "game/editor/LevelEditor.h"
#include "game/controls/WidgetMover.h"
#include "game/controls/GlimoraDialog.h"
#include "game/catalogue/StageMgr.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/content/GameHelpers.h"
#include "game/players/PlayerInfo.h"
#include "game/presentation/ImageMgr.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

namespace Kova {

namespace {

constexpr int MaxAdventureCompletions = 1000000;

} // namespace

std::vector<Platform::Utf8Path> OrbwrightApp::FindReplayFiles()
{
    std::vector<Platform::Utf8Path> found;
    std::error_code error;
    // The data folder is a Windows-style narrow path: the file system wants UTF-8 and slashes.
    std::string fsFolder = Platform::NarrowToUtf8(GetAppDataFolder() + "userdata/replays");
    std::replace(fsFolder.begin(), fsFolder.end(), '\\', '/');
    const std::filesystem::path folder = fsFolder;
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        // Names stay as the system spells them (never narrowed), and the
        // extension matches in any case, as the game's own file opening does.
        std::string extension = item.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
            [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (item.is_regular_file(error) && extension == ".vodr")
            found.push_back(Platform::Utf8Path{item.path().string()});
    }
    std::sort(found.begin(), found.end(),
        [](const Platform::Utf8Path& a, const Platform::Utf8Path& b) { return a.text < b.text; });
    return found;
}

void OrbwrightApp::PlaceScreen(Widget* made)
{
    made->Resize(0, 0, screen.width, screen.height);
    widgetManager->AddChild(made);
    widgetManager->SetFocus(made);
}

void OrbwrightApp::SlideOutScreen(int direction, Widget* screen)
{
    if (screen == nullptr)
        return;
    mWidgetMover->SlideOut(screen, direction);
    if (direction != 0)
        mLastSlideDirection = direction;
}

void OrbwrightApp::SlideInScreen(Widget* screen, int direction)
{
    mWidgetMover->SlideIn(screen, direction);
    // No catch-up of the updates that building the screen took.
    ResetFrameTimer();
}

void OrbwrightApp::SlideInLikeLast(Widget* screen)
{
    if (mLastSlideDirection != 0)
        SlideInScreen(screen, mLastSlideDirection);
}

void OrbwrightApp::RemoveScreenWidget(Widget* screen)
{
    // A screen sliding out belongs to the mover, which deletes it when it is out.
    if (screen == nullptr || mWidgetMover->IsRemoving(screen))
        return;
    mWidgetMover->Remove(screen);
    if (widgetManager->HasChild(screen))
        widgetManager->RemoveChild(screen);
    DeleteWidgetLater(screen);
}

void OrbwrightApp::RemoveBoard(bool saveGame)
{
    if (mBoard == nullptr)
        return;
    if (saveGame && mBoard->HasGameInProgress())
        mBoard->SaveGame();
    mBoard->RemoveChildWidgets();
    RemoveScreen(mBoard);
    // A board still sliding out is no longer the game shown.
    SetCurrentBoard(nullptr);
}

void OrbwrightApp::DropLeavingBoards()
{
    std::vector<Widget*> leaving;
    for (const WidgetMover::Entry& entry : mWidgetMover->GetEntries())
        if (entry.removeWhenDone && dynamic_cast<Board*>(entry.widget) != nullptr)
            leaving.push_back(entry.widget);
    for (Widget* board : leaving) {
        mWidgetMover->Remove(board);
        if (widgetManager->HasChild(board))
            widgetManager->RemoveChild(board);
        DeleteWidgetLater(board);
    }
}

void OrbwrightApp::RemoveScreensButBoard()
{
    RemoveScreen(mHelpScreen);
    RemoveScreen(mProgressScreen);
    RemoveScreen(mLevelScreen);
    RemoveScreen(mLoadingScreen);
    RemoveScreen(mMainMenu);
    RemoveScreen(mTrophyScreen);
    RemoveScreen(mStoryScreen);
    RemoveScreen(mIntroScreen);
    RemoveScreen(mAdventureScreen);
    RemoveScreen(mCreditsScreen);
}

void OrbwrightApp::BringBoardForward()
{
    if (mBoard == nullptr)
        return;
    SlideOutScreen(1, mMainMenu);
    RemoveScreensButBoard();
    SlideInLikeLast(mBoard);
    mBoard->SetVisible(true);
    mBoard->StartLevelMusic();
}

void OrbwrightApp::RemoveAllScreens(bool withBoard)
{
    if (withBoard)
        RemoveBoard(true);
    RemoveScreensButBoard();
    CloseDialogById(CharacterDialogId);
    CloseDialogById(StageDialogId);
}

void OrbwrightApp::ShowLoadingScreen()
{
    AddScreen(mScreens->CreateLoadingScreen(*this), mLoadingScreen);
}

void OrbwrightApp::ShowMainMenu()
{
    if (soundManager)
        soundManager->StopAllSounds();
    // The menu's own screen starts its music.
    mMusic.PlayMenuMusic(false);
    ResetGameSession();
    if (mMainMenu != nullptr) {
        RemoveBoard(true);
        MainMenuView* menu = mMainMenu;
        mMainMenu = nullptr;
        RemoveScreensButBoard();
        mMainMenu = menu;
        widgetManager->SetFocus(mMainMenu);
        return;
    }
    mLastSlideDirection = 2;
    SlideOutScreen(1, mLoadingScreen);
    SlideOutScreen(2, mLevelScreen);
    SlideOutScreen(2, mTrophyScreen);
    SlideOutScreen(2, mStoryScreen);
    SlideOutScreen(2, mAdventureScreen);
    SlideOutScreen(2, mBoard);
    SlideOutScreen(2, mProgressScreen);
    SlideOutScreen(2, mCreditsScreen);
    // The options dialog leaves at the fastest step.
    if (auto* options = dynamic_cast<GlimoraDialog*>(GetDialog(OptionsDialogId)))
        options->mFastClose = true;
    RemoveAllScreens(true);
    OptionsDialogClosed(true);
    AddScreen(mScreens->CreateMainMenu(*this), mMainMenu);
    SlideInLikeLast(mMainMenu);
    // The updates that building the screen took are not caught up.
    ResetFrameTimer();
    FocusOptionsDialog();

    if (mProfile == nullptr) {
        ShowNewUserDialog();
        return;
    }
    if (mCapturedFaeries >= 1) {
        mProfile->mFaeries += mCapturedFaeries;
        mCapturedFaeries = 0;
        mProfile->MarkChanged();
        mProfile->Save();
    }
}

void OrbwrightApp::ShowLevelScreen()
{
    if (soundManager)
        soundManager->StopAllSounds();
    mMusic.PlayMenuMusic(true);
    SlideOutScreen(2, mBoard);
    SlideOutScreen(1, mMainMenu);
    SlideOutScreen(1, mTrophyScreen);
    RemoveAllScreens(true);
    SlideInLikeLast(AddScreen(mScreens->CreateLevelScreen(*this), mLevelScreen));
}

void OrbwrightApp::ShowTrophyScreen()
{
    if (soundManager)
        soundManager->StopAllSounds();
    mMusic.PlayMenuMusic(true);
    mStageMgr->ClearPickStamps();
    SlideOutScreen(2, mBoard);
    SlideOutScreen(2, mLevelScreen);
    SlideOutScreen(1, mMainMenu);
    RemoveAllScreens(true);
    SlideInLikeLast(AddScreen(mScreens->CreateTrophyScreen(*this), mTrophyScreen));
}

void OrbwrightApp::ShowStoryScreen()
{
    mMusic.PlayMenuMusic(false);
    if (mProfile != nullptr) {
        mProfile->mStoryPending = false;
        mProfile->MarkChanged();
    }
    SlideOutScreen(2, mBoard);
    SlideOutScreen(1, mMainMenu);
    RemoveAllScreens(true);
    SlideInLikeLast(AddScreen(mScreens->CreateStoryScreen(*this), mStoryScreen));
}

void OrbwrightApp::ShowIntroScreen()
{
    if (mProfile != nullptr) {
        mProfile->mStoryPending = false;
        mProfile->MarkChanged();
    }
    SlideOutScreen(2, mBoard);
    SlideOutScreen(1, mMainMenu);
    RemoveAllScreens(true);
    SlideInLikeLast(AddScreen(mScreens->CreateIntroScreen(*this), mIntroScreen));
}

void OrbwrightApp::ShowHelpScreen(int page)
{
    if (mHelpScreen != nullptr)
        return;
    ApplyProfileColorBlindMode();
    mLastSlideDirection = 1;
    // Over whatever is up: nothing slides out.
    SlideInScreen(AddScreen(mScreens->CreateHelpScreen(*this, page), mHelpScreen), 1);
}

void OrbwrightApp::CloseHelpScreen()
{
    if (mBoard != nullptr)
        mBoard->SetVisible(true);
    if (mMainMenu != nullptr) {
        mMainMenu->SetVisible(true);
        widgetManager->SetFocus(mMainMenu);
    }
    SlideOutScreen(1, mHelpScreen);
    RemoveScreen(mHelpScreen);
}

ProgressScreenView* OrbwrightApp::ShowProgressScreen(int mode)
{
    SlideOutScreen(2, mBoard);
    SlideOutScreen(1, mMainMenu);
    SlideOutScreen(1, mAdventureScreen);
    RemoveBoard(true);
    RemoveScreen(mMainMenu);
    RemoveScreen(mAdventureScreen);
    if (mProgressScreen != nullptr)
        return mProgressScreen;
    RemoveAllScreens(true);
    SlideInLikeLast(AddScreen(mScreens->CreateProgressScreen(*this, mode), mProgressScreen));
    return mProgressScreen;
}

void OrbwrightApp::ShowAdventureScreen()
{
    mMusic.PlayMenuMusic(false);
    SlideOutScreen(1, mMainMenu);
    int direction = 1;
    if (mProgressScreen != nullptr) {
        RemoveScreen(mAdventureScreen);
        direction = 2;
    } else {
        RemoveAllScreens(true);
        ShowProgressScreen(0);
    }
    SlideInScreen(AddScreen(mScreens->CreateAdventureScreen(*this), mAdventureScreen), direction);
}

Widget* OrbwrightApp::ShowCreditsScreen(int flag, int unlockedFeatures, bool instant)
{
    if (!instant) {
        SlideOutScreen(0, mMainMenu);
        SlideOutScreen(0, mProgressScreen);
    }
    RemoveScreen(mMainMenu);
    RemoveScreen(mProgressScreen);
    if (mCreditsScreen != nullptr)
        return mCreditsScreen;
    RemoveAllScreens(true);
    // The credits screen sizes itself.
    mCreditsScreen = mScreens->CreateCreditsScreen(*this, flag, unlockedFeatures).release();
    widgetManager->AddChild(mCreditsScreen);
    widgetManager->SetFocus(mCreditsScreen);
    if (!instant)
        SlideInLikeLast(mCreditsScreen);
    return mCreditsScreen;
}

void OrbwrightApp::CloseCreditsScreen()
{
    Widget* credits = mCreditsScreen;
    mCreditsScreen = nullptr;
    if (credits != nullptr) {
        mWidgetMover->Remove(credits);
        if (widgetManager->HasChild(credits))
            widgetManager->RemoveChild(credits);
        DeleteWidgetLater(credits);
    }
    if (soundManager)
        soundManager->StopAllSounds();
    ShowMainMenu();
}

void OrbwrightApp::ApplyProfileColorBlindMode()
{
    if (mProfile != nullptr)
        SetColorBlindMode(mProfile->IsColorBlind());
}

Board* OrbwrightApp::MakeBoard()
{
    auto makeEditor = [](Board& b) -> std::unique_ptr<BoardEditor> { return std::make_unique<LevelEditor>(b); };
    const BoardHost host(mLevelsHost, mProfileHost, mProfileHost, mScoresHost, mMusic, mScreensHost);
    auto board = std::make_unique<Board>(host, Board::RulesFactory(), makeEditor);
    board->SetMatchSetup(MakeMatchSetup());
    mBoard = board.release();
    SetCurrentBoard(mBoard);
    mBoard->Resize(0, 0, screen.width, screen.height);
    widgetManager->AddChild(mBoard);
    return mBoard;
}

void OrbwrightApp::StartBoard(bool startLevel, bool overStory)
{
    SlideOutScreen(1, mLoadingScreen);
    SlideOutScreen(1, mMainMenu);
    SlideOutScreen(1, mLevelScreen);
    SlideOutScreen(1, mTrophyScreen);
    SlideOutScreen(1, mHelpScreen);
    SlideOutScreen(overStory ? WidgetMover::HeldOnTop : 1, mStoryScreen);
    SlideOutScreen(1, mAdventureScreen);
    StoryScreenView* story = overStory ? mStoryScreen : nullptr;
    if (story != nullptr) {
        widgetManager->SetFocus(story);
        story->CaptureForHandOver();
    }
    RemoveAllScreens(false);
    // Only one board is ever up.
    RemoveBoard(false);
    DropLeavingBoards();
    ApplyProfileColorBlindMode();
    MakeBoard();
    if (story == nullptr) {
        SlideInLikeLast(mBoard);
        // The board lets the slides go once it is ready.
        mWidgetMover->SetReady(mBoard, false);
        widgetManager->SetFocus(mBoard);
    }
    ResetFrameTimer();
    if (startLevel)
        mBoard->StartLevel(false);
    if (story != nullptr) {
        // Above the board again; the mover deletes it after its 100 updates on top.
        if (widgetManager->HasChild(story))
            widgetManager->BringChildToFront(story);
        mBoard->SetStartDelay(static_cast<int>(story->GetTransition() * 100.0f - 50.0f));
    }
}

void OrbwrightApp::StartAdventure()
{
    if (mProfile != nullptr && mProfile->IsAdventureFinished())
        mProfile->RestartAdventure();
    mAppMode = GameModeAdventure;
    mCurrentStage = mProfile != nullptr ? std::clamp(mProfile->mAdventureStage, 0, LastAdventureStage) : 0;
    mCurrentLevel = mProfile != nullptr ? std::clamp(mProfile->mAdventureLevel, 0, LastAdventureLevel) : 0;
    if (mProfile == nullptr || !mProfile->mStoryPending || mCurrentLevel != 0) {
        StartBoard(true);
        return;
    }
    if (mCurrentStage != 0 || mProfile->mAdventureCompletions > 0)
        ShowStoryScreen();
    else
        ShowIntroScreen();
}

void OrbwrightApp::StartLevelInMode(int mode, int stage, int level)
{
    mAppMode = mode;
    mCurrentStage = stage;
    mCurrentLevel = level;
    StartBoard(true);
}

bool OrbwrightApp::StartFirstChallenge()
{
    for (int page = 0; page < mTrophyMgr->GetPageCount(); ++page) {
        const TrophyPage* trophies = mTrophyMgr->GetPage(page);
        if (trophies == nullptr || trophies->mTrophies.empty())
            continue;
        mCurrentChallenge = trophies->mTrophies.front();
        mAppMode = GameModeChallenge;
        StartBoard(true);
        return true;
    }
    return false;
}

void OrbwrightApp::StartLevelFileBoard()
{
    ApplyProfileColorBlindMode();
    mAppMode = GameModeQuickPlay;
    MakeBoard()->SetVisible(false);
    mBoard->StartLevel(false);
    mBoard->ShowLevelFileDialog();
}

bool OrbwrightApp::StartReplayFileBoard()
{
    ShowFeatureTip(ReplayTip);
    if (FindReplayFiles().empty())
        return false;
    ApplyProfileColorBlindMode();
    mAppMode = GameModeReplayBrowsing;
    MakeBoard()->SetVisible(false);
    mBoard->StartLevel(false);
    mBoard->ShowReplayFileDialog(false, -1, false);
    return true;
}

void OrbwrightApp::PlayReplay(bool closeDialogs, const Buffer* data)
{
    if (mProfile == nullptr || mHelpScreen != nullptr)
        return;
    if (mLoadingScreen != nullptr && mLoadingScreen->GetShownProgress() < 1.0)
        return;
    if (!loading.loadingComplete.load(std::memory_order_acquire))
        return;
    if (mProgressScreen != nullptr && (mProgressScreen->GetState() == 3 || mProgressScreen->GetState() == 4))
        return;
    if (GetDialogCount() == 1 && GetDialog(ReplayBrowserDialogId) != nullptr) {
        CloseDialogById(ReplayBrowserDialogId);
        if (mBoard != nullptr) {
            mBoard->Pause(false);
            if (!mBoard->mVisible) {
                // Replay browsing behind the main menu.
                SlideOutScreen(1, mMainMenu);
                RemoveScreensButBoard();
                mBoard->SetVisible(true);
                mBoard->StartLevelMusic();
            }
        }
    } else if (GetDialogCount() != 0 && !closeDialogs) {
        return;
    }
    if (closeDialogs) {
        while (GetDialogCount() > 0) {
            Dialog* open = dialogs.dialogList.back();
            if (open == nullptr || open->mId == TipDialogId)
                return;
            CloseDialogById(open->mId);
        }
    } else if (mMainMenu == nullptr && mLoadingScreen == nullptr && mBoard == nullptr && mLevelScreen == nullptr &&
               mTrophyScreen == nullptr) {
        return;
    }

    if (mBoard == nullptr) {
        ApplyProfileColorBlindMode();
        mAppMode = GameModeReplayBrowsing;
        MakeBoard();
        mBoard->StartLevel(false);
    } else if (mBoard->mMatch.GetLevel().mGameMode != GameModeReplayBrowsing) {
        if (mBoard->HasGameInProgress())
            mBoard->SaveGame();
        mBoard->mMatch.ForgetLevelPath();
        mAppMode = GameModeReplayBrowsing;
        mBoard->SetMatchSetup(MakeMatchSetup());
        mBoard->StartLevel(false);
    }

    // The pending path is the system's own spelling (a drop, a command line, another start's hand-over).
    const bool read = data != nullptr ? mBoard->ReadReplayBuffer(*data)
                                      : mBoard->LoadReplayFile(Platform::Utf8Path{mPendingReplayPath});
    if (!read) {
        ShowMainMenu();
        return;
    }
    if (mImageMgr != nullptr && mAppMode == GameModeReplayBrowsing)
        mImageMgr->FreeAll();
    if (musicInterface)
        musicInterface->StopAllMusic();
    mBoard->StartLevelMusic();
    // The viewing form: its "Done" leads to the replay browser, and on to the menu.
    mBoard->PlayReplayFile(true);
    RemoveScreensButBoard();
    mBoard->SetVisible(true);
    widgetManager->SetFocus(mBoard);
}

void OrbwrightApp::SetGamePaused(bool pause)
{
    if (mBoard != nullptr)
        mBoard->Pause(pause);
}

void OrbwrightApp::ResetGameSession()
{
    mDuelRecord = DuelRecord();
}

void OrbwrightApp::AdvanceAdventureLevel()
{
    const StageInfo* stage = mStageMgr->GetStage(mCurrentStage);
    if (stage == nullptr)
        return;
    // The tries of a level are counted by the profile alone (its retries, cleared below).
    ++mCurrentLevel;
    if (mProfile != nullptr)
        mProfile->mStoryPending = false;
    if (mCurrentLevel >= stage->GetLevelCount()) {
        const int stages = mStageMgr->CountStages(true);
        if (mCurrentStage < stages) {
            // Past the last stage the index equals the count: the adventure is finished.
            ++mCurrentStage;
            mCurrentLevel = 0;
            if (mProfile != nullptr)
                mProfile->mStoryPending = true;
        } else {
            mCurrentLevel = stage->GetLevelCount() - 1;
        }
    }
    if (mProfile == nullptr)
        return;

    PlayerInfo& profile = *mProfile;
    profile.ClearLevelRetries();
    if (mCurrentStage > profile.mFurthestStage) {
        profile.mFurthestStage = mCurrentStage;
        profile.mFurthestLevel = 0;
        if (mAppMode == GameModeAdventure)
            profile.SetCharacter(GetCharacterOrder(mCurrentStage));
    }
    if (mCurrentStage >= mStageMgr->CountStages(true))
        profile.mAdventureCompletions = std::min(profile.mAdventureCompletions + 1, MaxAdventureCompletions);
    if (mCurrentStage == profile.mFurthestStage)
        profile.mFurthestLevel = std::max(profile.mFurthestLevel, mCurrentLevel);
    profile.mAdventureStage = mCurrentStage;
    profile.mAdventureLevel = mCurrentLevel;
    profile.MarkChanged();
    UpdateMaxProgress();
    profile.Save();
}

} // namespace Kova
