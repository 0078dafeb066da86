// The player statistics store: its records, its file byte for byte, the older
// file versions, damaged files, the file names and saves that never leave a
// half-written file.

#include "game/players/PlayerStats.h"

#include "framework/core/PathUtils.h"
#include "framework/resources/DataSync.h"
#include "tests/support/FuzzSeeds.h"
#include "tests/support/SyncBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Kova {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutZeros(Bytes& bytes, int int32Count)
{
    bytes.insert(bytes.end(), static_cast<std::size_t>(int32Count) * 4, 0);
}

void PutText(Bytes& bytes, const std::string& text)
{
    bytes.push_back(static_cast<std::uint8_t>(text.size()));
    bytes.push_back(0);
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// A record in file order: won, lost, points won, points lost, targets left, best, power, balls at 0-3 targets.
void PutRecord(Bytes& bytes, const std::vector<std::uint32_t>& fileOrder)
{
    for (const std::uint32_t value : fileOrder)
        Put32(bytes, value);
}

Bytes StoreBytes(PlayerStats stats)
{
    return Test::WriteBytes(0, [&](DataSync& sync) { stats.Sync(sync); });
}

// Reads a whole store; throws what the store throws.
PlayerStats ReadStore(const Bytes& bytes)
{
    PlayerStats stats;
    Test::ReadBytes(bytes, 0, [&](DataSync& sync) { stats.Sync(sync); });
    return stats;
}

void SaveFuzzSeed(const std::string& name, const Bytes& bytes)
{
    Kova::SaveFuzzSeed("PlayerStats", name, bytes);
}

Bytes FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

PlayStatRecord MakeRecord(const std::vector<int>& counters, int total, int maximum, int context)
{
    PlayStatRecord record;
    for (std::size_t i = 0; i < counters.size(); ++i)
        record.counters[i] = counters[i];
    record.total = total;
    record.maximum = maximum;
    record.context = context;
    return record;
}

// A small store touching every part of the file.
PlayerStats SmallStore()
{
    PlayerStats stats;
    stats.mCreationTime = 0x0A0B0C0D;
    stats.mName = "Al";
    stats.mLevelsRecorded = 3;
    stats.mCharacterLevels[11] = 2;
    stats.mPowerWins[0] = 1;
    stats.mPowerLosses[15] = 4;
    stats.mLevels["a"] = MakeRecord({1, 2, 3, 4, 5, 6, 7, 8}, 9, 10, 11);
    stats.mLevels["B"].maximum = 7;
    stats.mChallenges[9] = {1, 2};
    stats.mChallenges[-1] = {3, 4};
    stats.mSecondCharacterRow[0] = 5;
    stats.mFirstRunPowerWins[2] = 6;
    stats.mFirstRunPowerLosses[2] = 7;
    stats.mFirstRunLevels["z"].counters[PlayStatRecord::BallsAtTargets] = 1;
    return stats;
}

// The small store's version 3 file, by hand.
Bytes SmallStoreFile(std::uint32_t version = 3)
{
    Bytes b;
    Put32(b, version);
    Put32(b, 0x0A0B0C0D); // creation time
    PutText(b, "Al");
    Put32(b, 3);     // levels recorded
    PutZeros(b, 11); // character levels 0-10
    Put32(b, 2);     // character 11
    Put32(b, 1);     // power 0: wins, losses
    Put32(b, 0);
    PutZeros(b, 2 * 14); // powers 1-14
    Put32(b, 0);         // power 15
    Put32(b, 4);
    Put32(b, 2); // main levels, in plain text order: "B" before "a"
    PutText(b, "B");
    PutRecord(b, {0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0});
    PutText(b, "a");
    PutRecord(b, {1, 2, 3, 4, 9, 10, 11, 5, 6, 7, 8});
    Put32(b, 2); // challenges by id
    Put32(b, 0xFFFFFFFF);
    Put32(b, 3);
    Put32(b, 4);
    Put32(b, 9);
    Put32(b, 1);
    Put32(b, 2);
    Put32(b, 5); // second character row
    PutZeros(b, 11);
    PutZeros(b, 2 * 2); // first-run powers 0-1
    Put32(b, 6);        // power 2: wins, losses
    Put32(b, 7);
    PutZeros(b, 2 * 13); // powers 3-15
    Put32(b, 1);         // first-run levels
    PutText(b, "z");
    PutRecord(b, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
    return b;
}

// Versions 1 and 2 by hand: one level "q" won once with a best of 50,000 under power 3, character 3 once.
Bytes OldStoreFile(int version)
{
    Bytes b;
    Put32(b, static_cast<std::uint32_t>(version));
    Put32(b, 77);
    PutText(b, "x");
    Put32(b, 1);
    PutZeros(b, 3);
    Put32(b, 1);
    PutZeros(b, 8);
    PutZeros(b, 2 * 3);
    Put32(b, 1); // power 3 won once
    Put32(b, 0);
    PutZeros(b, 2 * 12);
    Put32(b, 1);
    PutText(b, "q");
    PutRecord(b, {1, 0, 50, 0, 0, 50000, 3, 0, 0, 0, 0});
    if (version >= 2) {
        Put32(b, 1);
        Put32(b, 5);
        Put32(b, 2);
        Put32(b, 3);
    }
    return b;
}

TEST(PlayStatRecord, AddSumsCountersAndKeepsTheLargerBestScore)
{
    const struct {
        int storedBest;
        int otherBest;
        int expectedBest;
        int expectedPower;
    } cases[] = {
        {100, 200, 200, 2}, // larger replaces with its power
        {200, 100, 200, 1}, // smaller leaves it
        {150, 150, 150, 1}, // a tie keeps the stored power
        {100, -1, -1, 2},   // compared as unsigned
    };
    for (const auto& c : cases) {
        PlayStatRecord stored = MakeRecord({1, 2, 3, 4, 5, 6, 7, 8}, 9, c.storedBest, 1);
        stored.Add(MakeRecord({10, 20, 30, 40, 50, 60, 70, 80}, 90, c.otherBest, 2));
        EXPECT_EQ(stored, MakeRecord({11, 22, 33, 44, 55, 66, 77, 88}, 99, c.expectedBest, c.expectedPower))
            << c.storedBest << " " << c.otherBest;
    }
}

TEST(PlayerStats, CountsOnlyInsideTheirRows)
{
    PlayerStats stats;
    stats.CountCharacterLevel(11);
    stats.CountPowerWin(15);
    stats.CountPowerLoss(0);
    stats.CountFirstRunPowerWin(3);
    stats.CountFirstRunPowerLoss(3);
    PlayerStats expected = stats;
    EXPECT_EQ(stats.mCharacterLevels[11], 1);
    EXPECT_EQ(stats.mPowerWins[15], 1);
    EXPECT_EQ(stats.mPowerLosses[0], 1);
    EXPECT_EQ(stats.mFirstRunPowerWins[3], 1);
    EXPECT_EQ(stats.mFirstRunPowerLosses[3], 1);

    for (const int outside : {-1, 16}) {
        stats.CountCharacterLevel(outside == 16 ? 12 : outside);
        stats.CountPowerWin(outside);
        stats.CountPowerLoss(outside);
        stats.CountFirstRunPowerWin(outside);
        stats.CountFirstRunPowerLoss(outside);
    }
    EXPECT_EQ(StoreBytes(stats), StoreBytes(expected));
}

TEST(PlayerStats, ResetKeepsOnlyTheChallengesAndRestampsTheTime)
{
    PlayerStats stats = SmallStore();
    const auto before = static_cast<std::uint32_t>(std::time(nullptr));
    stats.Reset();
    const auto after = static_cast<std::uint32_t>(std::time(nullptr));
    EXPECT_GE(static_cast<std::uint32_t>(stats.mCreationTime), before);
    EXPECT_LE(static_cast<std::uint32_t>(stats.mCreationTime), after);

    PlayerStats expected;
    expected.mCreationTime = stats.mCreationTime;
    expected.mChallenges = SmallStore().mChallenges;
    EXPECT_EQ(StoreBytes(stats), StoreBytes(expected));
}

TEST(PlayerStats, WritesVersionThreeByteForByte)
{
    PlayerStats stats = SmallStore();
    const Bytes file = SmallStoreFile();
    EXPECT_EQ(StoreBytes(stats), file);
    PlayerStats read = ReadStore(file);
    EXPECT_EQ(StoreBytes(read), file);
    SaveFuzzSeed("version3", file);
    SaveFuzzSeed("empty", StoreBytes(PlayerStats()));
}

TEST(PlayerStats, ReadsOlderAndNewerVersions)
{
    // A newer file is read as far as version 3 knows it.
    EXPECT_EQ(StoreBytes(ReadStore(SmallStoreFile(4))), SmallStoreFile());

    for (const int version : {1, 2}) {
        const Bytes file = OldStoreFile(version);
        SaveFuzzSeed("version" + std::to_string(version), file);
        PlayerStats stats = ReadStore(file);
        EXPECT_EQ(stats.mName, "x");
        EXPECT_EQ(stats.mCreationTime, 77);
        EXPECT_EQ(stats.mCharacterLevels[3], 1);
        EXPECT_EQ(stats.mPowerWins[3], 1);
        ASSERT_EQ(stats.mLevels.size(), 1u);
        EXPECT_EQ(stats.mLevels["q"], MakeRecord({1, 0, 50, 0, 0, 0, 0, 0}, 0, 50000, 3));
        EXPECT_EQ(stats.mChallenges.size(), version >= 2 ? 1u : 0u);
        if (version >= 2) {
            EXPECT_EQ(stats.mChallenges[5], (std::pair<int, int>{2, 3}));
        }
        // What the older files lack keeps its reset values.
        EXPECT_EQ(stats.mSecondCharacterRow, (std::array<int, 12>{}));
        EXPECT_EQ(stats.mFirstRunPowerWins, (std::array<int, 16>{}));
        EXPECT_EQ(stats.mFirstRunPowerLosses, (std::array<int, 16>{}));
        EXPECT_TRUE(stats.mFirstRunLevels.empty());
    }
}

TEST(PlayerStats, ShortOrImpossibleDataThrows)
{
    const Bytes file = SmallStoreFile();
    for (std::size_t length = 0; length < file.size(); ++length) {
        const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(ReadStore(cut), DataReaderException) << length << " bytes";
    }

    // The first map count sits after the header, the two rows and the power rows.
    const std::size_t levelCountAt = 4 + 4 + 4 + 4 + 12 * 4 + 32 * 4;
    const std::size_t challengeCountAt = levelCountAt + 4 + 2 * (3 + 44);
    for (const std::size_t at : {levelCountAt, challengeCountAt}) {
        for (const std::uint32_t count : {0x7FFFFFFFu, 0xFFFFFFFFu, 1000000u}) {
            Bytes damaged = file;
            for (int i = 0; i < 4; ++i)
                damaged[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
            SaveFuzzSeed("count_" + std::to_string(at) + "_" + std::to_string(count), damaged);
            EXPECT_THROW(ReadStore(damaged), DataReaderException) << at << " " << count;
        }
    }
}

class PlayerStatsFiles : public testing::Test {
public:
    void SetUp() override
    {
        mOldDataFolder = GetAppDataFolder();
        SetAppDataFolder(folder.Folder("data") + "/");
    }
    void TearDown() override { SetAppDataFolder(mOldDataFolder); }

    std::string DataPath(const std::string& relative) const { return folder / ("data/" + relative); }

    Kova::Test::TempFolder folder{"kova-stats"};

private:
    std::string mOldDataFolder;
};

TEST_F(PlayerStatsFiles, SavesUnderTheNameAndTimeAndLoadsBack)
{
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"Player 1!", "userdata/stat_Player1_5f5e100.dat"},
        {"", "userdata/stat__5f5e100.dat"},
        {"\xE9t\xE9 2", "userdata/stat_t2_5f5e100.dat"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(DataPath("userdata"));
        PlayerStats stats = SmallStore();
        stats.mName = c.name;
        stats.mCreationTime = 100000000;
        ASSERT_TRUE(stats.Save());
        EXPECT_TRUE(std::filesystem::exists(DataPath(c.file))) << c.file;

        PlayerStats loaded;
        ASSERT_TRUE(loaded.Load());
        EXPECT_EQ(StoreBytes(loaded), StoreBytes(stats));
        EXPECT_EQ(FileBytes(DataPath(c.file)), StoreBytes(stats));
    }
}

TEST_F(PlayerStatsFiles, MissingFilesLoadNothing)
{
    PlayerStats stats = SmallStore();
    EXPECT_FALSE(stats.Load());
    EXPECT_TRUE(stats.mLevels.empty());
    EXPECT_FALSE(stats.Load(DataPath("LevelEditor/stats_cheat.dat")));
}

TEST_F(PlayerStatsFiles, DamagedFileThrowsAndIsKeptAside)
{
    const Bytes file = SmallStoreFile();
    const Bytes damaged(file.begin(), file.begin() + 40);

    // Named: kept aside before the next save can overwrite it.
    const std::string named = folder.File("data/LevelEditor/stats_cheat.dat");
    WriteFileBytes(named, damaged);
    PlayerStats stats = SmallStore();
    EXPECT_THROW(stats.Load(named), DataReaderException);
    EXPECT_TRUE(stats.mLevels.empty() && stats.mName.empty()) << "the store starts afresh";
    EXPECT_FALSE(std::filesystem::exists(named));
    EXPECT_EQ(FileBytes(named + ".bad"), damaged);

    // Found by the search: moved out of its way, so the next start finds the sound file behind it.
    const std::string first = folder.File("data/userdata/stat_A_1.dat");
    WriteFileBytes(first, damaged);
    WriteFileBytes(folder.File("data/userdata/stat_B_1.dat"), file);
    EXPECT_THROW(stats.Load(), DataReaderException);
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_EQ(FileBytes(first + ".bad"), damaged);
    ASSERT_TRUE(stats.Load());
    EXPECT_EQ(StoreBytes(stats), file);
}

TEST_F(PlayerStatsFiles, FailedSaveKeepsTheEarlierFile)
{
    PlayerStats stats = SmallStore();
    const std::string path = PlayerStats::GetDeveloperPath();
    EXPECT_EQ(path, DataPath("LevelEditor/stats_cheat.dat")) << "the user's data folder, not the program's";
    ASSERT_TRUE(stats.Save(path)) << "the folder is made";
    const Bytes earlier = FileBytes(path);

    // Writes beyond a few bytes fail as on a full disk.
    stats.mName = std::string(200, 'n');
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = stats.Save(path);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(FileBytes(path), earlier);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(DataPath("LevelEditor")))
        ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";
}

} // namespace
} // namespace Kova
