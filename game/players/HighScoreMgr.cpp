#include "game/players/HighScoreMgr.h"

#include "framework/resources/DataSync.h"
#include "framework/resources/DataSyncContainers.h"
#include "game/players/PlayerFiles.h"
#include "platform/CRandom.h"

#include <algorithm>
#include <iterator>

namespace Kova {

namespace {

// The fewest bytes of a table or a line in the file: an empty name and a count or a score.
constexpr std::size_t EntryBytes = 2 + 4;

// The names of the invented lines.
constexpr const char* DefaultNames[] = {
    "Ambrel", "Bastow", "Cadence", "Dorrit", "Elowen", "Fennick", "Gwyra",  "Hollis", "Isolde",
    "Jaspen", "Kestrel", "Lumi",   "Marrow", "Nell",   "Odalys",  "Pippin", "Quill",  "Rosalind",
    "Sorrel", "Tamsin", "Ulric",   "Vesper", "Wren",   "Xanthe",  "Yarrow", "Zephyr", "Brindle",
    "Corwin", "Delphine", "Emmett", "Faye",  "Gideon", "Harlow",  "Ivo",    "Juniper", "Linden"};
static_assert(std::size(DefaultNames) == 36);

void SyncTable(HighScoreTable& table, DataSync& sync)
{
    SyncSequence(
        sync, table, [](HighScoreEntry& line, DataSync& s) { line.Sync(s); }, NoCountLimit, EntryBytes);
}

} // namespace

void HighScoreEntry::Sync(DataSync& sync)
{
    sync.SyncString(mName);
    sync.SyncInt32(mScore);
}

HighScoreMgr::HighScoreMgr(const AceScoreSource* aceScores) : mAceScores(aceScores) {}

HighScoreMgr::~HighScoreMgr() = default;

std::string HighScoreMgr::GetFilePath()
{
    return UserDataPath("highscores.dat");
}

void HighScoreMgr::Sync(DataSync& sync)
{
    int version = FileVersion;
    sync.SyncInt32(version);
    const auto syncName = [](std::string& name, DataSync& s) { s.SyncString(name); };
    if (sync.IsWriting()) {
        SyncMapOf(sync, mTables, syncName, SyncTable);
        return;
    }
    if (!sync.IsReading())
        return;
    // Into a map of its own: a file that breaks off loses none of the tables in memory.
    std::map<std::string, HighScoreTable> tables;
    if (version >= FileVersion)
        SyncMapOf(sync, tables, syncName, SyncTable, EntryBytes);
    mTables = std::move(tables);
}

bool HighScoreMgr::Load()
{
    std::vector<std::uint8_t> bytes;
    const PlayerFileRead read =
        ReadPlayerRecord(GetFilePath(), {FileVersion, FileVersion}, [this](DataSync& sync) { Sync(sync); }, bytes);
    // The file went aside: the tables at hand take its place at once.
    if (WasKeptAside(read) && !mTables.empty())
        Save();
    return read == PlayerFileRead::Read;
}

bool HighScoreMgr::Save()
{
    return WritePlayerRecord(GetFilePath(), [this](DataSync& sync) { Sync(sync); });
}

HighScoreTable& HighScoreMgr::MakeTable(const std::string& name, int topScore)
{
    HighScoreTable& table = mTables[name];
    if (table.empty())
        FillDefaultTable(name, table, topScore);
    return table;
}

HighScoreTable* HighScoreMgr::GetTable(const std::string& name, bool onlyIfNew, int topScore)
{
    if (name.empty())
        return nullptr;
    if (topScore == -1 && name != AdventureTable && mAceScores != nullptr)
        topScore = mAceScores->GetCurrentAceScore();
    HighScoreTable& table = MakeTable(name, topScore);
    if (onlyIfNew && std::none_of(table.begin(), table.end(), [](const HighScoreEntry& line) { return line.mNew; }))
        return nullptr;
    return &table;
}

bool HighScoreMgr::SubmitScore(const std::string& table, const std::string& player, int score, bool reload,
                               int topScore)
{
    if (score <= 0)
        return false;
    HighScoreTable& lines = MakeTable(table, topScore);
    for (HighScoreEntry& line : lines)
        line.mNew = false;
    // A tie goes below the line already there.
    const auto at =
        std::find_if(lines.begin(), lines.end(), [score](const HighScoreEntry& line) { return line.mScore < score; });
    if (at == lines.end() && lines.size() >= static_cast<std::size_t>(TableLines))
        return false;
    if (reload) {
        Load();
        return SubmitScore(table, player, score, false, topScore);
    }
    lines.insert(at, HighScoreEntry{player, score, true});
    if (lines.size() > static_cast<std::size_t>(TableLines))
        lines.resize(TableLines);
    Save();
    return true;
}

void HighScoreMgr::FillDefaultTable(const std::string& name, HighScoreTable& table, int topScore)
{
    long long score = 0;
    long long firstDrop = 0;
    long long drop = 0;
    bool floored = false;
    long long floor = 0;
    if (topScore == -1) {
        const bool adventure = name == AdventureTable;
        score = adventure ? 20000000 : 300000;
        firstDrop = adventure ? 3000000 : 10000;
        drop = adventure ? 1500000 : 10000;
    } else {
        score = topScore;
        firstDrop = topScore >= 400000 ? 100000 : topScore >= 300000 ? 75000 : 50000;
        drop = 25000;
        floored = true;
        // Never above the first line: a small ace score keeps the table best first.
        floor = std::min<long long>(50000, topScore);
    }
    for (int line = 0; line < TableLines; ++line) {
        const char* player = DefaultNames[static_cast<std::size_t>(CRand() % static_cast<int>(std::size(DefaultNames)))];
        table.push_back(HighScoreEntry{player, static_cast<int>(score), false});
        score -= line == 0 ? firstDrop : drop;
        if (floored && score < floor)
            score = floor;
    }
}

} // namespace Kova
