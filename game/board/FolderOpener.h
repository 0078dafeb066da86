#pragma once
// "Open Folder" of the replay and level-pack browsers: each click starts one
// short worker thread that asks the file browser to show the folder and then
// clears its kind's handle; the browser polls the handle on the main thread
// and keeps its button disabled meanwhile. The two kinds never share a handle.

#include <string>

namespace Kova {

enum class FolderKind { Replays, LevelPacks };

class FolderOpener {
public:
    // Whether the kind's worker is still running.
    static bool IsOpening(FolderKind kind);
    // Starts the kind's worker for the folder; false (nothing started) while
    // one still runs. A worker that fails clears the handle all the same.
    static bool Start(FolderKind kind, const std::string& folder);
};

} // namespace Kova
