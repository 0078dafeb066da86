#pragma once
// The player profiles of this machine: one PlayerInfo per name, names
// compared without regard to ASCII letter case. The list file
// "userdata/users.dat" keeps each profile's name, last-use stamp and id; the
// rest of a profile is read from its own file when it is selected.

#include "framework/core/TextUtils.h"
#include "game/players/PlayerInfo.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kova {

class DataSync;

class ProfileMgr {
public:
    // todo: the first game's list file (version 1; any version up to 1 read alike)
    static constexpr int FileVersion = 2;
    static constexpr int MaxProfiles = 200;

    using ProfileMap = std::map<std::string, std::unique_ptr<PlayerInfo>, StringLessNoCaseCompare>;

    ProfileMgr() = default;
    ProfileMgr(const ProfileMgr&) = delete;
    ProfileMgr& operator=(const ProfileMgr&) = delete;
    virtual ~ProfileMgr();

    // The list file, either way. Reading replaces the list only when the
    // whole file was read (a version other than 2 gives an empty list); the
    // next id and stamp follow the largest read. Damaged data throws
    // DataReaderException.
    void Sync(DataSync& sync);

    // A profile's entry as the list file keeps it.
    struct ListEntry {
        std::string name;
        int stamp = 0;
        int id = 0;
    };

    // Reads the list file. One that does not read, or of another version, is
    // kept aside, and the list is rebuilt from the profile files on disk (as
    // it is when a kept list is there but none in its place) and saved: each
    // profile takes its name from what the damaged list still holds, else the
    // last used name for the one profile left without a name, else
    // "Player <id>". Temporary files of an interrupted save are removed first.
    void Load(const std::string& lastUsed = {});
    // The entries that a damaged list of the known version holds before its
    // damage, in file order; nothing for any other version.
    static std::vector<ListEntry> SalvageEntries(const std::vector<std::uint8_t>& bytes);
    bool Save();
    void Reset();

    // The profile, read from its file and stamped as the most recent; null for none.
    PlayerInfo* FindByName(const std::string& name);
    // The first profile in name order, read and stamped the same way; null for an empty list.
    PlayerInfo* GetFirst();
    // A new profile (its file is not written here); null when the name is
    // taken. Its id is above every listed id and every profile or saved-game
    // file on disk, so it never takes over what another player left.
    PlayerInfo* AddProfile(const std::string& name);
    // Removes the least recently used profiles beyond 200.
    void TrimProfiles();
    void DropLeastRecent();
    // The list is saved before the profile's files go, so that a kill in
    // between leaves orphan files, never a listed profile without its data.
    bool DeleteProfile(const std::string& name);
    // The profile keeps its record, id and files under the new name; false
    // when the old name is not listed or the new one belongs to another profile.
    bool RenameProfile(const std::string& oldName, const std::string& newName);

    const ProfileMap& GetProfiles() const { return mProfiles; }
    int GetNextId() const { return mNextId; }
    int GetNextStamp() const { return mNextStamp; }
    // "userdata/users.dat" in the user's data folder.
    static std::string GetFilePath();

private:
    // The list from the profile files on disk; false when there are none.
    bool Rebuild(const std::vector<std::uint8_t>& damagedList, const std::string& lastUsed);
    PlayerInfo* Select(PlayerInfo& profile);
    void DeleteProfileAt(ProfileMap::iterator entry);

    ProfileMap mProfiles;
    int mNextId = 1;
    int mNextStamp = 1;
};

} // namespace Kova
