// The kill test's child. It starts once and reads a first generation per line
// from its input; for each it forks a worker that prints its process id and
// then saves a profile, the profile list, the high scores and a statistics
// store, one generation after another, until the test kills it (or a minute
// has passed, should nobody). The next line reaps the killed worker first; the
// end of the input ends the child.
//
//   player_files_child <data folder>

#include "framework/core/PathUtils.h"
#include "tests/game/players/PlayerFilesKill.h"
#include "tests/support/SavingChild.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace Kova;
using namespace Kova::Test::KillTest;

namespace {

[[noreturn]] void SaveFrom(int first)
{
    ProfileMgr list;
    FillList(list, first);
    // A copy: every generation's list replaces the records in it.
    PlayerInfo profile = *list.GetProfiles().find(ProfileName)->second;
    HighScoreMgr scores;
    PlayerStats stats;

    std::printf("%d\n", static_cast<int>(getpid()));
    std::fflush(stdout);
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (int generation = first; std::chrono::steady_clock::now() < end; ++generation) {
        FillProfile(profile, generation);
        profile.Save();
        FillList(list, generation);
        list.Save();
        FillScores(scores, generation);
        scores.Save();
        FillStats(stats, generation);
        stats.Save();
    }
    std::_Exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    SetAppDataFolder(argv[1]);
    return Kova::Test::ServeWorkers(SaveFrom);
}
