#pragma once
// A player's profile: adventure progress, options, duel settings, challenge
// results, completion sets, tallies, unlocked features and the small counters
// behind one-time notices. The profile list keeps its name, id and last-use
// stamp; the rest lives in "userdata/user<id>.dat" of the user's data folder,
// read when the profile is selected and written when it has changes.

#include "game/players/ScoreStats.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Kova {

class DataSync;
class Image;

// What the unlocks compare the profile's completion sets with: the main
// game's catalogues, level packs left out.
class UnlockCatalogue {
public:
    virtual ~UnlockCatalogue() = default;
    virtual int CountMainChallenges() const = 0;
    virtual int CountMainLevels() const = 0;
};

class PlayerInfo {
public:
    // todo: the first game's profile file (version 23, read from 19) and its 11-stage adventure
    static constexpr int FileVersion = 28;
    // A finished adventure stands at this stage.
    static constexpr int AdventureStages = 12;
    static constexpr int BestTotalCount = 10;
    static constexpr int FlipperHintLimit = 100;
    // The unlocked features, by index.
    static constexpr int FeatureAdventure = 0;
    static constexpr int FeatureAllLevelsCleared = 1;
    static constexpr int FeatureAllChallenges = 2;
    static constexpr int FeatureAllLevelsAced = 3;
    static constexpr int FeatureCount = 4;

    PlayerInfo();
    PlayerInfo(const PlayerInfo&) = default;
    PlayerInfo& operator=(const PlayerInfo&) = default;
    virtual ~PlayerInfo();

    // Every field but the name, the stamp, the id and the last replay name
    // back to a new profile's; the record is flagged as changed.
    void Reset();

    // The profile's entry in the profile list: name, stamp, id.
    void SyncHeader(DataSync& sync);
    // The profile file, either way. Reading resets the record first and stops
    // after a version other than 28; a whole read then shows nothing as new
    // (the unlock notices copy the unlocked features, the characters shown
    // are the furthest stage). Counts that the bytes left cannot hold throw
    // DataReaderException before anything is made.
    void Sync(DataSync& sync);

    // Reads the profile file. A missing file changes nothing; a damaged one,
    // or one of another version, is kept aside as "<file>.bad" (see
    // Platform::KeepFileAside) and the record is reset. Temporary files of an
    // interrupted save are removed first.
    void Load();
    // Writes the profile file (the folder is made). The changed flag is
    // cleared, and set again when the file could not be written, so that the
    // next save point tries again.
    bool Save();
    void SaveIfDirty();
    // True once, after the first save of this profile that failed: the player hears of it once.
    bool TakeUnwrittenNote();

    const std::string& GetName() const { return mName; }
    int GetId() const { return mId; }
    int GetStamp() const { return mStamp; }
    // "userdata/user<id>.dat" in the user's data folder.
    std::string GetFilePath() const;

    bool IsChanged() const { return mChanged; }
    void MarkChanged() { mChanged = true; }

    // The saved game of a game mode in the user's data folder; empty for a mode without one.
    std::string GetSaveGamePath(int mode) const;
    void DeleteSaveGame(int mode);
    void DeleteAllSaveGames();
    // The profile file, then every saved game.
    void DeleteFiles();
    // The highest profile id that a profile file or a saved game in the
    // user's data folder carries; 0 when there is none.
    static int HighestNumberOnDisk();

    // ---- Adventure -----------------------------------------------------------
    void RestartAdventure();
    bool IsAdventureFinished() const;
    bool IsAdventureLevelCleared(int stage, int level) const;
    int GetMaxAdventureLevelIndex() const { return mFurthestStage * 5 + mFurthestLevel; }
    // The adventure's final bonus: fewer retries, more points.
    int GetEfficiencyBonus() const;
    int GetLevelRetries() const { return mLevelRetries; }
    int GetAdventureRetries() const { return mAdventureRetries; }
    void AddRetry();
    // A won adventure level starts the next one without retries.
    void ClearLevelRetries();
    // Once per finished adventure: keeps the ten best totals.
    void AddBestAdventureTotal(int total);
    const std::multiset<int>& GetBestAdventureTotals() const { return mBestAdventureTotals; }

    // ---- Options and duel settings (flagged as changed only when they change) ----
    bool IsColorBlind() const { return mColorBlind; }
    void SetColorBlind(bool on);
    int GetCharacter() const { return mCharacter; }
    int GetSecondCharacter() const { return mSecondCharacter; }
    void SetDuelCharacters(int second, int character);
    // Answers the previous character; a previous random pick (11) always counts as a change.
    int SetCharacter(int character);
    bool IsPlayingAgainstComputer() const { return mPlayAgainstComputer; }
    void SetPlayAgainstComputer(bool on);
    int GetComputerDifficulty() const { return mComputerDifficulty; }
    void SetComputerDifficulty(int difficulty);
    int GetLevelScreenPage() const { return mLevelScreenPage; }
    void SetLevelScreenPage(int page);

    // ---- Challenges ------------------------------------------------------------
    // A first score is stored without a change flag; a better one replaces it.
    void SetTrophyBestScore(int id, int score, bool lowerIsBetter);
    int GetTrophyBestScore(int id) const;
    void AddCompletedTrophy(int id, bool fromLevelPack);
    const std::set<int>& GetCompletedTrophies() const { return mCompletedTrophies; }
    const std::set<int>& GetMainTrophies() const { return mMainTrophies; }
    const std::map<int, int>& GetTrophyBestScores() const { return mTrophyBestScores; }

    // ---- Tallies, tips and counters ------------------------------------------------
    void AddLevelStats(const ScoreStats& stats, int mode);
    // One advice line of the end-of-level dialog: a character's quote 0-9, anything else a tip.
    void CountResult(int value);
    int GetAdviceTotal() const { return mAdviceTotal; }
    int GetAdviceCount(int value) const;
    // True, and changed, only the first time bit n is set.
    bool NoteTipShown(int n);
    bool HasSeenTip2() const { return (mShownTips & (1 << 2)) != 0; }
    int GetShownTips() const { return mShownTips; }
    // How often the "Click to Flip" hint was shown; counting stops at 100.
    int GetFlipperHintCount() const { return mSmallCounters[0]; }
    void CountFlipperHint();

    // ---- Unlocked features -----------------------------------------------------
    // Unlocks what now holds, in the order 0, 2, 1, 3, and answers how many
    // are new; the profile is saved when any is.
    int CheckUnlocks(const UnlockCatalogue& catalogue);
    bool IsFeatureUnlocked(int feature) const;
    int CountUnlockedFeatures() const;
    // The first unlocked feature whose notice was not seen; -1 for none.
    int GetNextUnlockNotice() const;
    bool IsUnlockNoticeSeen(int feature) const;
    void MarkUnlockNoticeSeen(int feature);

    // ---- Plain values the screens and the application read and write ----
    int mAdventureStage = -1; // -1 before the first stage
    int mAdventureLevel = 0;  // 0-4; 5 after the stage's last level
    int mFurthestStage = 0;
    int mFurthestLevel = 0;
    std::string mSecondPlayerName;
    // As the character dialog last set it; not stored.
    std::string mFirstDuelPlayerName;
    int mReserved = 0;
    std::string mLastReplayName;
    bool mStoryPending = true;
    bool mShowDuelRules = true;
    bool mNoticeHandled = false;
    int mLeaveConfirmations = 0; // stored as a byte
    int mFaeries = 0;
    int mAdventureCompletions = 0;
    int mAdventureScore = 0;
    ScoreStats mAdventureTally;
    ScoreStats mAllTimeTally;
    std::set<std::string> mLevelsCleared;
    std::set<std::string> mLevelsAced;
    std::set<std::string> mMainLevelsCleared;
    std::set<std::string> mMainLevelsAced;
    std::vector<std::string> mLoungeTexts;
    // Raised one at a time by the trophy room.
    int mCharactersShown = 0;

private:
    friend class ProfileMgr;

    std::string mName;
    int mStamp = 0;
    int mId = 0;

    int mLevelScreenPage = 0;
    int mCharacter = 0;
    int mSecondCharacter = 1;
    bool mPlayAgainstComputer = true;
    int mComputerDifficulty = -1;
    bool mColorBlind = false;
    // Stored, not used by the game; 1 and 2 as read.
    std::array<bool, 3> mFurtherFlags{true, false, false};
    // Stored as bytes: the "Click to Flip" hint count, then two kept as read.
    std::array<int, 3> mSmallCounters{};
    int mShownTips = 0;
    int mLevelRetries = 0;
    int mAdventureRetries = 0;
    int mAdviceTotal = 0;
    int mAdviceOther = 0; // also the next tip's number
    std::array<int, 10> mAdviceCounts{};
    std::set<int> mCompletedTrophies;
    std::set<int> mMainTrophies;
    std::map<int, int> mTrophyBestScores;
    std::multiset<int> mBestAdventureTotals;
    std::vector<int> mUnlockedFeatures;
    std::vector<int> mUnlockNoticesSeen;
    bool mChanged = true;
    enum class UnwrittenNote : std::uint8_t { None, Pending, Taken };
    UnwrittenNote mUnwrittenNote = UnwrittenNote::None;
};

// The saved game of a profile id for a game mode, relative to the user's data
// folder ("userdata/stage<id>.sav", ...); empty for a mode without one.
std::string SaveGamePathFor(int mode, int profileId);

// The trophy room's (large) or the main menu's picture of a finished
// adventure (any kind but 1-3) or of the mastery trophies 1-3.
Image* GetTrophyIconImage(int kind, bool large);

} // namespace Kova
