// Starting SDL's video and event systems, the SDL windows behind our windows,
// and waking the video thread's pump.

#include "platform/window/WindowState.h"

#include "platform/Icon.h"

#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "platform/Time.h"

#include <algorithm>
#include <vector>
#include <atomic>

namespace {

std::mutex gVideoMutex;
std::atomic<int> gVideoState{0}; // 0 not tried, 1 running, -1 failed
std::atomic<DWORD> gVideoThread{0};
std::atomic<Uint32> gWakeEvent{0};
std::atomic<bool> gWakePending{false};

} // namespace

namespace Platform::WindowImpl {

void Wake(DWORD thread)
{
    State& s = S();
    s.changed.notify_all();
    if (gVideoState.load() == 1 && thread == gVideoThread.load() && !gWakePending.exchange(true)) {
        SDL_Event event{};
        event.type = gWakeEvent.load();
        if (SDL_PushEvent(&event) != 1)
            gWakePending = false;
    }
}

SDL_Window* CreateSdlWindow(HWND window)
{
    if (!EnsureVideo() || !IsVideoThread())
        return nullptr;
    State& s = S();
    std::string title;
    HICON icon = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    POINT origin;
    int width = 0;
    int height = 0;
    {
        std::lock_guard lock(s.mutex);
        const WindowRecord* r = Find(s, window);
        if (r == nullptr || !IsTopLevel(*r))
            return nullptr;
        if (r->sdl != nullptr)
            return r->sdl;
        title = r->title;
        if (const auto cls = s.classes.find(r->classKey); cls != s.classes.end())
            icon = cls->second.icon;
        style = r->style;
        exStyle = r->exStyle;
        origin = ClientOriginLocked(s, *r);
        width = ClientWidth(*r);
        height = ClientHeight(*r);
    }
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if ((style & WS_CAPTION) != WS_CAPTION)
        flags |= SDL_WINDOW_BORDERLESS;
    if ((exStyle & WS_EX_TOPMOST) != 0)
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    SDL_Window* sdl = SDL_CreateWindow(NarrowToUtf8(title).c_str(), origin.x, origin.y, std::max(width, 1),
                                       std::max(height, 1), flags);
    if (sdl == nullptr) {
        OutputDebugStringA(("SDL_CreateWindow failed: " + std::string(SDL_GetError()) + "\r\n").c_str());
        return nullptr;
    }
    std::vector<std::uint32_t> iconPixels;
    int iconWidth = 0;
    int iconHeight = 0;
    if (Platform::GetIconPixels(icon, iconPixels, iconWidth, iconHeight)) {
        if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(iconPixels.data(), iconWidth, iconHeight, 32,
                                                                      iconWidth * 4, SDL_PIXELFORMAT_ARGB8888)) {
            SDL_SetWindowIcon(sdl, surface);
            SDL_FreeSurface(surface);
        }
    }
    bool visible = false;
    bool minimised = false;
    {
        std::lock_guard lock(s.mutex);
        WindowRecord* r = Find(s, window);
        if (r == nullptr) {
            SDL_DestroyWindow(sdl);
            return nullptr;
        }
        r->sdl = sdl;
        r->sdlId = SDL_GetWindowID(sdl);
        visible = (r->style & WS_VISIBLE) != 0;
        minimised = r->minimised;
    }
    if (visible) {
        SDL_ShowWindow(sdl);
        if (minimised)
            SDL_MinimizeWindow(sdl);
    }
    return sdl;
}

void SyncSdlGeometry(HWND window)
{
    if (!IsVideoThread())
        return;
    State& s = S();
    SDL_Window* sdl = nullptr;
    POINT origin;
    int width = 0;
    int height = 0;
    bool bordered = false;
    {
        std::lock_guard lock(s.mutex);
        const WindowRecord* r = Find(s, window);
        if (r == nullptr || r->sdl == nullptr)
            return;
        sdl = r->sdl;
        origin = ClientOriginLocked(s, *r);
        width = ClientWidth(*r);
        height = ClientHeight(*r);
        bordered = (r->style & WS_CAPTION) == WS_CAPTION;
    }
    SDL_SetWindowBordered(sdl, bordered ? SDL_TRUE : SDL_FALSE);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    if (w != std::max(width, 1) || h != std::max(height, 1))
        SDL_SetWindowSize(sdl, std::max(width, 1), std::max(height, 1));
    SDL_SetWindowPosition(sdl, origin.x, origin.y);
}

} // namespace Platform::WindowImpl

namespace Platform {

using namespace WindowImpl;

bool EnsureVideo()
{
    if (gVideoState.load() == 1)
        return true;
    std::lock_guard lock(gVideoMutex);
    if (gVideoState.load() != 0)
        return gVideoState.load() == 1;
    // Closing the last window is a WM_CLOSE for the program to handle, not a quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        OutputDebugStringA(("SDL video could not start: " + std::string(SDL_GetError()) + "\r\n").c_str());
        gVideoState = -1;
        return false;
    }
    const Uint32 wake = SDL_RegisterEvents(1);
    gWakeEvent = wake == static_cast<Uint32>(-1) ? static_cast<Uint32>(SDL_USEREVENT) : wake;
    gVideoThread = GetCurrentThreadId();
    {
        State& s = S();
        std::lock_guard stateLock(s.mutex);
        s.lastInput = GetTickCount();
    }
    gVideoState = 1;
    return true;
}

bool IsVideoThread()
{
    return gVideoState.load() == 1 && gVideoThread.load() == GetCurrentThreadId();
}

SDL_Window* GetSDLWindow(HWND window)
{
    {
        State& s = S();
        std::lock_guard lock(s.mutex);
        const WindowRecord* r = Find(s, window);
        if (r == nullptr || !IsTopLevel(*r))
            return nullptr;
        if (r->sdl != nullptr || (gVideoState.load() == 1 && !IsVideoThread()))
            return r->sdl;
    }
    return CreateSdlWindow(window);
}

HWND WindowFromSDLWindow(SDL_Window* sdlWindow)
{
    if (sdlWindow == nullptr)
        return nullptr;
    State& s = S();
    std::lock_guard lock(s.mutex);
    for (auto& [id, r] : s.windows)
        if (r->sdl == sdlWindow)
            return ToHandle(id);
    return nullptr;
}

} // namespace Platform

namespace Platform::Internal {

using namespace WindowImpl;

DWORD MainThreadId()
{
    if (gVideoState.load() == 1)
        return gVideoThread.load();
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.firstWindowThread;
}

Uint32 WakeEventType()
{
    return gWakeEvent.load();
}

void ClearWakePending()
{
    gWakePending = false;
}

} // namespace Platform::Internal
