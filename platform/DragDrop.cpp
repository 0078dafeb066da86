#include "platform/DragDrop.h"

#include "platform/WindowInternal.h"

#include <SDL.h>

#include <map>
#include <mutex>

namespace Platform {

namespace {

struct DropState {
    std::mutex lock;
    std::map<HWND, FileDropHandler> handlers;
    // The drop being collected, from its begin to its end.
    bool collecting = false;
    Uint32 windowId = 0;
    std::vector<std::string> names;
};

DropState& State()
{
    static DropState state;
    return state;
}

void PutUint32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

void RegisterFileDrop(HWND window, FileDropHandler handler)
{
    std::lock_guard<std::mutex> hold(State().lock);
    State().handlers[window] = std::move(handler);
}

void RevokeFileDrop(HWND window)
{
    std::lock_guard<std::mutex> hold(State().lock);
    State().handlers.erase(window);
}

std::vector<std::uint8_t> MakeFileDropBlock(const std::vector<std::string>& names, int x, int y)
{
    std::vector<std::uint8_t> block(FileDropHeaderSize, 0);
    PutUint32(block, 0, static_cast<std::uint32_t>(FileDropHeaderSize));
    PutUint32(block, 4, static_cast<std::uint32_t>(x));
    PutUint32(block, 8, static_cast<std::uint32_t>(y));
    for (const std::string& name : names) {
        block.insert(block.end(), name.begin(), name.end());
        block.push_back(0);
    }
    block.push_back(0);
    return block;
}

} // namespace Platform

namespace Platform::Internal {

void TranslateDrop(const SDL_DropEvent& drop)
{
    DropState& state = State();
    switch (drop.type) {
    case SDL_DROPBEGIN:
        state.collecting = true;
        state.windowId = drop.windowID;
        state.names.clear();
        break;
    case SDL_DROPFILE:
        // A file without a begin (an older SDL) starts the drop itself.
        if (!state.collecting) {
            state.collecting = true;
            state.windowId = drop.windowID;
            state.names.clear();
        }
        if (drop.file != nullptr)
            state.names.emplace_back(drop.file);
        break;
    case SDL_DROPCOMPLETE: {
        if (!state.collecting)
            break;
        state.collecting = false;
        std::vector<std::string> names;
        names.swap(state.names);
        if (names.empty())
            break;
        HWND window = WindowFromSdlId(state.windowId != 0 ? state.windowId : drop.windowID);
        FileDropHandler handler;
        {
            std::lock_guard<std::mutex> hold(state.lock);
            const auto found = state.handlers.find(window);
            if (found != state.handlers.end())
                handler = found->second;
        }
        if (handler) {
            int x = 0;
            int y = 0;
            SDL_GetMouseState(&x, &y);
            handler(MakeFileDropBlock(names, x, y));
        }
        break;
    }
    default:
        break;
    }
}

} // namespace Platform::Internal
