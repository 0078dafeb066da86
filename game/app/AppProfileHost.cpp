// The current profile and its records as the board asks for them, answered
// from the application's profile, its statistics store and its catalogues.

#include "game/app/AppProfileHost.h"

#include "framework/core/Debug.h"
#include "game/app/OrbwrightApp.h"
#include "game/board/Board.h"
#include "game/board/DebugMgr.h"
#include "game/catalogue/CatalogueUnlocks.h"
#include "game/catalogue/StageMgr.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/players/PlayerInfo.h"
#include "game/players/PlayerStats.h"
#include "game/players/ProfileMgr.h"

#include <algorithm>

namespace Kova {

AppProfileHost::AppProfileHost(OrbwrightApp& app) : mApp(app) {}

bool AppProfileHost::HasProfile() const
{
    return mApp.mProfile != nullptr;
}

std::string AppProfileHost::GetProfileName() const
{
    return mApp.mProfile != nullptr ? mApp.mProfile->GetName() : std::string();
}

std::string AppProfileHost::GetSecondPlayerName() const
{
    return mApp.mProfile != nullptr ? mApp.mProfile->mSecondPlayerName : std::string();
}

int AppProfileHost::GetProfileCharacter(int player) const
{
    if (mApp.mProfile == nullptr)
        return 0;
    return player == 0 ? mApp.mProfile->GetCharacter() : mApp.mProfile->GetSecondCharacter();
}

int AppProfileHost::GetAdventureStage() const
{
    return mApp.mProfile != nullptr ? mApp.mProfile->mAdventureStage : 0;
}

std::string AppProfileHost::GetLastOpponentName() const
{
    return GetSecondPlayerName();
}

bool AppProfileHost::IsOpponentComputer() const
{
    return mApp.mProfile != nullptr && mApp.mProfile->IsPlayingAgainstComputer();
}

int AppProfileHost::GetOpponentDifficulty() const
{
    return mApp.mProfile != nullptr ? mApp.mProfile->GetComputerDifficulty() : 0;
}

int AppProfileHost::CountUnlockedFeatures() const
{
    return mApp.mProfile != nullptr ? mApp.mProfile->CountUnlockedFeatures() : 0;
}

int AppProfileHost::GetPreviousRandomPick(int player) const
{
    return player == 0 || player == 1 ? mApp.mPreviousRandomPicks[static_cast<std::size_t>(player)] : -1;
}

void AppProfileHost::SetPreviousRandomPick(int player, int character)
{
    if (player == 0 || player == 1)
        mApp.mPreviousRandomPicks[static_cast<std::size_t>(player)] = character;
}

int AppProfileHost::GetAdventureProgress() const
{
    return mApp.mProfile != nullptr ? mApp.mProfile->mFurthestStage : 0;
}

int AppProfileHost::GetMaxAdventureLevelIndex() const
{
    return mApp.mProfile != nullptr ? mApp.mProfile->GetMaxAdventureLevelIndex() : 0;
}

bool AppProfileHost::IsPlayingFurthestLevel() const
{
    return mApp.mProfile != nullptr && mApp.GetAdventureLevelIndex() == GetMaxAdventureLevelIndex();
}

bool AppProfileHost::AreTipsOn() const
{
    return mApp.mProfile != nullptr && mApp.mProfile->mShowDuelRules;
}

bool AppProfileHost::IsFirstCoinFlip() const
{
    return mApp.mProfile != nullptr && !mApp.mProfile->HasSeenTip2();
}

bool AppProfileHost::MarkTipShown(int tip)
{
    return mApp.mProfile != nullptr && mApp.mProfile->NoteTipShown(tip);
}

int AppProfileHost::GetFlipperHintCount() const
{
    return mApp.mProfile != nullptr ? mApp.mProfile->GetFlipperHintCount() : 0;
}

void AppProfileHost::CountFlipperHint()
{
    if (mApp.mProfile != nullptr)
        mApp.mProfile->CountFlipperHint();
}

void AppProfileHost::SaveProfileIfDirty()
{
    if (mApp.mProfile != nullptr)
        mApp.mProfile->SaveIfDirty();
}

void AppProfileHost::MarkProfileChanged()
{
    if (mApp.mProfile != nullptr)
        mApp.mProfile->MarkChanged();
}

void AppProfileHost::SaveProfile()
{
    if (mApp.mProfile != nullptr)
        mApp.mProfile->Save();
}

CharacterChoice AppProfileHost::GetCharacterChoice() const
{
    CharacterChoice choice;
    if (mApp.mProfile == nullptr)
        return choice;
    choice.characters = {mApp.mProfile->GetCharacter(), mApp.mProfile->GetSecondCharacter()};
    choice.againstComputer = mApp.mProfile->IsPlayingAgainstComputer();
    choice.difficulty = mApp.mProfile->GetComputerDifficulty();
    choice.firstName = mApp.mProfile->mFirstDuelPlayerName;
    choice.secondName = mApp.mProfile->mSecondPlayerName;
    return choice;
}

void AppProfileHost::StoreCharacterChoice(const CharacterChoice& choice, bool duel)
{
    if (mApp.mProfile == nullptr)
        return;
    if (!duel) {
        mApp.mProfile->SetCharacter(choice.characters[0]);
        return;
    }
    mApp.mProfile->SetPlayAgainstComputer(choice.againstComputer);
    mApp.mProfile->SetComputerDifficulty(choice.difficulty);
    mApp.mProfile->SetDuelCharacters(choice.characters[1], choice.characters[0]);
    mApp.mProfile->mFirstDuelPlayerName = choice.firstName;
    if (mApp.mProfile->mSecondPlayerName != choice.secondName) {
        mApp.mProfile->mSecondPlayerName = choice.secondName;
        mApp.mProfile->MarkChanged();
    }
}

int AppProfileHost::GetOpenCharacterSlots() const
{
    const int furthest = mApp.mProfile != nullptr ? mApp.mProfile->mFurthestStage : 0;
    return furthest < 10 ? furthest + 1 : 11;
}

std::string AppProfileHost::GetLastReplayName() const
{
    return mApp.mProfile != nullptr ? mApp.mProfile->mLastReplayName : std::string();
}

void AppProfileHost::SetLastReplayName(const std::string& name)
{
    if (mApp.mProfile == nullptr)
        return;
    mApp.mProfile->mLastReplayName = name;
    mApp.mProfile->MarkChanged();
}

bool AppProfileHost::IsLevelBeaten(const std::string& name) const
{
    return mApp.mProfile != nullptr && mApp.mProfile->mLevelsCleared.count(name) != 0;
}

bool AppProfileHost::IsLevelTargetReached(const std::string& name) const
{
    return mApp.mProfile != nullptr && mApp.mProfile->mLevelsAced.count(name) != 0;
}

void AppProfileHost::AddRetry()
{
    if (mApp.mProfile != nullptr)
        mApp.mProfile->AddRetry();
}

void AppProfileHost::CountFinishedLevel(int resultIndex)
{
    if (mApp.mProfile != nullptr)
        mApp.mProfile->CountResult(resultIndex);
}

int AppProfileHost::GetLevelRetries() const
{
    return mApp.mProfile != nullptr ? mApp.mProfile->GetLevelRetries() : 0;
}

std::string AppProfileHost::GetSaveGamePath(int mode) const
{
    return mApp.mProfile != nullptr ? mApp.mProfile->GetSaveGamePath(mode) : std::string();
}

bool AppProfileHost::IsDebugUsed() const
{
    return mApp.mBoard != nullptr && mApp.mBoard->mDebugMgr->mUsed && !mApp.mBoard->mDebugMgr->mCountAnyway;
}

void AppProfileHost::AddLevelStats(int mode, const ScoreStats& stats)
{
    if (mApp.mProfile != nullptr)
        mApp.mProfile->AddLevelStats(stats, mode);
}

void AppProfileHost::AddAdventureScore(int points)
{
    if (mApp.mProfile == nullptr)
        return;
    mApp.mProfile->mAdventureScore += points;
    mApp.mProfile->MarkChanged();
}

int AppProfileHost::GetAdventureScore() const
{
    return mApp.mProfile != nullptr ? mApp.mProfile->mAdventureScore : 0;
}

CatalogueLevel AppProfileHost::AdvanceAdventure()
{
    mApp.AdvanceAdventureLevel();
    return mApp.GetCurrentCatalogueLevel();
}

bool AppProfileHost::IsAdventureFinished() const
{
    return mApp.mProfile != nullptr && mApp.mProfile->IsAdventureFinished();
}

int AppProfileHost::GetEfficiencyBonus() const
{
    return mApp.mProfile != nullptr ? mApp.mProfile->GetEfficiencyBonus() : 0;
}

void AppProfileHost::SetFinalAdventureScore(int score)
{
    if (mApp.mProfile != nullptr)
        mApp.mProfile->AddBestAdventureTotal(score);
}

bool AppProfileHost::GetChallengeBest(int id, int& value) const
{
    if (mApp.mProfile == nullptr)
        return false;
    const auto found = mApp.mProfile->GetTrophyBestScores().find(id);
    if (found == mApp.mProfile->GetTrophyBestScores().end())
        return false;
    value = found->second;
    return true;
}

void AppProfileHost::SetChallengeBest(int id, int value)
{
    if (mApp.mProfile == nullptr)
        return;
    // The board has judged the value better: a lower one replaces a higher.
    int stored = 0;
    const bool lower = GetChallengeBest(id, stored) && value < stored;
    mApp.mProfile->SetTrophyBestScore(id, value, lower);
}

int AppProfileHost::GetChallengeBestScore(int id) const
{
    return mApp.mProfile != nullptr ? mApp.mProfile->GetTrophyBestScore(id) : 0;
}

void AppProfileHost::CountChallengeRun(int id, bool won)
{
    std::pair<int, int>& result = mApp.mPlayerStats->GetChallengeResult(id);
    if (won)
        ++result.first;
    else
        ++result.second;
    if (!mApp.mPlayerStats->Save())
        DebugPrint("The player statistics could not be saved\r\n");
}

void AppProfileHost::AddCompletedChallenge(int id, bool fromLevelPack)
{
    if (mApp.mProfile != nullptr)
        mApp.mProfile->AddCompletedTrophy(id, fromLevelPack);
}

bool AppProfileHost::AddBeatenLevel(const std::string& name, bool catalogue)
{
    if (mApp.mProfile == nullptr)
        return false;
    return (catalogue ? mApp.mProfile->mMainLevelsCleared : mApp.mProfile->mLevelsCleared).insert(name).second;
}

bool AppProfileHost::AddTargetLevel(const std::string& name, bool catalogue)
{
    if (mApp.mProfile == nullptr)
        return false;
    return (catalogue ? mApp.mProfile->mMainLevelsAced : mApp.mProfile->mLevelsAced).insert(name).second;
}

AdviceTally AppProfileHost::GetAdviceTally() const
{
    AdviceTally tally;
    if (mApp.mProfile == nullptr)
        return tally;
    tally.total = mApp.mProfile->GetAdviceTotal();
    for (int c = 0; c < static_cast<int>(tally.counts.size()); ++c)
        tally.counts[static_cast<std::size_t>(c)] = mApp.mProfile->GetAdviceCount(c);
    tally.other = mApp.mProfile->GetAdviceCount(-1);
    return tally;
}

int AppProfileHost::GetAdventureCompletions() const
{
    return mApp.mProfile != nullptr ? mApp.mProfile->mAdventureCompletions : 0;
}

int AppProfileHost::GetAdventureRetries() const
{
    return mApp.mProfile != nullptr ? mApp.mProfile->GetAdventureRetries() : 0;
}

bool AppProfileHost::IsStoryPending() const
{
    return mApp.mProfile != nullptr && mApp.mProfile->mStoryPending;
}

int AppProfileHost::CheckUnlocks()
{
    if (mApp.mProfile == nullptr)
        return 0;
    return mApp.mProfile->CheckUnlocks(CatalogueUnlocks(*mApp.mStageMgr, *mApp.mTrophyMgr));
}

void AppProfileHost::ClearLevelRetries()
{
    if (mApp.mProfile != nullptr)
        mApp.mProfile->ClearLevelRetries();
}

void AppProfileHost::ClearDuelRulesNote()
{
    if (mApp.mProfile == nullptr || !mApp.mProfile->mShowDuelRules)
        return;
    mApp.mProfile->mShowDuelRules = false;
    mApp.mProfile->MarkChanged();
}

} // namespace Kova
