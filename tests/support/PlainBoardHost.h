#pragma once
// An application host with nothing behind it: no profile, no catalogue, no
// music, no dialogs. For benchmarks and tests that run a board on its own;
// every answer is spelled out here.

#include "game/match/BoardHost.h"
#include "game/presentation/ImageMgr.h"

#include <string>

namespace Kova {

class PlayerStats;

namespace Test {

class PlainBoardHost : public BoardLevelsHost,
                       public BoardProfileHost,
                       public BoardRecordsHost,
                       public BoardScoresHost,
                       public BoardMusicHost,
                       public BoardScreensHost {
public:
    int GetGameMode() const override { return GameModeNone; }
    void SetGameMode(int /*mode*/) override {}
    CatalogueLevel PickDemoLevel() override { return {}; }
    std::string PickRandomLevel(bool /*exclude*/) override { return {}; }
    void ClearPickStamps() override {}
    void CountLevelLoaded() override {}
    bool IsScreensaver() const override { return false; }
    bool HasProgressScreen() const override { return false; }
    bool HasProfile() const override { return false; }
    std::string GetProfileName() const override { return {}; }
    std::string GetSecondPlayerName() const override { return {}; }
    int GetProfileCharacter(int /*player*/) const override { return 0; }
    int GetAdventureStage() const override { return 0; }
    bool IsLevelBeaten(const std::string& /*name*/) const override { return false; }
    bool IsLevelTargetReached(const std::string& /*name*/) const override { return false; }
    void AddRetry() override {}
    std::string GetLastOpponentName() const override { return {}; }
    bool IsOpponentComputer() const override { return false; }
    int GetOpponentDifficulty() const override { return 0; }
    void CountFinishedLevel(int /*resultIndex*/) override {}
    int CountUnlockedFeatures() const override { return 0; }
    int GetPreviousRandomPick(int /*player*/) const override { return -1; }
    void SetPreviousRandomPick(int /*player*/, int /*character*/) override {}
    int GetLevelSongCount() const override { return 0; }
    int GetCurrentSongCode() const override { return 0; }
    void PlaySong(int /*code*/, bool /*loop*/) override {}
    void SetSongPitch(int /*semitones*/) override {}
    void StopMusicTrack(int /*track*/) override {}
    void ShowOptionsDialog() override {}
    void ShowCreditsScreen(int /*flag*/, int /*unlockedFeatures*/) override {}
    void ShowMessageDialog(int /*id*/, const std::string& /*header*/, const std::string& /*text*/,
                           const std::string& /*footer*/, int /*buttonMode*/) override
    {
    }
    void SetWindowTitle(const std::string& /*suffix*/) override {}
    CharacterMgr* GetCharacterMgr() override { return nullptr; }
    StageMgr* GetStageMgr() override { return nullptr; }
    // The process-wide cache the level objects load through.
    ImageMgr* GetImageMgr() override { return Kova::GetImageMgr(); }
    WidgetMover* GetWidgetMover() override { return nullptr; }
    int GetAdventureProgress() const override { return 0; }
    int GetLevelRetries() const override { return 0; }
    int GetMaxAdventureLevelIndex() const override { return 0; }
    bool IsPlayingFurthestLevel() const override { return false; }
    bool AreTipsOn() const override { return false; }
    void CountDuelFever(int /*player*/) override {}
    void SetSongSection(int /*section*/) override {}
    bool LevelHasStageDialog() const override { return false; }
    bool IsFirstCoinFlip() const override { return false; }
    bool MarkTipShown(int /*tip*/) override { return false; }
    int GetFlipperHintCount() const override { return 0; }
    void CountFlipperHint() override {}
    PlayerStats* GetPlayerStats() override { return nullptr; }
    PlayerStats* GetDeveloperStats() override { return nullptr; }
    std::string GetSaveGamePath(int /*mode*/) const override { return {}; }
    RefPtr<TrophyInfo> FindChallenge(int /*id*/) const override { return {}; }
    bool IsDebugUsed() const override { return false; }
    void AddLevelStats(int /*mode*/, const ScoreStats& /*stats*/) override {}
    void AddAdventureScore(int /*points*/) override {}
    int GetAdventureScore() const override { return 0; }
    CatalogueLevel AdvanceAdventure() override { return {}; }
    bool IsAdventureFinished() const override { return false; }
    int GetEfficiencyBonus() const override { return 0; }
    void SetFinalAdventureScore(int /*score*/) override {}
    void SaveProfileIfDirty() override {}
    bool SubmitHighScore(const std::string& /*table*/, const std::string& /*name*/, int /*score*/, bool /*isNew*/,
                         int /*referenceScore*/) override
    {
        return false;
    }
    bool GetLevelTopScore(const std::string& /*level*/, int& /*score*/, std::string& /*name*/) override
    {
        return false;
    }
    bool GetChallengeBest(int /*id*/, int& /*value*/) const override { return false; }
    void SetChallengeBest(int /*id*/, int /*value*/) override {}
    int GetChallengeBestScore(int /*id*/) const override { return 0; }
    void CountChallengeRun(int /*id*/, bool /*won*/) override {}
    void AddCompletedChallenge(int /*id*/, bool /*fromLevelPack*/) override {}
    int FindLevelReferenceScore(const std::string& /*name*/) const override { return -1; }
    bool IsCatalogueLevel(const std::string& /*name*/) const override { return false; }
    bool AddBeatenLevel(const std::string& /*name*/, bool /*catalogue*/) override { return false; }
    bool AddTargetLevel(const std::string& /*name*/, bool /*catalogue*/) override { return false; }
    void MarkProfileChanged() override {}
    DuelRecord* GetDuelRecord() override { return nullptr; }
    AdviceTally GetAdviceTally() const override { return {}; }
    int GetAdventureCompletions() const override { return 0; }
    int GetAdventureRetries() const override { return 0; }
    bool IsStoryPending() const override { return false; }
    int CheckUnlocks() override { return 0; }
    void ClearLevelRetries() override {}
    void SaveProfile() override {}
    void ClearDuelRulesNote() override {}
    int GetCurrentAceScore() const override { return -1; }
    std::string GetStageTip(int /*number*/) const override { return {}; }
    HighScoreTable* GetLevelHighScores(const std::string& /*level*/) override { return nullptr; }
    void SaveHighScores() override {}
    void ShowRoute(BoardRoute /*route*/, int /*mode*/) override {}
    void ConfirmRestart(int /*y*/) override {}
    void StopAllMusic() override {}
    void OpenNameDialog(int /*id*/, const std::string& /*name*/, int /*x*/, int /*y*/, int /*width*/,
                        DialogListener* /*listener*/) override
    {
    }
    std::string GetNameDialogText(int /*id*/) const override { return {}; }
    void DismissDialog(int /*id*/) override {}
    StageTipText GetStageTipText() const override { return {}; }
    CharacterChoice GetCharacterChoice() const override { return {}; }
    void StoreCharacterChoice(const CharacterChoice& /*choice*/, bool /*duel*/) override {}
    int GetOpenCharacterSlots() const override { return 1; }
    std::string GetLastReplayName() const override { return {}; }
    void SetLastReplayName(const std::string& /*name*/) override {}
    bool IsFolderChanged() const override { return false; }
    void ClearFolderChanged() override {}
    void BringBoardForward() override {}
};

} // namespace Test
} // namespace Kova
