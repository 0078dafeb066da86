#pragma once
// The board's questions about the current profile and its records (beaten
// levels, retries, the adventure's score, challenge bests, the advice tally
// and the unlocks), answered for the application that owns it.

#include "game/match/BoardHost.h"

#include <string>

namespace Kova {

class OrbwrightApp;

class AppProfileHost final : public BoardProfileHost, public BoardRecordsHost {
public:
    explicit AppProfileHost(OrbwrightApp& app);

    // ---- The current profile --------------------------------------------------
    bool HasProfile() const override;
    std::string GetProfileName() const override;
    std::string GetSecondPlayerName() const override;
    int GetProfileCharacter(int player) const override;
    int GetAdventureStage() const override;
    std::string GetLastOpponentName() const override;
    bool IsOpponentComputer() const override;
    int GetOpponentDifficulty() const override;
    int CountUnlockedFeatures() const override;
    int GetPreviousRandomPick(int player) const override;
    void SetPreviousRandomPick(int player, int character) override;
    int GetAdventureProgress() const override;
    int GetMaxAdventureLevelIndex() const override;
    bool IsPlayingFurthestLevel() const override;
    bool AreTipsOn() const override;
    bool IsFirstCoinFlip() const override;
    bool MarkTipShown(int tip) override;
    int GetFlipperHintCount() const override;
    void CountFlipperHint() override;
    void SaveProfileIfDirty() override;
    void MarkProfileChanged() override;
    void SaveProfile() override;
    CharacterChoice GetCharacterChoice() const override;
    void StoreCharacterChoice(const CharacterChoice& choice, bool duel) override;
    int GetOpenCharacterSlots() const override;
    std::string GetLastReplayName() const override;
    void SetLastReplayName(const std::string& name) override;

    // ---- The profile's records ------------------------------------------------
    bool IsLevelBeaten(const std::string& name) const override;
    bool IsLevelTargetReached(const std::string& name) const override;
    void AddRetry() override;
    void CountFinishedLevel(int resultIndex) override;
    int GetLevelRetries() const override;
    std::string GetSaveGamePath(int mode) const override;
    bool IsDebugUsed() const override;
    void AddLevelStats(int mode, const ScoreStats& stats) override;
    void AddAdventureScore(int points) override;
    int GetAdventureScore() const override;
    CatalogueLevel AdvanceAdventure() override;
    bool IsAdventureFinished() const override;
    int GetEfficiencyBonus() const override;
    void SetFinalAdventureScore(int score) override;
    bool GetChallengeBest(int id, int& value) const override;
    void SetChallengeBest(int id, int value) override;
    int GetChallengeBestScore(int id) const override;
    void CountChallengeRun(int id, bool won) override;
    void AddCompletedChallenge(int id, bool fromLevelPack) override;
    bool AddBeatenLevel(const std::string& name, bool catalogue) override;
    bool AddTargetLevel(const std::string& name, bool catalogue) override;
    AdviceTally GetAdviceTally() const override;
    int GetAdventureCompletions() const override;
    int GetAdventureRetries() const override;
    bool IsStoryPending() const override;
    int CheckUnlocks() override;
    void ClearLevelRetries() override;
    void ClearDuelRulesNote() override;

private:
    OrbwrightApp& mApp;
};

} // namespace Kova
