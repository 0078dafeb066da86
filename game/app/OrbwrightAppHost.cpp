// What the board asks of the game around it, answered from the adventure
// position, the catalogues, the current profile, the high scores and the
// statistics stores.

#include "game/app/OrbwrightApp.h"

#include "framework/core/Debug.h"
#include "game/catalogue/StageMgr.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/players/PlayerInfo.h"
#include "game/players/PlayerStats.h"
#include "game/players/ProfileMgr.h"

#include <algorithm>

namespace Kova {

namespace {

// The demonstration avoids the levels of its last ten picks.
constexpr int DemoPickWindow = 10;

} // namespace

LevelInfo* OrbwrightApp::GetCurrentLevelInfo() const
{
    const StageInfo* stage = mStageMgr->GetStage(mCurrentStage);
    return stage != nullptr ? stage->GetLevel(mCurrentLevel) : nullptr;
}

void OrbwrightApp::SetAdventurePosition(int stage, int level)
{
    mCurrentStage = stage;
    mCurrentLevel = level;
}

int OrbwrightApp::GetAdventureLevelIndex() const
{
    return mCurrentStage * LevelsPerStage + mCurrentLevel;
}

int OrbwrightApp::GetCurrentAceScore() const
{
    const LevelInfo* level = GetCurrentLevelInfo();
    return level != nullptr ? level->mRefScore : -1;
}

int OrbwrightApp::GetCurrentLevelIndex() const
{
    return mCurrentLevel;
}

std::string OrbwrightApp::GetCurrentLevelName() const
{
    const LevelInfo* level = GetCurrentLevelInfo();
    return level != nullptr ? level->mFile : std::string();
}

std::string OrbwrightApp::PickDemoLevel()
{
    int topStage = mMaxStage;
    int topLevel = mMaxLevel;
    if (mProfile != nullptr && !IsScreenSaverMode()) {
        topStage = std::max(mProfile->mAdventureStage, 0);
        topLevel = mProfile->mAdventureLevel;
    }
    int stage = mCurrentStage;
    int level = mCurrentLevel;
    mStageMgr->PickRandomLevel(topStage, topLevel, stage, level, false, DemoPickWindow, true);
    mCurrentStage = stage;
    mCurrentLevel = level;
    const LevelInfo* picked = GetCurrentLevelInfo();
    return picked != nullptr ? picked->mFile : std::string();
}

std::string OrbwrightApp::PickRandomLevel(bool exclude)
{
    if (mProfile != nullptr) {
        const LevelInfo* picked = mStageMgr->PickRandomLevelInfo(exclude, *mProfile);
        return picked != nullptr ? picked->mFile : std::string();
    }
    int stage = -1;
    int level = -1;
    mStageMgr->PickRandomLevel(mMaxStage, mMaxLevel, stage, level, exclude, DemoPickWindow, true);
    const StageInfo* info = mStageMgr->GetStage(stage);
    const LevelInfo* picked = info != nullptr ? info->GetLevel(level) : nullptr;
    return picked != nullptr ? picked->mFile : std::string();
}

void OrbwrightApp::ClearPickStamps()
{
    mStageMgr->ClearPickStamps();
}

// ---- The current profile -------------------------------------------------------------

std::string OrbwrightApp::GetProfileName() const
{
    return mProfile != nullptr ? mProfile->GetName() : std::string();
}

std::string OrbwrightApp::GetSecondPlayerName() const
{
    return mProfile != nullptr ? mProfile->mSecondPlayerName : std::string();
}

int OrbwrightApp::GetProfileCharacter(int player) const
{
    if (mProfile == nullptr)
        return 0;
    return player == 0 ? mProfile->GetCharacter() : mProfile->GetSecondCharacter();
}

int OrbwrightApp::GetAdventureStage() const
{
    return mProfile != nullptr ? mProfile->mAdventureStage : 0;
}

bool OrbwrightApp::IsLevelBeaten(const std::string& name) const
{
    return mProfile != nullptr && mProfile->mLevelsCleared.count(name) != 0;
}

bool OrbwrightApp::IsLevelTargetReached(const std::string& name) const
{
    return mProfile != nullptr && mProfile->mLevelsAced.count(name) != 0;
}

void OrbwrightApp::AddRetry()
{
    if (mProfile != nullptr)
        mProfile->AddRetry();
}

std::string OrbwrightApp::GetLastOpponentName() const
{
    return GetSecondPlayerName();
}

bool OrbwrightApp::IsOpponentComputer() const
{
    return mProfile != nullptr && mProfile->IsPlayingAgainstComputer();
}

int OrbwrightApp::GetOpponentDifficulty() const
{
    return mProfile != nullptr ? mProfile->GetComputerDifficulty() : 0;
}

void OrbwrightApp::CountFinishedLevel(int resultIndex)
{
    if (mProfile != nullptr)
        mProfile->CountResult(resultIndex);
}

int OrbwrightApp::CountUnlockedFeatures() const
{
    return mProfile != nullptr ? mProfile->CountUnlockedFeatures() : 0;
}

int OrbwrightApp::GetPreviousRandomPick(int player) const
{
    return player == 0 || player == 1 ? mPreviousRandomPicks[static_cast<std::size_t>(player)] : -1;
}

void OrbwrightApp::SetPreviousRandomPick(int player, int character)
{
    if (player == 0 || player == 1)
        mPreviousRandomPicks[static_cast<std::size_t>(player)] = character;
}

// ---- Screens, dialogs and services ---------------------------------------------------------

void OrbwrightApp::ShowMessageDialog(int id, const std::string& header, const std::string& text,
                                     const std::string& footer, int buttonMode)
{
    DoGlimoraMessageDialog(buttonMode, footer, text, id, header);
}

// ---- What the rules ask --------------------------------------------------------------------

int OrbwrightApp::GetAdventureProgress() const
{
    return mProfile != nullptr ? mProfile->mFurthestStage : 0;
}

int OrbwrightApp::GetLevelRetries() const
{
    return mProfile != nullptr ? mProfile->GetLevelRetries() : 0;
}

int OrbwrightApp::GetMaxAdventureLevelIndex() const
{
    return mProfile != nullptr ? mProfile->GetMaxAdventureLevelIndex() : 0;
}

bool OrbwrightApp::IsPlayingFurthestLevel() const
{
    return mProfile != nullptr && GetAdventureLevelIndex() == GetMaxAdventureLevelIndex();
}

bool OrbwrightApp::AreTipsOn() const
{
    return mProfile != nullptr && mProfile->mShowDuelRules;
}

void OrbwrightApp::CountDuelFever(int player)
{
    if (player == 0 || player == 1)
        ++mDuelRecord.fevers[static_cast<std::size_t>(player)];
}

bool OrbwrightApp::LevelHasStageDialog() const
{
    const LevelInfo* level = GetCurrentLevelInfo();
    return level != nullptr && !level->mDialogText.empty();
}

bool OrbwrightApp::IsFirstCoinFlip() const
{
    return mProfile != nullptr && !mProfile->HasSeenTip2();
}

bool OrbwrightApp::MarkTipShown(int tip)
{
    return mProfile != nullptr && mProfile->NoteTipShown(tip);
}

int OrbwrightApp::GetFlipperHintCount() const
{
    return mProfile != nullptr ? mProfile->GetFlipperHintCount() : 0;
}

void OrbwrightApp::CountFlipperHint()
{
    if (mProfile != nullptr)
        mProfile->CountFlipperHint();
}

// ---- Saved games, records and statistics -----------------------------------------------------

std::string OrbwrightApp::GetSaveGamePath(int mode) const
{
    return mProfile != nullptr ? mProfile->GetSaveGamePath(mode) : std::string();
}

RefPtr<TrophyInfo> OrbwrightApp::FindChallenge(int id) const
{
    return RefPtr<TrophyInfo>(mTrophyMgr->FindTrophy(id));
}

void OrbwrightApp::AddLevelStats(int mode, const ScoreStats& stats)
{
    if (mProfile != nullptr)
        mProfile->AddLevelStats(stats, mode);
}

void OrbwrightApp::AddAdventureScore(int points)
{
    if (mProfile == nullptr)
        return;
    mProfile->mAdventureScore += points;
    mProfile->MarkChanged();
}

int OrbwrightApp::GetAdventureScore() const
{
    return mProfile != nullptr ? mProfile->mAdventureScore : 0;
}

bool OrbwrightApp::IsAdventureFinished() const
{
    return mProfile != nullptr && mProfile->IsAdventureFinished();
}

int OrbwrightApp::GetEfficiencyBonus() const
{
    return mProfile != nullptr ? mProfile->GetEfficiencyBonus() : 0;
}

void OrbwrightApp::SetFinalAdventureScore(int score)
{
    if (mProfile != nullptr)
        mProfile->AddBestAdventureTotal(score);
}

void OrbwrightApp::SaveProfileIfDirty()
{
    if (mProfile != nullptr)
        mProfile->SaveIfDirty();
}

bool OrbwrightApp::SubmitHighScore(const std::string& table, const std::string& name, int score, bool isNew,
                                   int referenceScore)
{
    // The first entry of a level's result reads the tables again, so that
    // another running copy's entries are kept.
    return mHighScoreMgr->SubmitScore(table, name, score, isNew, referenceScore);
}

bool OrbwrightApp::GetChallengeBest(int id, int& value) const
{
    if (mProfile == nullptr)
        return false;
    const auto found = mProfile->GetTrophyBestScores().find(id);
    if (found == mProfile->GetTrophyBestScores().end())
        return false;
    value = found->second;
    return true;
}

void OrbwrightApp::SetChallengeBest(int id, int value)
{
    if (mProfile == nullptr)
        return;
    // The board has judged the value better: a lower one replaces a higher.
    int stored = 0;
    const bool lower = GetChallengeBest(id, stored) && value < stored;
    mProfile->SetTrophyBestScore(id, value, lower);
}

int OrbwrightApp::GetChallengeBestScore(int id) const
{
    return mProfile != nullptr ? mProfile->GetTrophyBestScore(id) : 0;
}

void OrbwrightApp::CountChallengeRun(int id, bool won)
{
    std::pair<int, int>& result = mPlayerStats->GetChallengeResult(id);
    if (won)
        ++result.first;
    else
        ++result.second;
    if (!mPlayerStats->Save())
        DebugPrint("The player statistics could not be saved\r\n");
}

void OrbwrightApp::AddCompletedChallenge(int id, bool fromLevelPack)
{
    if (mProfile != nullptr)
        mProfile->AddCompletedTrophy(id, fromLevelPack);
}

int OrbwrightApp::FindLevelReferenceScore(const std::string& name) const
{
    const LevelInfo* level = mStageMgr->FindLevel(name);
    return level != nullptr ? level->mRefScore : -1;
}

bool OrbwrightApp::GetLevelTopScore(const std::string& level, int& score, std::string& name)
{
    const HighScoreTable* table = mHighScoreMgr != nullptr ? mHighScoreMgr->GetTable(level) : nullptr;
    if (table == nullptr || table->empty())
        return false;
    score = table->front().mScore;
    name = table->front().mName;
    return true;
}

bool OrbwrightApp::IsCatalogueLevel(const std::string& name) const
{
    const LevelInfo* level = mStageMgr->FindLevel(name);
    return level != nullptr && !level->mFromPack;
}

bool OrbwrightApp::AddBeatenLevel(const std::string& name, bool catalogue)
{
    if (mProfile == nullptr)
        return false;
    return (catalogue ? mProfile->mMainLevelsCleared : mProfile->mLevelsCleared).insert(name).second;
}

bool OrbwrightApp::AddTargetLevel(const std::string& name, bool catalogue)
{
    if (mProfile == nullptr)
        return false;
    return (catalogue ? mProfile->mMainLevelsAced : mProfile->mLevelsAced).insert(name).second;
}

void OrbwrightApp::MarkProfileChanged()
{
    if (mProfile != nullptr)
        mProfile->MarkChanged();
}

} // namespace Kova
