// Writes a player past the adventure's first level into a user-data folder, so
// that tools/startup/restcpu.py can reach a board through Quick Play's first
// slot without the story screens:
//     restprofile <the game's user-data folder>
#include "framework/core/PathUtils.h"
#include "game/players/PlayerInfo.h"
#include "game/players/ProfileMgr.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: restprofile <user-data folder>\n");
        return 2;
    }
    std::string folder = argv[1];
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    Kova::SetAppDataFolder(folder);
    Kova::ProfileMgr profiles;
    Kova::PlayerInfo* profile = profiles.AddProfile("Rest");
    if (profile == nullptr)
        return 1;
    profile->mAdventureLevel = 1;
    profile->mFurthestLevel = 1;
    profile->mStoryPending = false;
    profile->mNoticeHandled = true;
    return profile->Save() && profiles.Save() ? 0 : 1;
}
