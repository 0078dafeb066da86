// The player files survive a kill at any moment: a child process saves a
// profile, the profile list, the high scores and a statistics store, one
// generation after another, and is killed (SIGKILL) at a random moment, 200
// times. After every kill each file loads as the game loads it and holds
// either what it held before that run or one whole generation of the run,
// in the order the child writes them; the loads remove the temporary files
// that an interrupted write left.

#include "framework/core/PathUtils.h"
#include "tests/game/players/PlayerFilesKill.h"
#include "tests/game/players/PlayersTestSupport.h"
#include "tests/support/SavingChild.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

namespace Kova {
namespace {

using namespace Test::KillTest;
using Test::SavingChild;
using Test::StateOf;

constexpr int Kills = 200;
enum Store { ProfileFile, ListFile, ScoresFile, StatsFile, StoreCount };
const char* const StoreNames[StoreCount] = {"profile", "profile list", "high scores", "statistics"};
// No generation yet: the file is missing.
constexpr int Missing = -1;

class PlayerFilesKillTest : public Kova::Test::PlayerDataFolder {
protected:
    // Loads each store as the game does and answers the generation it holds;
    // a store that does not hold one whole generation fails the test.
    std::array<int, StoreCount> LoadAll()
    {
        std::array<int, StoreCount> found{};

        ProfileMgr named;
        FillList(named, 0);
        PlayerInfo* profile = named.FindByName(ProfileName);
        found[ProfileFile] = Exists("userdata/user1.dat") ? profile->mFaeries : Missing;
        if (found[ProfileFile] != Missing) {
            PlayerInfo expected = *profile;
            FillProfile(expected, found[ProfileFile]);
            EXPECT_EQ(Kova::Test::StreamBytes(*profile), Kova::Test::StreamBytes(expected)) << "profile " << found[ProfileFile];
        }
        EXPECT_FALSE(Exists("userdata/user1.dat.bad")) << "the profile never reads as damaged";

        ProfileMgr list;
        list.Load();
        const auto kid = list.GetProfiles().find(ProfileName);
        found[ListFile] = kid != list.GetProfiles().end() ? kid->second->GetStamp() : Missing;
        EXPECT_EQ(found[ListFile] == Missing, !Exists("userdata/users.dat"));
        if (found[ListFile] != Missing) {
            ProfileMgr expected;
            FillList(expected, found[ListFile]);
            EXPECT_EQ(Kova::Test::StreamBytes(list), Kova::Test::StreamBytes(expected)) << "list " << found[ListFile];
        }

        HighScoreMgr scores;
        const bool scoresRead = scores.Load();
        EXPECT_EQ(scoresRead, Exists("userdata/highscores.dat"));
        found[ScoresFile] = scoresRead ? scores.GetTables().at("U").at(0).mScore : Missing;
        if (scoresRead) {
            HighScoreMgr expected;
            FillScores(expected, found[ScoresFile]);
            EXPECT_EQ(Kova::Test::StreamBytes(scores), Kova::Test::StreamBytes(expected)) << "scores " << found[ScoresFile];
        }

        PlayerStats stats;
        const bool statsRead = stats.Load();
        found[StatsFile] = statsRead ? stats.mLevelsRecorded : Missing;
        if (statsRead) {
            PlayerStats expected;
            FillStats(expected, found[StatsFile]);
            EXPECT_EQ(Kova::Test::StreamBytes(stats), Kova::Test::StreamBytes(expected)) << "statistics " << found[StatsFile];
        }
        return found;
    }

    int CountTemporaryFiles() const
    {
        int count = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(DataPath("userdata"), error))
            count += entry.path().filename().string().find(".tmp-") != std::string::npos;
        return count;
    }
};

TEST_F(PlayerFilesKillTest, EveryFileLoadsWholeAfterEveryKill)
{
    const std::filesystem::path program =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "player_files_child";
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    SavingChild child(program, DataPath(""));
    ASSERT_TRUE(child.Started());
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // A generation takes from well below a millisecond to some tens (each file is synced to
    // disk): the kills fall within about two generations at the measured pace.
    double waitedUs = 0;
    int generationsDone = 0;
    const auto nextDelayUs = [&] {
        const double window = generationsDone >= 3 ? 2 * waitedUs / generationsDone : 40000.0;
        return std::uniform_real_distribution<double>(0, window)(random);
    };

    std::array<int, StoreCount> before;
    before.fill(Missing);
    int start = 1;
    int interrupted = 0;
    std::array<int, StoreCount> changes{};
    for (int kill = 0; kill < Kills && !HasFailure(); ++kill) {
        const pid_t worker = child.Start(start);
        ASSERT_GT(worker, 0) << "kill " << kill;
        ASSERT_EQ(StateOf(worker).parent, child.GetPid()) << "only the child's own worker is killed";
        const double delayUs = nextDelayUs();
        std::this_thread::sleep_for(std::chrono::duration<double, std::micro>(delayUs));
        ASSERT_EQ(::kill(worker, SIGKILL), 0);
        // Dead (the child reaps it at the next start) before its files are looked at.
        while (StateOf(worker).state != 'Z')
            std::this_thread::sleep_for(std::chrono::microseconds(100));

        interrupted += CountTemporaryFiles() > 0;
        const std::array<int, StoreCount> after = LoadAll();
        EXPECT_EQ(CountTemporaryFiles(), 0) << "kill " << kill;

        // Each store: what it held before this run, or a generation of this run. The child
        // writes them in store order, so the new ones are the first stores, one generation
        // apart at most.
        for (int store = 0; store < StoreCount; ++store) {
            const bool isNew = after[store] >= start;
            EXPECT_TRUE(isNew || after[store] == before[store])
                << "kill " << kill << ": " << StoreNames[store] << " holds " << after[store] << ", before "
                << before[store] << ", this run from " << start;
            if (isNew && store > 0) {
                EXPECT_GE(after[store - 1], start) << "kill " << kill << ": " << StoreNames[store];
                EXPECT_LE(after[0] - after[store], 1) << "kill " << kill << ": " << StoreNames[store];
                EXPECT_GE(after[store - 1], after[store]) << "kill " << kill << ": " << StoreNames[store];
            }
            changes[static_cast<std::size_t>(store)] += after[store] != before[store];
        }
        waitedUs += delayUs;
        generationsDone += std::max(0, after[ProfileFile] - start + 1);
        start = std::max(start, *std::max_element(after.begin(), after.end()) + 1);
        before = after;
    }
    std::cout << "a generation in about " << (generationsDone > 0 ? waitedUs / generationsDone / 1000 : 0) << " ms; ";
    std::cout << Kills << " kills, " << interrupted << " in the middle of a write; files changed by a run:";
    for (int store = 0; store < StoreCount; ++store)
        std::cout << " " << StoreNames[store] << " " << changes[static_cast<std::size_t>(store)];
    std::cout << "\n";
}

} // namespace
} // namespace Kova
