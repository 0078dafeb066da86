#pragma once
// What the board asks of the game application, the catalogues and the
// current profile, in plain values. The game application fills it; every
// answer defaults to "nothing there" so that a fake overrides only what its
// test uses.

#include "framework/core/RefCount.h"
#include "game/rules/TrophyMgr.h"

#include <string>

namespace Kova {

class CharacterMgr;
class WidgetMover;

// Game modes, the application's and the board's copy.
enum GameMode : int {
    GameModeNone = 0, // level editor or test play
    GameModeAdventure = 1,
    GameModeQuickPlay = 2,
    GameModeDuel = 3,
    GameModeChallenge = 4,
    GameModeReplayBrowsing = 5,
    GameModeDemonstration = 6,
};

class BoardHost {
public:
    virtual ~BoardHost() = default;

    // ---- Game mode and level catalogue -----------------------------------
    virtual int GetGameMode() const { return GameModeNone; }
    virtual void SetGameMode(int /*mode*/) {}
    // The current stage's adventure index (its character in adventure mode).
    virtual int GetCurrentStage() const { return 0; }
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
    virtual WidgetMover* GetWidgetMover() { return nullptr; }
};

} // namespace Kova
