// Every kind of player file, each damaged every way a file on disk gets
// damaged: the start-up's readers keep the file's bytes aside under a name
// that never replaces an earlier copy, leave every other file as it was, and
// the game reads on with the rest: the profile list is rebuilt from the
// profile files, a profile starts afresh, the tables and statistics start
// empty or keep what read, a saved game is not offered.

#include "game/app/SavedGameHead.h"
#include "game/players/HighScoreMgr.h"
#include "game/players/PlayerInfo.h"
#include "game/players/PlayerStats.h"
#include "game/players/ProfileMgr.h"
#include "platform/KeptFiles.h"
#include "platform/Registry.h"
#include "tests/game/players/PlayersTestSupport.h"
#include "tests/support/DamagedFiles.h"
#include "tests/support/FuzzSeeds.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace Kova::Test {
namespace {

using Files = std::map<std::string, Bytes>;

// Every file below the folder, by its path relative to it.
Files FilesIn(const std::filesystem::path& root)
{
    Files files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), root).string()] = FileBytes(entry.path().string());
    return files;
}

// A saved game's head by hand: version 82, finished, level 0, 4 shots, 5,000
// points, 3 balls, no challenge, level "l1", no duel.
Bytes SavedGameFile()
{
    return Hex("52000000 01 00000000 04000000 88130000 03000000 00000000 0200 6C31 00");
}

struct Kind {
    const char* name;
    const char* file; // below "userdata/"
    DamageSpots spots;
    // Whether the reader writes what it kept in the file's place at once.
    std::function<bool(const std::string& damage)> rewrites;
};

const std::vector<Kind>& Kinds()
{
    const auto never = [](const std::string&) { return false; };
    static const std::vector<Kind> kinds = {
        // The list always comes back, rebuilt from the profile files.
        {"ProfileList", "users.dat", {ProfileMgr::FileVersion, ProfileMgr::FileVersion, 4, 2},
         [](const std::string&) { return true; }},
        // An empty second player name puts the completed challenges' count here.
        {"PlayerInfo", "user1.dat", {PlayerInfo::FileVersion, PlayerInfo::FileVersion, 38, 4}, never},
        // A newer file's tables are read, and written in its place.
        {"HighScores", "highscores.dat", {HighScoreMgr::FileVersion, HighScoreMgr::FileVersion, 4, 4},
         [](const std::string& damage) { return damage == "version_4"; }},
        // Versions outside 1 to 3 still read: what read takes the file's place.
        {"PlayerStats", "stat_Tester_5f5e100.dat", {PlayerStats::OldestVersion, PlayerStats::Version, 196, 4},
         [](const std::string& damage) { return damage == "version_4" || damage == "version_0"; }},
        {"SavedGame", "stage1.sav",
         {SavedGameHead::OldestVersion, SavedGameHead::NewestVersion, std::nullopt, 4}, never},
    };
    return kinds;
}

class PlayerFilesDamageTest : public PlayerDataFolder {
protected:
    // Tester (id 1, at stage 3 with 7 faeries), the adventure table with Tester's line, Tester's statistics
    // and an adventure game in progress.
    void WriteWholeFiles()
    {
        ProfileMgr profiles;
        PlayerInfo* tester = profiles.AddProfile("Tester");
        tester->mFurthestStage = 3;
        tester->mFaeries = 7;
        ASSERT_TRUE(tester->Save());
        ASSERT_TRUE(profiles.Save());
        HighScoreMgr scores;
        ASSERT_TRUE(scores.SubmitScore(HighScoreMgr::AdventureTable, "Tester", 30000000));
        PlayerStats stats;
        stats.mName = "Tester";
        stats.mCreationTime = 100000000;
        stats.mLevelsRecorded = 12;
        ASSERT_TRUE(stats.Save());
        WriteFileBytes(DataPath("userdata/stage1.sav"), SavedGameFile());
        ASSERT_TRUE(Exists("userdata/" + std::string(Kinds()[3].file)));
    }

    // What the application reads at start-up, and the adventure's saved game.
    struct Read {
        ProfileMgr profiles;
        HighScoreMgr scores;
        PlayerStats stats;
        PlayerInfo* tester = nullptr;
        bool savedGameOffered = false;
    };
    void ReadAtStartUp(Read& read)
    {
        read.scores.Load();
        read.profiles.Load("Tester");
        read.tester = read.profiles.FindByName("Tester");
        try {
            read.stats.Load();
        } catch (const DataReaderException&) {
        }
        Bytes bytes;
        SavedGameHead head;
        read.savedGameOffered = ReadSavedGameFile(DataPath("userdata/stage1.sav"), bytes, head);
    }
};

TEST_F(PlayerFilesDamageTest, EveryDamagedFileIsKeptAsideAndTheRestReadsOn)
{
    WriteWholeFiles();
    const std::filesystem::path data = DataPath("");
    const Files whole = FilesIn(data);

    for (const Kind& kind : Kinds()) {
        const std::string file = "userdata/" + std::string(kind.file);
        for (const Damage& damage : DamagesOf(whole.at(file), kind.spots)) {
            SCOPED_TRACE(std::string(kind.name) + " " + damage.name);
            if (kind.name == std::string("ProfileList") || kind.name == std::string("PlayerInfo"))
                SaveFuzzSeed(kind.name, "damaged_" + damage.name, damage.bytes);
            std::filesystem::remove_all(data);
            for (const auto& [path, bytes] : whole)
                WriteFileBytes((data / path).string(), bytes);
            WriteFileBytes(DataPath(file), damage.bytes);
            Platform::TakeKeptFiles();

            Read read;
            ReadAtStartUp(read);

            // The bytes are kept, once, under the first copy's name.
            const std::vector<Platform::KeptFile> kept = Platform::TakeKeptFiles();
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(kept[0].file, DataPath(file));
            EXPECT_EQ(kept[0].kept, DataPath(file + ".bad"));
            EXPECT_EQ(FileBytes(DataPath(file + ".bad")), damage.bytes);
            // Every other file is as it was; the damaged one is gone, or holds what the reader kept.
            Files now = FilesIn(data);
            now.erase(file + ".bad");
            Files expected = whole;
            if (kind.rewrites(damage.name)) {
                ASSERT_TRUE(now.contains(file));
                expected[file] = now[file];
            } else {
                expected.erase(file);
            }
            EXPECT_EQ(now, expected);

            // The game reads on: Tester is listed and chosen, with the progress that was not damaged.
            ASSERT_NE(read.tester, nullptr);
            EXPECT_EQ(read.tester->GetId(), 1);
            EXPECT_EQ(read.tester->mFaeries, kind.name == std::string("PlayerInfo") ? 0 : 7);
            EXPECT_EQ(read.profiles.GetProfiles().size(), 1u);
            if (kind.name != std::string("HighScores")) {
                EXPECT_EQ(read.scores.GetTables().at(HighScoreMgr::AdventureTable).front().mScore, 30000000);
            }
            if (kind.name != std::string("PlayerStats")) {
                EXPECT_EQ(read.stats.mLevelsRecorded, 12);
            }
            EXPECT_EQ(read.savedGameOffered, kind.name != std::string("SavedGame"));

            // A second start finds nothing more to keep.
            Read again;
            ReadAtStartUp(again);
            EXPECT_TRUE(Platform::TakeKeptFiles().empty());
            ASSERT_NE(again.tester, nullptr);
        }
    }
}

TEST_F(PlayerFilesDamageTest, AnEarlierCopyIsNeverReplaced)
{
    WriteWholeFiles();
    const Bytes first = {1, 2, 3};
    const Bytes second = {4, 5};
    WriteFileBytes(DataPath("userdata/user1.dat"), first);
    ProfileMgr profiles;
    profiles.Load();
    profiles.FindByName("Tester");
    WriteFileBytes(DataPath("userdata/user1.dat"), second);
    profiles.FindByName("Tester");
    EXPECT_EQ(FileBytes(DataPath("userdata/user1.dat.bad")), first);
    EXPECT_EQ(FileBytes(DataPath("userdata/user1.dat.bad2")), second);

    // Bytes whose file has gone (a saved game erased before it was read) are written to the next free name.
    WriteFileBytes(DataPath("userdata/user1.dat.bad3"), {9});
    EXPECT_EQ(Platform::KeepFileAside(DataPath("userdata/user1.dat"), first.data(), first.size()),
              DataPath("userdata/user1.dat.bad4"));
    EXPECT_EQ(FileBytes(DataPath("userdata/user1.dat.bad4")), first);
    EXPECT_EQ(FileBytes(DataPath("userdata/user1.dat.bad3")), Bytes{9});
    Platform::TakeKeptFiles();
}

TEST_F(PlayerFilesDamageTest, ARebuiltListNamesWhatItCanAndLosesNoProfile)
{
    ProfileMgr profiles;
    for (const char* name : {"Ann", "Bo", "Cy"})
        ASSERT_TRUE(profiles.AddProfile(name)->Save());
    ASSERT_TRUE(profiles.Save());
    const Bytes list = FileBytes(DataPath("userdata/users.dat"));
    const auto names = [](const ProfileMgr& read) {
        std::map<int, std::string> byId;
        for (const auto& [name, profile] : read.GetProfiles())
            byId[profile->GetId()] = profile->GetName();
        return byId;
    };

    // Cut inside Bo's entry: Ann's entry still reads, the others take the last used name only where it fits one
    // profile alone.
    WriteFileBytes(DataPath("userdata/users.dat"), Bytes(list.begin(), list.begin() + 20));
    ProfileMgr cut;
    cut.Load("Cy");
    EXPECT_EQ(names(cut), (std::map<int, std::string>{{1, "Ann"}, {2, "Player 2"}, {3, "Player 3"}}));
    EXPECT_EQ(cut.GetNextId(), 4);
    // The rebuilt list was saved at once.
    ProfileMgr reread;
    reread.Load();
    EXPECT_EQ(names(reread), names(cut));

    // Noise: one profile left without a name takes the last used one.
    std::filesystem::remove(DataPath("userdata/user3.dat"));
    WriteFileBytes(DataPath("userdata/users.dat"), Bytes(list.size(), 0xA5));
    ProfileMgr noise;
    noise.Load("Player 2");
    EXPECT_EQ(names(noise), (std::map<int, std::string>{{1, "Player 1"}, {2, "Player 2"}}));
    // A list whose rebuilt form could not be written after it went aside is rebuilt again; a first start has none.
    std::filesystem::remove(DataPath("userdata/users.dat"));
    ProfileMgr lost;
    lost.Load("Zed");
    EXPECT_EQ(lost.GetProfiles().size(), 2u);
    std::filesystem::remove(DataPath("userdata/users.dat"));
    std::filesystem::remove(DataPath("userdata/users.dat.bad"));
    ProfileMgr first;
    first.Load("Zed");
    EXPECT_TRUE(first.GetProfiles().empty());
    Platform::TakeKeptFiles();
}

TEST(PlayerFilesDamage, DamagedSettingsAreKeptAsideAtTheFirstRewrite)
{
    for (const bool noise : {true, false}) {
        SCOPED_TRACE(noise ? "noise" : "cut");
        TempFolder folder("kova-settings");
        ScopedEnv config("XDG_CONFIG_HOME", folder.Folder("config"));
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Quorin\\BriskoVelmar", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD value = 7;
        ASSERT_EQ(RegSetValueExA(key, "Kept", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
                  ERROR_SUCCESS);
        const Files written = FilesIn(folder / "config");
        ASSERT_EQ(written.size(), 1u);
        const std::string file = folder / ("config/" + written.begin()->first);
        Bytes damaged = written.begin()->second;
        if (noise)
            for (std::size_t i = 0; i < damaged.size(); i += 3)
                damaged[i] = static_cast<std::uint8_t>(damaged[i] ^ 0x5A);
        else
            damaged.resize(damaged.size() - 12);
        WriteFileBytes(file, damaged);
        // The first write keeps the damaged file aside; a second damage goes beside it.
        ASSERT_EQ(RegSetValueExA(key, "New", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
                  ERROR_SUCCESS);
        EXPECT_EQ(FileBytes(file + ".damaged"), damaged);
        WriteFileBytes(file, damaged);
        ASSERT_EQ(RegSetValueExA(key, "Again", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
                  ERROR_SUCCESS);
        EXPECT_EQ(FileBytes(file + ".damaged"), damaged);
        EXPECT_EQ(FileBytes(file + ".damaged2"), damaged);
        RegCloseKey(key);
        const std::vector<Platform::KeptFile> kept = Platform::TakeKeptFiles();
        ASSERT_EQ(kept.size(), 2u);
        EXPECT_EQ(kept[1].kept, file + ".damaged2");
    }
}

} // namespace
} // namespace Kova::Test
