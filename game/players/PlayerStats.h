#pragma once
// Play statistics that no screen shows: per level how often it was won and
// lost, the points made, the balls left as the last target pegs fell and the
// best score; levels played per character, wins and losses per power; the
// results of the challenges. Every change is saved at once, and a save never
// leaves a half-written file.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace Kova {

class DataSync;

// The statistics of one level, and the level's own record while it is played.
struct PlayStatRecord {
    // Indices into `counters`.
    static constexpr int LevelsWon = 0;
    static constexpr int LevelsLost = 1;
    static constexpr int PointsWon = 2;  // score / 1000 summed over won plays
    static constexpr int PointsLost = 3; // the same over lost plays
    // BallsAtTargets + n: balls left at the orange hit that left n target pegs (0-3), summed over won plays.
    static constexpr int BallsAtTargets = 4;

    std::array<int, 8> counters{};
    int total = 0;   // target pegs left, summed over lost plays
    int maximum = 0; // best score of a won play
    int context = 0; // the power type in play when the best score was made

    void Clear() { *this = PlayStatRecord(); }
    void Sync(DataSync& sync);
    // Adds the counters and the total; a larger best score (unsigned) replaces
    // this one with its power, a tie keeps this one's.
    void Add(const PlayStatRecord& other);

    bool operator==(const PlayStatRecord&) const = default;
};

class PlayerStats {
public:
    static constexpr int Version = 3;
    static constexpr int OldestVersion = 1;
    static constexpr int CharacterCount = 12;
    static constexpr int PowerCount = 16;

    using LevelMap = std::map<std::string, PlayStatRecord>;
    // Per challenge id: times completed, times failed.
    using ChallengeMap = std::map<int, std::pair<int, int>>;

    PlayerStats() { Reset(); }

    // Empties everything but the challenge results; the creation time becomes now.
    void Reset();

    // The file layout, in either direction. The version read (or 3, written)
    // stays in the pass. Reading wants a memory source: every count is checked
    // against the bytes left before anything is made for it; short or damaged
    // data throws DataReaderException.
    void Sync(DataSync& sync);

    // Reads the file at `path`, or without one the first "userdata/stat_*.dat"
    // of the user's data folder (in name order). False, with the store reset,
    // when there is no such file or it does not open. A damaged file is kept
    // aside as "<name>.bad" (Platform::KeepFileAside), so that the search
    // passes it by, and the store is reset and throws DataReaderException. A
    // file of a version outside 1 to 3 is read as far as it goes, kept aside
    // and written again from what was read. Temporary files of an interrupted
    // save are removed first.
    bool Load(const std::string& path = {});
    // Writes the store to `path`, or without one to GetDefaultPath(), making
    // the folder first; through a temporary file, so the earlier file stays
    // whole when the write fails. False when it cannot be written.
    bool Save(const std::string& path = {});

    // "userdata/stat_<name's ASCII letters and digits>_<creation time in hex>.dat" in the user's data folder.
    std::string GetDefaultPath() const;
    // The developer store's file: "LevelEditor/stats_cheat.dat" in the user's data folder.
    static std::string GetDeveloperPath();

    // Made cleared when missing.
    PlayStatRecord& GetLevelRecord(const std::string& level) { return mLevels[level]; }
    PlayStatRecord& GetFirstRunLevelRecord(const std::string& level) { return mFirstRunLevels[level]; }
    // Made (0, 0) when missing.
    std::pair<int, int>& GetChallengeResult(int id) { return mChallenges[id]; }

    // Ids and power types outside the rows change nothing.
    void CountCharacterLevel(int character);
    void CountPowerWin(int power);
    void CountPowerLoss(int power);
    void CountFirstRunPowerWin(int power);
    void CountFirstRunPowerLoss(int power);

    // Plays outside the first adventure run.
    LevelMap mLevels;
    // Adventure plays by a profile that has not finished the adventure.
    LevelMap mFirstRunLevels;
    // The player's name; the application fills it in while it is empty.
    std::string mName;
    // Seconds since 1970 (the low 32 bits) at the last Reset.
    std::int32_t mCreationTime = 0;
    std::array<int, CharacterCount> mCharacterLevels{};
    // Stored and read; nothing counts into it.
    std::array<int, CharacterCount> mSecondCharacterRow{};
    std::array<int, PowerCount> mPowerWins{};
    std::array<int, PowerCount> mFirstRunPowerWins{};
    std::array<int, PowerCount> mPowerLosses{};
    std::array<int, PowerCount> mFirstRunPowerLosses{};
    int mLevelsRecorded = 0;
    ChallengeMap mChallenges;
};

} // namespace Kova
