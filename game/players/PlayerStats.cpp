#include "game/players/PlayerStats.h"

#include "framework/core/Conversions.h"
#include "framework/core/PathUtils.h"
#include "framework/resources/DataSync.h"
#include "framework/resources/DataSyncContainers.h"
#include "platform/FileSystem.h"
#include "platform/KeptFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstddef>
#include <ctime>
#include <vector>

namespace Kova {

namespace {

// The fewest bytes a level entry takes in the file: an empty name and its record.
constexpr std::size_t LevelEntryBytes = 2 + 11 * 4;

template <std::size_t N>
void SyncRow(DataSync& sync, std::array<int, N>& row)
{
    for (int& value : row)
        sync.SyncInt32(value);
}

void SyncLevels(DataSync& sync, PlayerStats::LevelMap& levels)
{
    // A repeated name: the later record wins, as a save writes each name once.
    SyncMapOf(
        sync, levels, [](std::string& name, DataSync& s) { s.SyncString(name); },
        [](PlayStatRecord& record, DataSync& s) { record.Sync(s); }, LevelEntryBytes);
}

// The first statistics file of the user's data folder, in name order; empty for none.
std::string FindStatsFile()
{
    const std::string folder = GetAppDataFolder() + "userdata/";
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "stat_*.dat").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return {};
    std::string found;
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            found = folder + data.cFileName;
            break;
        }
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return found;
}

} // namespace

void PlayStatRecord::Sync(DataSync& sync)
{
    sync.SyncInt32(counters[LevelsWon]);
    sync.SyncInt32(counters[LevelsLost]);
    sync.SyncInt32(counters[PointsWon]);
    sync.SyncInt32(counters[PointsLost]);
    sync.SyncInt32(total);
    sync.SyncInt32(maximum);
    sync.SyncInt32(context);
    for (int n = 0; n < 4; ++n)
        sync.SyncInt32(counters[static_cast<std::size_t>(BallsAtTargets + n)]);
}

void PlayStatRecord::Add(const PlayStatRecord& other)
{
    // Counters read from a file may hold any value: they wrap as 32-bit values.
    for (std::size_t i = 0; i < counters.size(); ++i)
        counters[i] = WrappingAdd(counters[i], other.counters[i]);
    total = WrappingAdd(total, other.total);
    if (static_cast<std::uint32_t>(other.maximum) > static_cast<std::uint32_t>(maximum)) {
        maximum = other.maximum;
        context = other.context;
    }
}

void PlayerStats::Reset()
{
    mLevels.clear();
    mFirstRunLevels.clear();
    mName.clear();
    mCreationTime = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::time(nullptr)));
    mLevelsRecorded = 0;
    mCharacterLevels.fill(0);
    mSecondCharacterRow.fill(0);
    mPowerWins.fill(0);
    mFirstRunPowerWins.fill(0);
    mPowerLosses.fill(0);
    mFirstRunPowerLosses.fill(0);
}

void PlayerStats::Sync(DataSync& sync)
{
    int version = Version;
    sync.SyncInt32(version);
    // Newer files are read as far as this version knows them.
    version = std::min(version, Version);
    sync.SetVersion(version);

    int creationTime = mCreationTime;
    sync.SyncInt32(creationTime);
    mCreationTime = creationTime;
    sync.SyncString(mName);
    sync.SyncInt32(mLevelsRecorded);
    SyncRow(sync, mCharacterLevels);
    for (int power = 0; power < PowerCount; ++power) {
        sync.SyncInt32(mPowerWins[static_cast<std::size_t>(power)]);
        sync.SyncInt32(mPowerLosses[static_cast<std::size_t>(power)]);
    }
    SyncLevels(sync, mLevels);
    if (version >= 2)
        SyncStatsIntMap(sync, mChallenges, CountCheck::Fitted);
    if (version >= 3) {
        SyncRow(sync, mSecondCharacterRow);
        for (int power = 0; power < PowerCount; ++power) {
            sync.SyncInt32(mFirstRunPowerWins[static_cast<std::size_t>(power)]);
            sync.SyncInt32(mFirstRunPowerLosses[static_cast<std::size_t>(power)]);
        }
        SyncLevels(sync, mFirstRunLevels);
    }
}

bool PlayerStats::Load(const std::string& path)
{
    Reset();
    // What a save interrupted by a kill left beside the file goes first.
    Platform::RemoveInterruptedWrites(path.empty() ? GetAppDataFolder() + "userdata/stat_*.dat" : path);
    const std::string file = path.empty() ? FindStatsFile() : path;
    std::vector<std::uint8_t> bytes;
    if (file.empty() || !Platform::ReadFileBytes(file, bytes))
        return false;

    // Read into a fresh store, so that nothing of a damaged file is kept and
    // the parts an older file lacks keep their reset values.
    PlayerStats loaded;
    try {
        DataSync sync;
        sync.OpenReadMemory(bytes.data(), bytes.size(), false);
        loaded.Sync(sync);
    } catch (const DataReaderException&) {
        Reset();
        // Out of the search's way too: found first again, it would hide every
        // later statistics file.
        Platform::KeepFileAside(file, bytes.data(), bytes.size());
        throw;
    }
    *this = std::move(loaded);
    DataReader head;
    head.OpenMemory(bytes.data(), bytes.size(), false);
    const int version = head.ReadInt32();
    if (version < OldestVersion || version > Version) {
        // Read as far as this version knows it; the file goes aside and what was read takes its place.
        Platform::KeepFileAside(file, bytes.data(), bytes.size());
        Save(path);
    }
    return true;
}

bool PlayerStats::Save(const std::string& path)
{
    const std::string file = path.empty() ? GetDefaultPath() : path;
    const std::string folder = ExtractDirectory(file);
    if (!folder.empty())
        MakeDirectoryPath(folder);

    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(1024);
    Sync(sync);
    return Platform::WriteFileAtomically(file, writer.GetData(), writer.GetDataLength());
}

std::string PlayerStats::GetDefaultPath() const
{
    std::string name;
    for (const char c : mName) {
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alphanumeric)
            name += c;
    }
    char time[16];
    std::snprintf(time, sizeof(time), "%x", static_cast<unsigned int>(static_cast<std::uint32_t>(mCreationTime)));
    return GetAppDataFolder() + "userdata/stat_" + name + "_" + time + ".dat";
}

std::string PlayerStats::GetDeveloperPath()
{
    return GetAppDataFolder() + "LevelEditor/stats_cheat.dat";
}

namespace {

template <std::size_t N>
void CountIn(std::array<int, N>& row, int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < N)
        row[static_cast<std::size_t>(index)] = WrappingAdd(row[static_cast<std::size_t>(index)], 1);
}

} // namespace

void PlayerStats::CountCharacterLevel(int character)
{
    CountIn(mCharacterLevels, character);
}

void PlayerStats::CountPowerWin(int power)
{
    CountIn(mPowerWins, power);
}

void PlayerStats::CountPowerLoss(int power)
{
    CountIn(mPowerLosses, power);
}

void PlayerStats::CountFirstRunPowerWin(int power)
{
    CountIn(mFirstRunPowerWins, power);
}

void PlayerStats::CountFirstRunPowerLoss(int power)
{
    CountIn(mFirstRunPowerLosses, power);
}

} // namespace Kova
