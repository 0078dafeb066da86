#pragma once
// What the board asks of the game application, the catalogues and the
// current profile, in plain values, one narrow interface per role. The game
// application answers every question; none has an answer of its own here.

#include "framework/core/RefCount.h"
#include "game/match/BoardRecords.h"
#include "game/match/MatchSetup.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/players/GameMode.h"
#include "game/players/HighScoreMgr.h"

#include <array>
#include <concepts>
#include <string>

namespace Kova {

class CharacterMgr;
class DialogListener;
class StageMgr;
class ImageMgr;
class WidgetMover;

// The screens the results dialog leads on to.
enum class BoardRoute : int { MainMenu, LevelScreen, TrophyScreen, StoryScreen, ProgressScreen };

// The profile's tally of advice lines the results dialog showed: quotes by
// character 0-9, tips in `other`.
struct AdviceTally {
    int total = 0;
    std::array<int, 10> counts{};
    int other = 0;
};

// What the stage tip shows of the current catalogue level.
struct StageTipText {
    bool hasLevel = false;
    std::string title;
    std::string text;
    // 0-2 an instruction picture; any other number shows the stage character.
    int picture = -1;
};

// The profile's character choices the character dialog starts from and stores.
struct CharacterChoice {
    std::array<int, 2> characters{0, 1};
    bool againstComputer = true;
    // -1 easy, 0 normal, 1 hard, 2 master.
    int difficulty = -1;
    std::string firstName;
    std::string secondName;
};

// What the board asks of the game mode, the level catalogue and the challenges the board plays from.
class BoardLevelsHost {
public:
    virtual int GetGameMode() const = 0;
    virtual void SetGameMode(int mode) = 0;
    // A random catalogue level for the demonstration, avoiding the last ten picks; its name is empty for none.
    virtual CatalogueLevel PickDemoLevel() = 0;
    // A random catalogue level for the profile; `exclude` leaves out the levels excluded from random play.
    virtual std::string PickRandomLevel(bool exclude) = 0;
    virtual void ClearPickStamps() = 0;
    virtual void CountLevelLoaded() = 0;
    virtual bool IsScreensaver() const = 0;
    virtual bool HasProgressScreen() const = 0;
    // The challenge of an id; null when no challenge has it.
    virtual RefPtr<TrophyInfo> FindChallenge(int id) const = 0;
    // The level's reference score in the stage catalogue; -1 when not there.
    virtual int FindLevelReferenceScore(const std::string& name) const = 0;
    // In the stage catalogue and not from a level pack.
    virtual bool IsCatalogueLevel(const std::string& name) const = 0;
    // The current catalogue level's ace score; -1 without one.
    virtual int GetCurrentAceScore() const = 0;
    virtual std::string GetStageTip(int number) const = 0;
    virtual StageTipText GetStageTipText() const = 0;
    // The current level's catalogue entry asks for its own stage dialog.
    virtual bool LevelHasStageDialog() const = 0;
    // The level catalogue the title card and the panels take level names from.
    virtual StageMgr* GetStageMgr() = 0;
    virtual CharacterMgr* GetCharacterMgr() = 0;
    // The cache of the level objects' images.
    virtual ImageMgr* GetImageMgr() = 0;

protected:
    ~BoardLevelsHost() = default;
};

// What the board asks of the current profile: who plays, their choices, the tips and hints they were shown.
class BoardProfileHost {
public:
    virtual bool HasProfile() const = 0;
    virtual std::string GetProfileName() const = 0;
    virtual std::string GetSecondPlayerName() const = 0;
    // The profile's character choice for player 0 or 1 (11 a random pick).
    virtual int GetProfileCharacter(int player) const = 0;
    virtual int GetAdventureStage() const = 0;
    // Duel opponent: the last opponent's name (empty for none), computer or not, its difficulty.
    virtual std::string GetLastOpponentName() const = 0;
    virtual bool IsOpponentComputer() const = 0;
    virtual int GetOpponentDifficulty() const = 0;
    // The previous random character pick of each player (-1 none), kept for the whole run.
    virtual int GetPreviousRandomPick(int player) const = 0;
    virtual void SetPreviousRandomPick(int player, int character) = 0;
    // The profile's adventure progress (the pre-level dialog and the random powers read it).
    virtual int GetAdventureProgress() const = 0;
    // Stage x 5 + level of the profile's furthest adventure level; 0 without a profile.
    virtual int GetMaxAdventureLevelIndex() const = 0;
    virtual bool IsPlayingFurthestLevel() const = 0;
    virtual bool AreTipsOn() const = 0;
    // The profile has not been shown the coin-flip tip yet: its first coin flip wins.
    virtual bool IsFirstCoinFlip() const = 0;
    // Marks the profile's tip as shown; true only the first time.
    virtual bool MarkTipShown(int tip) = 0;
    // How often the profile was shown the "Click to Flip" hint; counting one
    // more stops at 100 and marks the profile changed.
    virtual int GetFlipperHintCount() const = 0;
    virtual void CountFlipperHint() = 0;
    virtual CharacterChoice GetCharacterChoice() const = 0;
    virtual void StoreCharacterChoice(const CharacterChoice& choice, bool duel) = 0;
    // The open character slots of the profile (furthest stage + 1, 11 from stage 10 on).
    virtual int GetOpenCharacterSlots() const = 0;
    // The replay the profile last saved or played from the browser; empty without a profile.
    virtual std::string GetLastReplayName() const = 0;
    // Stores it in the profile, which is then saved when due.
    virtual void SetLastReplayName(const std::string& name) = 0;
    virtual int CountUnlockedFeatures() const = 0;
    virtual void MarkProfileChanged() = 0;
    virtual void SaveProfile() = 0;
    virtual void SaveProfileIfDirty() = 0;

protected:
    ~BoardProfileHost() = default;
};

// What the board asks of the profile's records the level's end adds to: levels
// beaten, retries, adventure scores, challenge bests, unlocks.
class BoardRecordsHost {
public:
    virtual bool IsLevelBeaten(const std::string& name) const = 0;
    virtual bool IsLevelTargetReached(const std::string& name) const = 0;
    virtual void AddRetry() = 0;
    // The profile's retries of the current level.
    virtual int GetLevelRetries() const = 0;
    virtual void ClearLevelRetries() = 0;
    // One finished level added to the profile's counts, by result index 0..9 (above 9 "other").
    virtual void CountFinishedLevel(int resultIndex) = 0;
    // Adds a level's tally to the profile's statistics for the game mode.
    virtual void AddLevelStats(int mode, const ScoreStats& stats) = 0;
    virtual void AddAdventureScore(int points) = 0;
    virtual int GetAdventureScore() const = 0;
    // Moves the profile's adventure on; the level it now stands at.
    virtual CatalogueLevel AdvanceAdventure() = 0;
    virtual bool IsAdventureFinished() const = 0;
    virtual int GetEfficiencyBonus() const = 0;
    virtual void SetFinalAdventureScore(int score) = 0;
    // The profile's best value of a challenge; false when it has none.
    virtual bool GetChallengeBest(int id, int& value) const = 0;
    virtual void SetChallengeBest(int id, int value) = 0;
    // The best score shown for a challenge (0 for none).
    virtual int GetChallengeBestScore(int id) const = 0;
    // One run of a challenge won or lost in the player statistics, which are then saved.
    virtual void CountChallengeRun(int id, bool won) = 0;
    virtual void AddCompletedChallenge(int id, bool fromLevelPack) = 0;
    // The profile's sets of beaten levels and of levels whose reference score
    // was reached (the catalogue's or all); true for a new entry.
    virtual bool AddBeatenLevel(const std::string& name, bool catalogue) = 0;
    virtual bool AddTargetLevel(const std::string& name, bool catalogue) = 0;
    virtual AdviceTally GetAdviceTally() const = 0;
    virtual int GetAdventureCompletions() const = 0;
    virtual int GetAdventureRetries() const = 0;
    virtual bool IsStoryPending() const = 0;
    // Unlocks what the profile's records now earn; the number of new ones.
    virtual int CheckUnlocks() = 0;
    // The duel rules note shows once; two-player results clear it.
    virtual void ClearDuelRulesNote() = 0;
    // The profile's saved game for a mode; empty without a profile or for a mode without one.
    virtual std::string GetSaveGamePath(int mode) const = 0;
    // The developer tools were used and their use is not allowed for records.
    virtual bool IsDebugUsed() const = 0;

protected:
    ~BoardRecordsHost() = default;
};

// What the board asks of the statistics stores, the high-score tables and the duel record.
class BoardScoresHost {
public:
    // The application's statistics stores: the player's, and the developer store for levels
    // the developer tools acted on; null without one.
    virtual class PlayerStats* GetPlayerStats() = 0;
    virtual class PlayerStats* GetDeveloperStats() = 0;
    // Enters a score into a high-score table; true when it entered.
    virtual bool SubmitHighScore(const std::string& table, const std::string& name, int score,
                                 bool isNew, int referenceScore) = 0;
    // The first line of a level's high-score table (made on first use); false without one.
    virtual bool GetLevelTopScore(const std::string& level, int& score, std::string& name) = 0;
    // The level's high-score table, made when missing; null for an empty name.
    virtual HighScoreTable* GetLevelHighScores(const std::string& level) = 0;
    virtual void SaveHighScores() = 0;
    // The application's duel record; null without one.
    virtual DuelRecord* GetDuelRecord() = 0;
    // One more fever for the player in the duel record.
    virtual void CountDuelFever(int player) = 0;

protected:
    ~BoardScoresHost() = default;
};

// What the board asks of the music.
class BoardMusicHost {
public:
    virtual int GetLevelSongCount() const = 0;
    virtual int GetCurrentSongCode() const = 0;
    virtual void PlaySong(int code, bool loop) = 0;
    virtual void SetSongPitch(int semitones) = 0;
    virtual void StopMusicTrack(int track) = 0;
    // Moves the level song on to its section 1-6.
    virtual void SetSongSection(int section) = 0;
    virtual void StopAllMusic() = 0;

protected:
    ~BoardMusicHost() = default;
};

// What the board asks of the application's screens, dialogs and window.
class BoardScreensHost {
public:
    virtual void ShowOptionsDialog() = 0;
    virtual void ShowCreditsScreen(int flag, int unlockedFeatures) = 0;
    // The application's message dialog.
    virtual void ShowMessageDialog(int id, const std::string& header, const std::string& text,
                                   const std::string& footer, int buttonMode) = 0;
    virtual void SetWindowTitle(const std::string& suffix) = 0;
    // Leaves the board for a screen; the progress screen takes its mode.
    virtual void ShowRoute(BoardRoute route, int mode) = 0;
    // The restart question, at that y when 1 or more.
    virtual void ConfirmRestart(int y) = 0;
    // The name entry dialog under the id, holding the name, sliding in from
    // above at that place; a null listener leaves its result to the application.
    virtual void OpenNameDialog(int id, const std::string& name, int x, int y, int width,
                                DialogListener* listener) = 0;
    // The text of the name dialog open under the id; empty without one.
    virtual std::string GetNameDialogText(int id) const = 0;
    virtual void DismissDialog(int id) = 0;
    // Set when the window becomes active again: the browsers list their folders afresh.
    virtual bool IsFolderChanged() const = 0;
    virtual void ClearFolderChanged() = 0;
    // The board that a browser started behind the menus comes forward: the
    // menu slides out, the other screens go, the board slides in and shows
    // with its level music.
    virtual void BringBoardForward() = 0;
    virtual WidgetMover* GetWidgetMover() = 0;

protected:
    ~BoardScreensHost() = default;
};
// The roles together, as the board and its match hold them. An object that
// answers every role (a test's host) stands for all of them.
struct BoardHost {
    template <class All>
        requires std::derived_from<All, BoardLevelsHost> && std::derived_from<All, BoardProfileHost> &&
                 std::derived_from<All, BoardRecordsHost> && std::derived_from<All, BoardScoresHost> &&
                 std::derived_from<All, BoardMusicHost> && std::derived_from<All, BoardScreensHost>
    BoardHost(All& all) : levels(all), profile(all), records(all), scores(all), music(all), screens(all)
    {
    }
    BoardHost(BoardLevelsHost& levels, BoardProfileHost& profile, BoardRecordsHost& records, BoardScoresHost& scores,
              BoardMusicHost& music, BoardScreensHost& screens)
        : levels(levels), profile(profile), records(records), scores(scores), music(music), screens(screens)
    {
    }

    BoardLevelsHost& levels;
    BoardProfileHost& profile;
    BoardRecordsHost& records;
    BoardScoresHost& scores;
    BoardMusicHost& music;
    BoardScreensHost& screens;
};

} // namespace Kova
