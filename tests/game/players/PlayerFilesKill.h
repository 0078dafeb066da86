#pragma once
// What the kill test's child saves in each generation, shared by the child
// (player_files_child) and the test that kills it. Each store's contents
// follow from the generation alone and carry it, so that a file read after a
// kill tells which generation it holds and whether it holds all of it.

#include "framework/resources/DataSync.h"
#include "game/players/PlayerStats.h"
#include "game/players/HighScoreMgr.h"
#include "game/players/PlayerInfo.h"
#include "game/players/ProfileMgr.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kova::Test::KillTest {

inline constexpr const char* ProfileName = "Kid";
inline constexpr std::int32_t StatsCreationTime = 0x5EED;
// The child says this on its output when it starts saving.
inline constexpr const char* ReadyLine = "saving\n";

inline std::vector<std::uint8_t> Bytes(DataWriter& writer)
{
    return {writer.GetData(), writer.GetData() + writer.GetDataLength()};
}

// The list: "Kid" (id 1) and a second profile whose name changes, both stamped g.
inline void FillList(ProfileMgr& list, int generation)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(64);
    int version = ProfileMgr::FileVersion;
    int count = 2;
    sync.SyncInt32(version);
    sync.SyncIntAsUInt16(count);
    const std::string names[] = {ProfileName, "G" + std::to_string(generation)};
    for (int id = 1; id <= 2; ++id) {
        std::string name = names[id - 1];
        int stamp = generation;
        int fileId = id;
        sync.SyncString(name);
        sync.SyncInt32(stamp);
        sync.SyncInt32(fileId);
    }
    const std::vector<std::uint8_t> file = Bytes(writer);
    DataSync reader;
    reader.OpenReadMemory(file.data(), file.size(), false);
    list.Sync(reader);
}

// The profile "Kid" of the list above, its size changing with g.
inline void FillProfile(PlayerInfo& profile, int generation)
{
    profile.Reset();
    profile.mFaeries = generation;
    profile.mAdventureScore = generation * 7;
    profile.mLevelsCleared = {"L" + std::to_string(generation), "M" + std::to_string(generation % 3)};
    profile.mLoungeTexts.assign(static_cast<std::size_t>(generation % 5), std::string(static_cast<std::size_t>(generation % 40), 'x'));
}

inline void FillScores(HighScoreMgr& scores, int generation)
{
    HighScoreTable& table = *scores.GetTable("T", false, 1000);
    table.clear();
    for (int line = 0; line <= generation % 4; ++line)
        table.push_back({"N" + std::to_string(generation) + "_" + std::to_string(line), 1000 - line, false});
    *scores.GetTable("U", false, 1000) = {HighScoreEntry{"G", generation, false}};
}

inline void FillStats(PlayerStats& stats, int generation)
{
    stats.Reset();
    stats.mName = ProfileName;
    stats.mCreationTime = StatsCreationTime;
    stats.mLevelsRecorded = generation;
    stats.GetLevelRecord("L").counters[0] = generation;
    stats.GetLevelRecord("L" + std::to_string(generation % 3)).maximum = generation;
}

} // namespace Kova::Test::KillTest
