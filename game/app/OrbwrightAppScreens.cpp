// The screens the application shows and the routes between them: the
// loading screen, the main menu and the board in the mode a menu chose, and
// the adventure's way from level to level.

#include "game/app/OrbwrightApp.h"

#include "framework/widgets/WidgetManager.h"
#include "game/app/GameScreens.h"
#include "game/board/Board.h"
#include "game/catalogue/StageMgr.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/content/GameHelpers.h"
#include "game/players/PlayerInfo.h"

#include <algorithm>

namespace Kova {

namespace {

// Characters' dialog and the stage tip belong to the board's screen.
constexpr int CharacterDialogId = 1;
constexpr int StageDialogId = 39;
constexpr int MaxAdventureCompletions = 1000000;

} // namespace

void OrbwrightApp::AddScreen(std::unique_ptr<Widget> made, Widget*& slot)
{
    slot = made.release();
    slot->Resize(0, 0, screen.width, screen.height);
    widgetManager->AddChild(slot);
    widgetManager->SetFocus(slot);
}

void OrbwrightApp::RemoveScreen(Widget*& slot)
{
    if (slot == nullptr)
        return;
    if (widgetManager->HasChild(slot))
        widgetManager->RemoveChild(slot);
    DeleteWidgetLater(slot);
    slot = nullptr;
}

void OrbwrightApp::RemoveBoard(bool saveGame)
{
    if (mBoard == nullptr)
        return;
    if (saveGame && mBoard->HasGameInProgress())
        mBoard->SaveGame();
    mBoard->RemoveChildWidgets();
    Widget* board = mBoard;
    mBoard = nullptr;
    RemoveScreen(board);
}

void OrbwrightApp::RemoveAllScreens(bool withBoard)
{
    if (withBoard)
        RemoveBoard(true);
    RemoveScreen(mLoadingScreen);
    RemoveScreen(mMainMenu);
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
    PlayMenuMusic(false);
    ResetGameSession();
    if (mMainMenu != nullptr) {
        RemoveBoard(true);
        RemoveScreen(mLoadingScreen);
        widgetManager->SetFocus(mMainMenu);
        return;
    }
    RemoveAllScreens(true);
    AddScreen(mScreens->CreateMainMenu(*this), mMainMenu);
    // The updates that building the screen took are not caught up.
    ResetFrameTimer();

    if (mProfile == nullptr) {
        // todo: the new-player dialog (10) once the profile dialogs exist
        return;
    }
    if (mCapturedFaeries >= 1) {
        mProfile->mFaeries += mCapturedFaeries;
        mCapturedFaeries = 0;
        mProfile->MarkChanged();
        mProfile->Save();
    }
}

void OrbwrightApp::ApplyProfileColorBlindMode()
{
    if (mProfile != nullptr)
        SetColorBlindMode(mProfile->IsColorBlind());
}

void OrbwrightApp::StartBoard(bool startLevel)
{
    // todo: the screens slide out and the board slides in once the slide animations exist
    RemoveAllScreens(false);
    // Only one board is ever up.
    RemoveBoard(false);
    ApplyProfileColorBlindMode();
    auto board = std::make_unique<Board>(*this);
    Board* made = board.get();
    Widget* slot = nullptr;
    AddScreen(std::move(board), slot);
    mBoard = made;
    ResetFrameTimer();
    if (startLevel)
        mBoard->StartLevel(false);
}

void OrbwrightApp::StartAdventure()
{
    if (mProfile != nullptr && mProfile->IsAdventureFinished())
        mProfile->RestartAdventure();
    mAppMode = GameModeAdventure;
    mCurrentStage = mProfile != nullptr ? std::clamp(mProfile->mAdventureStage, 0, LastAdventureStage) : 0;
    mCurrentLevel = mProfile != nullptr ? std::clamp(mProfile->mAdventureLevel, 0, LastAdventureLevel) : 0;
    // todo: a stage's story (the intro before the first stage) first while the profile's story is pending
    StartBoard(true);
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
    // todo: the board's count of tries of the level goes back to 0 once the board keeps one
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
