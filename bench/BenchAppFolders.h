#pragma once
// The set-up the benchmarks of the whole application share: a temporary home
// with a copy of the content as the working folder, offscreen video, no
// audio, and one player "Bench" so that no screen asks for a name.

#include "framework/core/PathUtils.h"
#include "game/players/PlayerInfo.h"
#include "game/players/ProfileMgr.h"
#include "platform/Library.h"
#include "platform/Process.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace Kova::Bench {

// The temporary folder made for the run (`name` marks it and the command line).
inline std::filesystem::path PrepareAppFolders(const std::string& name)
{
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / ("kova-" + name + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    const fs::path folder = pattern;
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder / "share").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The application may write beside its content: a copy of it.
    fs::copy(fs::path(KOVA_SOURCE_DIR) / "data", folder / "content", fs::copy_options::recursive);
    fs::current_path(folder / "content");
    static const std::string commandLine = name;
    Platform::SetCommandLineForTesting(&commandLine);
    Platform::SetLibraryFolder(Platform::ProgramFolder() + "/../modules");
    SetAppDataFolder((folder / "share/Quorin Games/BriskoVelmar/").string());
    ProfileMgr profiles;
    profiles.AddProfile("Bench")->Save();
    profiles.Save();
    return folder;
}

} // namespace Kova::Bench
