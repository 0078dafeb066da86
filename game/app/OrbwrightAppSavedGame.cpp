// The question whether to go on with the mode's saved game, and the answer.

#include "game/app/OrbwrightApp.h"

#include "framework/core/TextUtils.h"
#include "framework/resources/DataSync.h"
#include "framework/widgets/Dialog.h"
#include "game/app/AppDialogs.h"
#include "game/app/ContinueDialog.h"
#include "game/app/GameScreens.h"
#include "game/app/SavedGameHead.h"
#include "game/board/Board.h"
#include "game/controls/WidgetMover.h"
#include "game/catalogue/StageMgr.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/players/PlayerInfo.h"

namespace Kova {

namespace {

constexpr const char* ContinueGameLine =
    "Do you want to ^00FF00^continue^oldclr^ the game in progress or start a ^00FF00^new game^oldclr^?\n\n";
constexpr const char* ContinueLevelLine =
    "Do you want to ^00FF00^continue^oldclr^ the level in progress or ^00FF00^restart^oldclr^ the level?\n\n";
constexpr const char* QuestionColour = "^44DAFB^";

std::string ScoreLine(int score)
{
    return "Score: " + FormatNumberGrouped(score) + "\n";
}

std::string DuelLine(const std::string& name, int score)
{
    return name + " - " + FormatNumberGrouped(score) + " points\n";
}

} // namespace

bool OrbwrightApp::OfferContinueSavedGame(bool ask)
{
    if (mProfile == nullptr)
        return false;
    const std::string path = mProfileHost.GetSaveGamePath(mAppMode);
    if (path.empty())
        return false;
    std::vector<std::uint8_t> file;
    SavedGameHead head;
    if (!ReadSavedGameFile(path, file, head))
        return false;
    auto bytes = std::make_unique<Buffer>();
    bytes->SetData(file.data(), file.size());
    mSaveBuffer = std::move(bytes);

    std::string text = std::string(mAppMode == GameModeAdventure ? ContinueLevelLine : ContinueGameLine) +
                       QuestionColour;
    if (mAppMode == GameModeChallenge) {
        TrophyInfo* challenge = mTrophyMgr->FindTrophy(head.challengeId);
        if (challenge == nullptr)
            return false;
        mCurrentChallenge = RefPtr<TrophyInfo>(challenge);
        text += "Challenge: " + challenge->mName + "\n";
        const int levels = static_cast<int>(challenge->mLevels.size());
        if (levels > 1)
            text += FormatString("Level: %d/%d\n", head.levelIndex + 1, levels);
        if (challenge->mBalls > 10)
            text += FormatString("Balls Left: %d\n", head.ballsLeft);
        if (head.duel)
            text += DuelLine(head.firstName, head.score) + DuelLine(head.secondName, head.secondScore);
        else
            text += ScoreLine(head.score);
    } else if (mAppMode == GameModeQuickPlay || (mAppMode == GameModeDuel && head.duel)) {
        const LevelInfo* level = mStageMgr->FindLevel(head.levelName);
        if (level == nullptr)
            return false;
        mCurrentStage = level->mStageIndex;
        mCurrentLevel = level->mLevelIndex;
        if (head.duel)
            text += DuelLine(head.firstName, head.score) + DuelLine(head.secondName, head.secondScore);
        else
            text += "Level: " + level->mDisplayName + "\n" + ScoreLine(head.score);
    } else if (mAppMode == GameModeAdventure) {
        const LevelInfo* level = GetCurrentLevelInfo();
        if (level == nullptr || level->mFile != head.levelName)
            return false;
        text += ScoreLine(head.score) + FormatString("Balls Left: %d\n", head.ballsLeft);
        if (head.shots == 0 || !ask) {
            LoadSavedGame(true);
            return true;
        }
    } else {
        return false;
    }
    auto question = std::make_unique<ContinueDialog>(*this, text);
    OpenDialog(std::move(question), 375);
    return true;
}

void OrbwrightApp::LoadSavedGame(bool load)
{
    // A one-shot save: the board writes it again at its next save point.
    const std::string path = mProfileHost.GetSaveGamePath(mAppMode);
    if (!path.empty())
        EraseFile(path);
    std::unique_ptr<Buffer> bytes = std::move(mSaveBuffer);
    if (load) {
        mReturnToQuickPlay = false;
        StartBoard(false);
        if (bytes == nullptr || !mBoard->LoadGameFromBuffer(*bytes)) {
            // Erased above: its bytes are written aside.
            if (bytes != nullptr && !path.empty())
                KeepFileAsideThroughApp(path, bytes->GetData(), bytes->GetDataLength());
            ShowMainMenu();
            DoGlimoraMessageDialog(ButtonsFooter, "OK", "The save game file was corrupt.", SaveGameErrorDialogId,
                                   "Save Game Error");
            return;
        }
        // Written back from the restored game: a crash right after continuing keeps the save.
        mBoard->SaveGame();
        return;
    }
    if (mReturnToQuickPlay) {
        mReturnToQuickPlay = false;
        DownloadOrPlayChosen(false, true);
    } else if (mMainMenu != nullptr) {
        if (mProfile != nullptr)
            mProfile->AddRetry();
        mMainMenu->StartCurrentMode();
    }
    mReturnToQuickPlay = false;
}

} // namespace Kova
