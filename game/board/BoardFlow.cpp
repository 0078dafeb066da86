// How a game moves through its levels: reset, level choice by game mode,
// players and characters, level start, after-load set-up, music, dialogs.

#include "game/board/Board.h"
#include "game/rules/CharacterMgr.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/MersenneTwister.h"
#include "framework/resources/DataSync.h"
#include "framework/widgets/WidgetManager.h"
#include "game/rules/AIMgr.h"
#include "game/match/BoardHost.h"
#include "game/match/BoardRecords.h"
#include "game/match/MatchSetup.h"
#include "game/content/DialogIds.h"
#include "game/rules/BoardRules.h"
#include "game/board/DebugMgr.h"
#include "game/board/EndLevelDialog.h"
#include "game/board/InterfaceMgr.h"
#include "game/board/ReplayDialog.h"
#include "game/board/SlotMachineDialog.h"
#include "game/physics/Ball.h"
#include "game/physics/CollisionMgr.h"
#include "game/physics/Emitter.h"
#include "game/content/GameHelpers.h"
#include "game/physics/Gun.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/presentation/ImageMgr.h"
#include "game/presentation/SoundMgr.h"
#include "game/rules/CharacterMgr.h"
#include "game/catalogue/StageMgr.h"

#include <algorithm>
#include <cctype>

namespace Kova {

namespace {

// The level songs' play order, shuffled once per run, and the running counter.
struct LevelSongOrder {
    std::vector<int> order;
    int counter = 0;
};

LevelSongOrder& SongOrder()
{
    static LevelSongOrder songs;
    return songs;
}

} // namespace

const std::vector<int>& GetLevelSongOrder()
{
    return SongOrder().order;
}

void ResetLevelSongOrderForTesting()
{
    SongOrder() = LevelSongOrder{};
}

void Board::Reset(bool full)
{
    mTitleCard.mTitleCardAlpha = 1.0f;
    mStepping.mBoardUpdateCount = 0;
    mStepping.mStepBudget = -1;
    mStepping.mStepsTaken = 0;
    mEmitters.clear();
    DismissHelpBubbles(true);
    mHost.music.StopMusicTrack(0);
    // The objects still point into the cache until the match lets them go.
    mLinks.mBackgroundImage = nullptr;
    if (ImageMgr* images = mHost.levels.GetImageMgr())
        images->FreeAll();
    mDebugMgr->Clear();
    mInterfaceMgr->Reset();
    // The characters' eyes read what the board says of them, which is reset above.
    mMatch.Reset(full);
}

void Board::StartLevel(bool countRetry)
{
    CommitLevelStats();
    CommitPendingLevelComplete();

    mStepping.mBoardUpdateCount = 0;
    mTitleCard.mTitleCardAlpha = 1.0f;
    mTitleCard.mTitleCardImage.reset();
    mView.mShakeTicks = 0;
    mInputFilter.mMouseInPlayArea = false;
    mMatch.PrepareLevelStart(countRetry);
    if (AppInstance != nullptr)
        AppInstance->CloseDialogById(CharacterDialogId);

    if (IsInManager(mReplayDialog.get()))
        mReplayDialog->mWidgetManager->RemoveChild(mReplayDialog.get());
    HideSlotMachine();
    TakeDownEndLevelDialog(true);

    ChooseLevel();
    mHost.music.StopMusicTrack(0);
    if (!mMatch.GetRules().mSetup.mReplay)
        StartLevelMusic();

    if (!mMatch.GetLevel().mLevelPath.empty()) {
        const std::string path = mMatch.GetLevel().mLevelPath;
        LoadLevel(path);
    } else {
        Reset(false);
        AfterLevelLoaded();
    }
}

void Board::ChooseLevel()
{
    mMatch.ChooseLevel(mFlow.mKeepLevelPath);
    if (mMatch.GetLevel().mGameMode == GameModeReplayBrowsing)
        mReplayDialog->EnterBrowsingForm();
}

void Board::ChoosePlayers(bool newGame)
{
    mMatch.ChoosePlayers(newGame);
}

void Board::AfterLevelLoaded()
{
    mMatch.StartLoadedLevel();
    mMatch.GetInterface().RefreshLevelInfo();
    mDebugMgr->ApplyToggles();
    if (mMatch.GetCharacters() != nullptr)
        mMatch.GetCharacters()->ResetPose();
    mInterfaceMgr->UpdatePanelSkin();
    mHost.levels.CountLevelLoaded();
    UpdateThumbnailCache();
}

void Board::StartLevelMusic()
{
    if (!mVisible || mHost.levels.HasProgressScreen())
        return;
    const int count = mHost.music.GetLevelSongCount();
    // Without level songs there is nothing to play (and nothing to divide by).
    if (count <= 0)
        return;
    LevelSongOrder& songs = SongOrder();
    if (static_cast<int>(songs.order.size()) != count) {
        songs.order.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            songs.order[static_cast<std::size_t>(i)] = i;
        for (int i = count - 1; i > 0; --i)
            std::swap(songs.order[static_cast<std::size_t>(i)],
                      songs.order[RandomNumber() % static_cast<unsigned>(i + 1)]);
    }
    ++songs.counter;
    const int song = songs.order[static_cast<std::size_t>(songs.counter % count)];
    mHost.music.PlaySong(song * 6 + 1, true);
    mHost.music.SetSongPitch(0);
}

void Board::ResetCursor()
{
    if (mDebugMgr->mCursorFlag || mHost.levels.IsScreensaver() || AppInstance == nullptr)
        return;
    AppInstance->SetCursor(0);
}

void Board::SlotMachinePutAway()
{
    if (IsInManager(mSlotMachineDialog.get()))
        mSlotMachineDialog->mWidgetManager->RemoveChild(mSlotMachineDialog.get());
    mStepping.mUpdateCountAtResume = 0;
    if (WidgetManager* manager = GetManager())
        manager->RecheckMouseOver();
}

void Board::ShowSlotMachine(Ball* ball, PhysObj* hit)
{
    mMatch.OpenSlotMachine(ball, hit);
}

void Board::SlotMachineOpened()
{
    mSlotMachineDialog->StartShowing();
    if (WidgetManager* manager = GetManager(); manager != nullptr && !manager->HasChild(mSlotMachineDialog.get()))
        manager->AddChild(mSlotMachineDialog.get());
}

void Board::ShowLevelResult(EndLevelResult kind)
{
    HighScoreTable* table = nullptr;
    if (mMatch.GetLevel().mGameMode == GameModeQuickPlay || mMatch.GetLevel().mGameMode == GameModeNone)
        table = mHost.scores.GetLevelHighScores(LevelFileStem(mMatch.GetLevel().mLevelPath));
    mEndLevelDialog->SetupForResult(table, kind);
    mMatch.SetLevelResult(kind);
    mMatch.SetEndLevelShown(false);
    PositionEndLevelDialog();
    mEndLevelDialog->StartSlideIn(GlimoraDialog::FromAbove);
}

void Board::ShowEndLevelDialog()
{
    if (mMatch.GetRules().mPlayers.mDuel)
        mHost.records.ClearDuelRulesNote();
    SetLevelResultHidden(false);
    mEndLevelDialog->mMouseVisible = true;
    mMatch.SetEndLevelShown(true);
    if (WidgetManager* manager = GetManager(); manager != nullptr && !manager->HasChild(mEndLevelDialog.get()))
        manager->AddChild(mEndLevelDialog.get());
}

void Board::ShowReplayDialog()
{
    mMatch.GetRules().mSetup.mReplay = true;
    mReplayDialog->PrepareControls();
    if (WidgetManager* manager = GetManager(); manager != nullptr && !manager->HasChild(mReplayDialog.get())) {
        PositionReplayDialog();
        if (mMatch.GetReplay().playingFile)
            mReplayDialog->ShowInPlace();
        else
            mReplayDialog->SlideInFrom(GetReplayDialogPeekY());
        manager->AddChild(mReplayDialog.get());
    }
}

void Board::PositionEndLevelDialog()
{
    EndLevelDialog& dialog = *mEndLevelDialog;
    const int width = dialog.mContentWidth;
    const int height = dialog.GetPreferredHeight(width);
    int y = std::max((600 - height) / 2, 55);
    if (y + height > 590)
        y = 590 - height;
    mEndLevelDialog->Resize((800 - width) / 2, y, width, height);
}

} // namespace Kova
