// What the board asks of the game around it, answered from the adventure
// position, the catalogues, the current profile, the high scores and the
// statistics stores.

#include "game/app/OrbwrightApp.h"

#include "framework/core/Debug.h"
#include "framework/sound/MusicInterface.h"
#include "game/app/AppDialogs.h"
#include "game/catalogue/CatalogueUnlocks.h"
#include "game/catalogue/StageMgr.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/controls/EditDialog.h"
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

CatalogueLevel OrbwrightApp::GetCurrentCatalogueLevel() const
{
    const LevelInfo* level = GetCurrentLevelInfo();
    return {mCurrentStage, mCurrentLevel, level != nullptr ? level->mFile : std::string()};
}

MatchSetup OrbwrightApp::MakeMatchSetup() const
{
    MatchSetup setup;
    setup.mode = mAppMode;
    setup.level = GetCurrentCatalogueLevel();
    setup.challenge = mCurrentChallenge;
    setup.pickedLevel = mPickedLevel;
    return setup;
}

CatalogueLevel OrbwrightApp::AdvanceAdventure()
{
    AdvanceAdventureLevel();
    return GetCurrentCatalogueLevel();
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

CatalogueLevel OrbwrightApp::PickDemoLevel()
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
    return GetCurrentCatalogueLevel();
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

// ---- The results, stage tip and character dialogs ---------------------------------------------------

AdviceTally OrbwrightApp::GetAdviceTally() const
{
    AdviceTally tally;
    if (mProfile == nullptr)
        return tally;
    tally.total = mProfile->GetAdviceTotal();
    for (int c = 0; c < static_cast<int>(tally.counts.size()); ++c)
        tally.counts[static_cast<std::size_t>(c)] = mProfile->GetAdviceCount(c);
    tally.other = mProfile->GetAdviceCount(-1);
    return tally;
}

int OrbwrightApp::GetAdventureCompletions() const
{
    return mProfile != nullptr ? mProfile->mAdventureCompletions : 0;
}

int OrbwrightApp::GetAdventureRetries() const
{
    return mProfile != nullptr ? mProfile->GetAdventureRetries() : 0;
}

bool OrbwrightApp::IsStoryPending() const
{
    return mProfile != nullptr && mProfile->mStoryPending;
}

int OrbwrightApp::CheckUnlocks()
{
    if (mProfile == nullptr)
        return 0;
    return mProfile->CheckUnlocks(CatalogueUnlocks(*mStageMgr, *mTrophyMgr));
}

void OrbwrightApp::ClearLevelRetries()
{
    if (mProfile != nullptr)
        mProfile->ClearLevelRetries();
}

void OrbwrightApp::SaveProfile()
{
    if (mProfile != nullptr)
        mProfile->Save();
}

void OrbwrightApp::ClearDuelRulesNote()
{
    if (mProfile == nullptr || !mProfile->mShowDuelRules)
        return;
    mProfile->mShowDuelRules = false;
    mProfile->MarkChanged();
}

std::string OrbwrightApp::GetStageTip(int number) const
{
    return mStageMgr->GetTip(static_cast<unsigned>(std::max(number, 0)));
}

HighScoreTable* OrbwrightApp::GetLevelHighScores(const std::string& level)
{
    return mHighScoreMgr->GetTable(level);
}

void OrbwrightApp::SaveHighScores()
{
    mHighScoreMgr->Save();
}

void OrbwrightApp::ShowRoute(BoardRoute route, int mode)
{
    switch (route) {
    case BoardRoute::MainMenu:
        ShowMainMenu();
        break;
    case BoardRoute::LevelScreen:
        ShowLevelScreen();
        break;
    case BoardRoute::TrophyScreen:
        ShowTrophyScreen();
        break;
    case BoardRoute::StoryScreen:
        ShowStoryScreen();
        break;
    case BoardRoute::ProgressScreen:
        ShowProgressScreen(mode);
        break;
    }
}

void OrbwrightApp::OpenNameDialog(int id, const std::string& name, int x, int y, int width,
                                  DialogListener* listener)
{
    auto made = std::make_unique<EditDialog>(id, "Enter Name", EntryRule::Name);
    made->SetText(name);
    if (listener != nullptr)
        made->mDialogListener = listener;
    const int height = made->GetPreferredHeight(width);
    made->Resize(x, y < 0 ? 300 - height / 2 : y, width, height);
    made->mChainsShown = true;
    GlimoraDialog* dialog = made.release();
    AddDialogById(id, dialog);
    dialog->StartSlideIn(GlimoraDialog::FromAbove);
}

std::string OrbwrightApp::GetNameDialogText(int id) const
{
    const auto* dialog = dynamic_cast<const EditDialog*>(GetDialog(id));
    return dialog != nullptr ? dialog->GetText() : std::string();
}

StageTipText OrbwrightApp::GetStageTipText() const
{
    StageTipText tip;
    const LevelInfo* level = GetCurrentLevelInfo();
    if (level == nullptr)
        return tip;
    tip.hasLevel = true;
    tip.title = level->mDialogText2;
    tip.text = level->mDialogText;
    tip.picture = level->mDialogIndex;
    return tip;
}

CharacterChoice OrbwrightApp::GetCharacterChoice() const
{
    CharacterChoice choice;
    if (mProfile == nullptr)
        return choice;
    choice.characters = {mProfile->GetCharacter(), mProfile->GetSecondCharacter()};
    choice.againstComputer = mProfile->IsPlayingAgainstComputer();
    choice.difficulty = mProfile->GetComputerDifficulty();
    choice.firstName = mProfile->mFirstDuelPlayerName;
    choice.secondName = mProfile->mSecondPlayerName;
    return choice;
}

void OrbwrightApp::StoreCharacterChoice(const CharacterChoice& choice, bool duel)
{
    if (mProfile == nullptr)
        return;
    if (!duel) {
        mProfile->SetCharacter(choice.characters[0]);
        return;
    }
    mProfile->SetPlayAgainstComputer(choice.againstComputer);
    mProfile->SetComputerDifficulty(choice.difficulty);
    mProfile->SetDuelCharacters(choice.characters[1], choice.characters[0]);
    mProfile->mFirstDuelPlayerName = choice.firstName;
    if (mProfile->mSecondPlayerName != choice.secondName) {
        mProfile->mSecondPlayerName = choice.secondName;
        mProfile->MarkChanged();
    }
}

int OrbwrightApp::GetOpenCharacterSlots() const
{
    const int furthest = mProfile != nullptr ? mProfile->mFurthestStage : 0;
    return furthest < 10 ? furthest + 1 : 11;
}

// ---- The replay and level-pack browsers ----------------------------------------------------

std::string OrbwrightApp::GetLastReplayName() const
{
    return mProfile != nullptr ? mProfile->mLastReplayName : std::string();
}

void OrbwrightApp::SetLastReplayName(const std::string& name)
{
    if (mProfile == nullptr)
        return;
    mProfile->mLastReplayName = name;
    mProfile->MarkChanged();
}

} // namespace Kova
