#include "game/board/FolderOpener.h"

#include "platform/Url.h"

#include <atomic>
#include <system_error>
#include <thread>

namespace Kova {

namespace {

std::atomic<bool>& Handle(FolderKind kind)
{
    static std::atomic<bool> replays{false};
    static std::atomic<bool> levelPacks{false};
    return kind == FolderKind::Replays ? replays : levelPacks;
}

} // namespace

bool FolderOpener::IsOpening(FolderKind kind)
{
    return Handle(kind).load(std::memory_order_acquire);
}

bool FolderOpener::Start(FolderKind kind, const std::string& folder)
{
    std::atomic<bool>& handle = Handle(kind);
    bool idle = false;
    if (!handle.compare_exchange_strong(idle, true, std::memory_order_acq_rel))
        return false;
    try {
        std::thread([&handle, folder] {
            Platform::OpenFolder(folder);
            handle.store(false, std::memory_order_release);
        }).detach();
    } catch (const std::system_error&) {
        // No thread: the button comes back at once.
        handle.store(false, std::memory_order_release);
        return false;
    }
    return true;
}

} // namespace Kova
