#pragma once
// What the board asks of the game application, the catalogues and the
// current profile, in plain values. The game application fills it; every
// answer defaults to "nothing there" so that a fake overrides only what its
// test uses.

#include "framework/core/RefCount.h"
#include "game/board/BoardRecords.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/players/GameMode.h"

#include <string>

namespace Kova {

class CharacterMgr;
class ImageMgr;
class WidgetMover;

class BoardHost {
public:
    virtual ~BoardHost() = default;

    // ---- Game mode and level catalogue -----------------------------------
    virtual int GetGameMode() const { return GameModeNone; }
    virtual void SetGameMode(int /*mode*/) {}
    // The current stage's adventure index (its character in adventure mode).
    virtual int GetCurrentStage() const { return 0; }
    // The current level's index within its stage (0 the first).
    virtual int GetCurrentLevelIndex() const { return 0; }
    // File name (no folder, no extension) of the current catalogue level; empty for none.
    virtual std::string GetCurrentLevelName() const { return {}; }
    // A random catalogue level for the demonstration, avoiding the last ten picks; empty for none.
    virtual std::string PickDemoLevel() { return {}; }
    // A random catalogue level for the profile; `exclude` leaves out the levels excluded from random play.
    virtual std::string PickRandomLevel(bool /*exclude*/) { return {}; }
    virtual void ClearPickStamps() {}
    // The level picked for a challenge; empty for none.
    virtual std::string GetPickedLevelName() const { return {}; }
    // The challenge being played; null for none.
    virtual RefPtr<TrophyInfo> GetCurrentChallenge() const { return {}; }
    virtual void CountLevelLoaded() {}
    virtual bool IsScreensaver() const { return false; }
    virtual bool HasProgressScreen() const { return false; }

    // ---- The current profile ---------------------------------------------
    virtual bool HasProfile() const { return false; }
    virtual std::string GetProfileName() const { return {}; }
    virtual std::string GetSecondPlayerName() const { return {}; }
    // The profile's character choice for player 0 or 1 (11 a random pick).
    virtual int GetProfileCharacter(int /*player*/) const { return 0; }
    virtual int GetAdventureStage() const { return 0; }
    virtual bool IsLevelBeaten(const std::string& /*name*/) const { return false; }
    virtual bool IsLevelTargetReached(const std::string& /*name*/) const { return false; }
    virtual void AddRetry() {}
    // Duel opponent: the last opponent's name (empty for none), computer or not, its difficulty.
    virtual std::string GetLastOpponentName() const { return {}; }
    virtual bool IsOpponentComputer() const { return false; }
    virtual int GetOpponentDifficulty() const { return 0; }
    // One finished level added to the profile's counts, by result index 0..9 (above 9 "other").
    virtual void CountFinishedLevel(int /*resultIndex*/) {}
    virtual int CountUnlockedFeatures() const { return 0; }
    // The previous random character pick of each player (-1 none), kept for the whole run.
    virtual int GetPreviousRandomPick(int /*player*/) const { return -1; }
    virtual void SetPreviousRandomPick(int /*player*/, int /*character*/) {}

    // ---- Music -------------------------------------------------------------
    virtual int GetLevelSongCount() const { return 0; }
    virtual int GetCurrentSongCode() const { return 0; }
    virtual void PlaySong(int /*code*/, bool /*loop*/) {}
    virtual void SetSongPitch(int /*semitones*/) {}
    virtual void StopMusicTrack(int /*track*/) {}

    // ---- Screens, dialogs and services -------------------------------------
    virtual void ShowOptionsDialog() {}
    virtual void ShowCreditsScreen(int /*flag*/, int /*unlockedFeatures*/) {}
    // The application's message dialog; the default shows the framework's.
    virtual void ShowMessageDialog(int id, const std::string& header, const std::string& text,
                                   const std::string& footer, int buttonMode);
    virtual void SetWindowTitle(const std::string& /*suffix*/) {}
    virtual CharacterMgr* GetCharacterMgr() { return nullptr; }
    // The cache of the level objects' images; the default is the process-wide
    // one the objects themselves load through.
    virtual ImageMgr* GetImageMgr();
    virtual WidgetMover* GetWidgetMover() { return nullptr; }

    // ---- What the rules ask ------------------------------------------------
    // The profile's adventure progress (the pre-level dialog and the random powers read it).
    virtual int GetAdventureProgress() const { return 0; }
    // The profile's retries of the current level.
    virtual int GetLevelRetries() const { return 0; }
    // Stage x 5 + level of the profile's furthest adventure level; 0 without a profile.
    virtual int GetMaxAdventureLevelIndex() const { return 0; }
    virtual bool IsPlayingFurthestLevel() const { return false; }
    virtual bool AreTipsOn() const { return false; }
    // (IsAdventureFinished: below, with the records)
    // One more fever for the player in the duel record.
    virtual void CountDuelFever(int /*player*/) {}
    // Moves the level song on to its section 1-6.
    virtual void SetSongSection(int /*section*/) {}
    // The current level's catalogue entry asks for its own stage dialog.
    virtual bool LevelHasStageDialog() const { return false; }
    // The profile has not been shown the coin-flip tip yet: its first coin flip wins.
    virtual bool IsFirstCoinFlip() const { return false; }
    // Marks the profile's tip as shown; true only the first time.
    virtual bool MarkTipShown(int /*tip*/) { return false; }
    // How often the profile was shown the "Click to Flip" hint; counting one
    // more stops at 100 and marks the profile changed.
    virtual int GetFlipperHintCount() const { return 0; }
    virtual void CountFlipperHint() {}

    // ---- Saved games, records and statistics -------------------------------
    // The application's statistics stores: the player's, and the developer store for levels
    // the developer tools acted on; null without one.
    virtual class PlayerStats* GetPlayerStats() { return nullptr; }
    virtual class PlayerStats* GetDeveloperStats() { return nullptr; }
    // The profile's saved game for a mode; empty without a profile or for a mode without one.
    virtual std::string GetSaveGamePath(int /*mode*/) const { return {}; }
    // The challenge of an id; null when no challenge has it.
    virtual RefPtr<TrophyInfo> FindChallenge(int /*id*/) const { return {}; }
    // The developer tools were used and their use is not allowed for records.
    virtual bool IsDebugUsed() const { return false; }
    // Adds a level's tally to the profile's statistics for the game mode.
    virtual void AddLevelStats(int /*mode*/, const ScoreStats& /*stats*/) {}
    virtual void AddAdventureScore(int /*points*/) {}
    virtual int GetAdventureScore() const { return 0; }
    virtual void AdvanceAdventure() {}
    virtual bool IsAdventureFinished() const { return false; }
    virtual int GetEfficiencyBonus() const { return 0; }
    virtual void SetFinalAdventureScore(int /*score*/) {}
    virtual void SaveProfileIfDirty() {}
    // Enters a score into a high-score table; true when it entered.
    virtual bool SubmitHighScore(const std::string& /*table*/, const std::string& /*name*/, int /*score*/,
                                 bool /*isNew*/, int /*referenceScore*/)
    {
        return false;
    }
    // The profile's best value of a challenge; false when it has none.
    virtual bool GetChallengeBest(int /*id*/, int& /*value*/) const { return false; }
    virtual void SetChallengeBest(int /*id*/, int /*value*/) {}
    // The best score shown for a challenge (0 for none).
    virtual int GetChallengeBestScore(int /*id*/) const { return 0; }
    // One run of a challenge won or lost in the player statistics, which are then saved.
    virtual void CountChallengeRun(int /*id*/, bool /*won*/) {}
    virtual void AddCompletedChallenge(int /*id*/, bool /*fromLevelPack*/) {}
    // The level's reference score in the stage catalogue; -1 when not there.
    virtual int FindLevelReferenceScore(const std::string& /*name*/) const { return -1; }
    // In the stage catalogue and not from a level pack.
    virtual bool IsCatalogueLevel(const std::string& /*name*/) const { return false; }
    // The profile's sets of beaten levels and of levels whose reference score
    // was reached (the catalogue's or all); true for a new entry.
    virtual bool AddBeatenLevel(const std::string& /*name*/, bool /*catalogue*/) { return false; }
    virtual bool AddTargetLevel(const std::string& /*name*/, bool /*catalogue*/) { return false; }
    virtual void MarkProfileChanged() {}
    // The application's duel record; null without one.
    virtual DuelRecord* GetDuelRecord() { return nullptr; }
};

} // namespace Kova
