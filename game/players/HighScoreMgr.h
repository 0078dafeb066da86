#pragma once
// The high-score tables every profile of the machine shares: one per level
// (quick play) and "_adventure" for whole adventures, ten lines each, best
// first, in "userdata/highscores.dat". A table asked for the first time is
// filled with ten invented lines, so that a new player has something to beat.

#include <map>
#include <string>
#include <vector>

namespace Kova {

class DataSync;

struct HighScoreEntry {
    std::string mName;
    int mScore = 0;
    // On the line the last submission entered; not stored.
    bool mNew = false;

    void Sync(DataSync& sync);
};

using HighScoreTable = std::vector<HighScoreEntry>;

// Where the tables find the current adventure level's ace score.
class AceScoreSource {
public:
    virtual ~AceScoreSource() = default;
    // -1 without a current level.
    virtual int GetCurrentAceScore() const = 0;
};

class HighScoreMgr {
public:
    // todo: the first game's tables (32 names, defaults always as for top score -1, no top score)
    static constexpr int FileVersion = 3;
    static constexpr int TableLines = 10;
    static constexpr const char* AdventureTable = "_adventure";

    // Without a source no level is current.
    explicit HighScoreMgr(const AceScoreSource* aceScores = nullptr);
    HighScoreMgr(const HighScoreMgr&) = delete;
    HighScoreMgr& operator=(const HighScoreMgr&) = delete;
    virtual ~HighScoreMgr();

    // The file, either way. Reading replaces the tables only when the whole
    // file was read (a version below 3 gives none); damaged data throws
    // DataReaderException and leaves them as they were.
    void Sync(DataSync& sync);

    // Reads the file; false, with the tables as they were, when it does not
    // open or is damaged. A damaged file, or one of another version, is kept
    // aside, and the tables at hand (a newer version's as far as they read)
    // are written in its place. Temporary files of an interrupted save are
    // removed first.
    bool Load();
    // Writes the file (the folder is made); false when it cannot be written.
    bool Save();

    // Null for an empty name. The table is made (and filled when empty) on
    // first use; with a top score of -1 a level's table starts from the
    // current level's ace score. With onlyIfNew, null unless a line is new.
    HighScoreTable* GetTable(const std::string& name, bool onlyIfNew = false, int topScore = -1);
    // Enters the score in its place, ten lines kept, and saves. A score of 0
    // or less, or one no better than a full table's last line, is refused.
    // With reload the file is read again first, so that a table another
    // running copy changed is not overwritten.
    bool SubmitScore(const std::string& table, const std::string& player, int score, bool reload = false,
                     int topScore = -1);
    // Ten invented lines, from the top score down.
    static void FillDefaultTable(const std::string& name, HighScoreTable& table, int topScore);

    const std::map<std::string, HighScoreTable>& GetTables() const { return mTables; }
    // "userdata/highscores.dat" in the user's data folder.
    static std::string GetFilePath();

private:
    HighScoreTable& MakeTable(const std::string& name, int topScore);

    const AceScoreSource* mAceScores = nullptr;
    std::map<std::string, HighScoreTable> mTables;
};

} // namespace Kova
