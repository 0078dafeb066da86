#include "game/players/ProfileMgr.h"

#include "framework/resources/DataSync.h"
#include "framework/core/PathUtils.h"
#include "game/players/PlayerFiles.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <climits>
#include <set>
#include <utility>

namespace Kova {

namespace {

// The fewest bytes of a profile's entry in the list file: an empty name, the stamp and the id.
constexpr std::size_t HeaderBytes = 2 + 4 + 4;

int After(int value)
{
    return value < INT_MAX ? value + 1 : INT_MAX;
}

} // namespace

ProfileMgr::~ProfileMgr() = default;

std::string ProfileMgr::GetFilePath()
{
    return UserDataPath("users.dat");
}

void ProfileMgr::Sync(DataSync& sync)
{
    int version = FileVersion;
    sync.SyncInt32(version);
    if (sync.IsWriting()) {
        int count = static_cast<int>(mProfiles.size());
        sync.SyncIntAsUInt16(count);
        for (auto& entry : mProfiles)
            entry.second->SyncHeader(sync);
        return;
    }
    if (!sync.IsReading())
        return;

    ProfileMap profiles;
    int largestId = 0;
    int largestStamp = 0;
    if (version == FileVersion) {
        int count = 0;
        sync.SyncIntAsUInt16(count);
        if (!sync.GetReader()->HasBytesLeft(static_cast<std::size_t>(count) * HeaderBytes))
            throw DataReaderException();
        for (int i = 0; i < count; ++i) {
            auto profile = std::make_unique<PlayerInfo>();
            profile->SyncHeader(sync);
            largestId = std::max(largestId, profile->mId);
            largestStamp = std::max(largestStamp, profile->mStamp);
            // A later entry of the same name replaces the earlier one.
            const std::string name = profile->mName;
            profiles.insert_or_assign(name, std::move(profile));
        }
    }
    mProfiles = std::move(profiles);
    mNextId = After(largestId);
    mNextStamp = After(largestStamp);
}

void ProfileMgr::Load(const std::string& lastUsed)
{
    Reset();
    std::vector<std::uint8_t> bytes;
    const PlayerFileRead read =
        ReadPlayerRecord(GetFilePath(), {FileVersion, FileVersion}, [this](DataSync& sync) { Sync(sync); }, bytes);
    if (read == PlayerFileRead::Read)
        return;
    // A missing list is a first start, unless a damaged one went aside and its rebuilt list could not be written.
    if (read == PlayerFileRead::Missing && GetFileAttributesA((GetFilePath() + ".bad").c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    Reset();
    if (Rebuild(bytes, lastUsed))
        Save();
}

std::vector<ProfileMgr::ListEntry> ProfileMgr::SalvageEntries(const std::vector<std::uint8_t>& bytes)
{
    std::vector<ListEntry> entries;
    DataSync sync;
    sync.OpenReadMemory(bytes.data(), bytes.size(), false);
    try {
        int version = 0;
        sync.SyncInt32(version);
        if (version != FileVersion)
            return entries;
        int count = 0;
        sync.SyncIntAsUInt16(count);
        for (int i = 0; i < count; ++i) {
            PlayerInfo header;
            header.SyncHeader(sync);
            entries.push_back({header.mName, header.mStamp, header.mId});
        }
    } catch (const DataReaderException&) {
        // What came before the damage is all there is.
    }
    return entries;
}

bool ProfileMgr::Rebuild(const std::vector<std::uint8_t>& damagedList, const std::string& lastUsed)
{
    std::set<int> ids;
    if (!FindNumberedFiles(UserDataPath("user"), ".dat", &ids))
        return false;
    ids.erase(ids.begin(), ids.lower_bound(1));
    const auto add = [this](const std::string& name, int stamp, int id) {
        auto profile = std::make_unique<PlayerInfo>();
        profile->mName = name;
        profile->mStamp = stamp;
        profile->mId = id;
        mProfiles.emplace(name, std::move(profile));
    };

    // The entries the damaged list still holds keep their names and stamps.
    int largestStamp = 0;
    for (const ListEntry& entry : SalvageEntries(damagedList)) {
        if (entry.name.empty() || !ids.contains(entry.id) || mProfiles.contains(entry.name))
            continue;
        add(entry.name, entry.stamp, entry.id);
        largestStamp = std::max(largestStamp, entry.stamp);
        ids.erase(entry.id);
    }
    // A profile file holds no name: the last used one goes to a profile only
    // when no other could be it.
    std::vector<std::pair<int, std::string>> unnamed;
    for (const int id : ids)
        unnamed.emplace_back(id, std::string());
    if (unnamed.size() == 1 && !lastUsed.empty() && !mProfiles.contains(lastUsed))
        unnamed.front().second = lastUsed;
    for (auto& [id, name] : unnamed) {
        for (int n = 1; name.empty() || mProfiles.contains(name); ++n)
            name = "Player " + std::to_string(id) + (n > 1 ? " " + std::to_string(n) : std::string());
        largestStamp = After(largestStamp);
        add(name, largestStamp, id);
    }
    int largestId = 0;
    for (const auto& entry : mProfiles)
        largestId = std::max(largestId, entry.second->mId);
    mNextId = After(largestId);
    mNextStamp = After(largestStamp);
    return !mProfiles.empty();
}

bool ProfileMgr::Save()
{
    return WritePlayerRecord(GetFilePath(), [this](DataSync& sync) { Sync(sync); });
}

void ProfileMgr::Reset()
{
    mProfiles.clear();
    mNextId = 1;
    mNextStamp = 1;
}

PlayerInfo* ProfileMgr::Select(PlayerInfo& profile)
{
    profile.Load();
    profile.mStamp = mNextStamp;
    mNextStamp = After(mNextStamp);
    return &profile;
}

PlayerInfo* ProfileMgr::FindByName(const std::string& name)
{
    const auto entry = mProfiles.find(name);
    return entry != mProfiles.end() ? Select(*entry->second) : nullptr;
}

PlayerInfo* ProfileMgr::GetFirst()
{
    return mProfiles.empty() ? nullptr : Select(*mProfiles.begin()->second);
}

PlayerInfo* ProfileMgr::AddProfile(const std::string& name)
{
    if (mProfiles.contains(name))
        return nullptr;
    // Above what a damaged or lost list no longer names, too.
    const int id = std::max(mNextId, After(PlayerInfo::HighestNumberOnDisk()));
    mNextId = After(id);

    auto profile = std::make_unique<PlayerInfo>();
    profile->mName = name;
    profile->mId = id;
    profile->mStamp = mNextStamp;
    mNextStamp = After(mNextStamp);
    PlayerInfo* added = profile.get();
    mProfiles.emplace(name, std::move(profile));
    TrimProfiles();
    return added;
}

void ProfileMgr::TrimProfiles()
{
    while (mProfiles.size() > static_cast<std::size_t>(MaxProfiles))
        DropLeastRecent();
}

void ProfileMgr::DropLeastRecent()
{
    if (mProfiles.empty())
        return;
    auto oldest = mProfiles.begin();
    for (auto entry = mProfiles.begin(); entry != mProfiles.end(); ++entry)
        if (entry->second->mStamp < oldest->second->mStamp)
            oldest = entry;
    DeleteProfileAt(oldest);
}

bool ProfileMgr::DeleteProfile(const std::string& name)
{
    const auto entry = mProfiles.find(name);
    if (entry == mProfiles.end())
        return false;
    DeleteProfileAt(entry);
    return true;
}

void ProfileMgr::DeleteProfileAt(ProfileMap::iterator entry)
{
    const std::unique_ptr<PlayerInfo> profile = std::move(entry->second);
    mProfiles.erase(entry);
    // While the list on disk still names the profile its files stay.
    if (Save())
        profile->DeleteFiles();
}

bool ProfileMgr::RenameProfile(const std::string& oldName, const std::string& newName)
{
    const auto entry = mProfiles.find(oldName);
    if (entry == mProfiles.end())
        return false;
    const bool onlyCaseDiffers = !StringLessNoCase(oldName, newName) && !StringLessNoCase(newName, oldName);
    if (!onlyCaseDiffers && mProfiles.contains(newName))
        return false;
    auto node = mProfiles.extract(entry);
    node.key() = newName;
    node.mapped()->mName = newName;
    mProfiles.insert(std::move(node));
    return true;
}

} // namespace Kova
