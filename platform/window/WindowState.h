#pragma once
// The state behind the window calls: window classes, windows, the per-thread
// message queues and timers, activation, focus and capture, all guarded by one
// lock. Shared by the files of platform/window/ only.
//
// Lock rule: helpers named ...Locked expect State::mutex held; every other
// function here takes it itself and never calls a window procedure with it held.

#include "platform/Threads.h"
#include "platform/Window.h"
#include "platform/WindowInternal.h"

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Platform::WindowImpl {

constexpr DWORD kInfinite = 0xFFFFFFFFu;

struct WindowClassRecord {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HCURSOR cursor = nullptr;
    HICON icon = nullptr;
    HBRUSH background = nullptr;
    HINSTANCE instance = nullptr;
    ATOM atom = 0;
};

struct WindowRecord {
    std::string classKey;
    UINT classStyle = 0;
    HCURSOR classCursor = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string title;
    HWND parent = nullptr;
    int controlId = 0; // a child's menu argument
    RECT rect;       // screen coordinates; a child's are its parent's client coordinates
    RECT normalRect; // the rectangle while not minimised
    bool minimised = false;
    LONG_PTR userData = 0;
    SDL_Window* sdl = nullptr;
    Uint32 sdlId = 0;
    DWORD thread = 0;
    bool needsPaint = false;
    bool trackLeave = false;
    bool destroying = false;
};

struct TimerRecord {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT period = 0;
    DWORD due = 0;
    TIMERPROC proc = nullptr;
    DWORD thread = 0;
};

// Work handed to another thread's pump (cross-thread SendMessage and friends).
struct WorkItem {
    enum class Phase { Queued, Running, Done, Cancelled };
    std::function<void()> work;
    Phase phase = Phase::Queued;
};

struct ThreadQueue {
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<WorkItem>> work;
    bool quit = false;
    int quitCode = 0;
};

struct State {
    std::mutex mutex;
    std::condition_variable changed;

    // Classes and windows.
    std::map<std::string, WindowClassRecord> classes;
    ATOM nextAtom = 0xC000;
    std::map<std::uintptr_t, std::unique_ptr<WindowRecord>> windows;
    std::uintptr_t nextWindowId = 0x20000;
    DWORD firstWindowThread = 0;

    // Queues, timers and registered messages.
    std::unordered_map<DWORD, ThreadQueue> queues;
    std::vector<TimerRecord> timers;
    UINT_PTR nextThreadTimerId = 1;
    std::vector<std::string> registeredNames;
    std::map<std::string, UINT> registeredIds;
    std::function<void(UINT, WPARAM, LPARAM)> forwarder;

    // Activation, focus, capture and the mouse.
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;
    HWND mouseOver = nullptr;
    bool mouseSeen = false;
    POINT cursor;
    DWORD lastInput = 0;
};

// The one state of the process; never destroyed (windows may be touched from
// exit handlers).
State& S();

inline HWND ToHandle(std::uintptr_t id)
{
    return reinterpret_cast<HWND>(id);
}

inline std::uintptr_t ToId(HWND window)
{
    return reinterpret_cast<std::uintptr_t>(window);
}

inline bool IsTopLevel(const WindowRecord& r)
{
    return (r.style & WS_CHILD) == 0;
}

WindowRecord* Find(State& s, HWND window);
std::string LowerAscii(const std::string& text);

// Client size from the window rectangle less the style's frame.
int ClientWidth(const WindowRecord& r);
int ClientHeight(const WindowRecord& r);
// Client origin in screen coordinates, following parents. Lock held.
POINT ClientOriginLocked(State& s, const WindowRecord& r);

// ---- Video (Video.cpp) ----

// Wakes the thread's pump: the condition for a worker thread, an SDL event
// for the video thread.
void Wake(DWORD thread);
// Makes the window's SDL window (hidden unless the window is visible); the
// existing one if it has one. Video thread only.
SDL_Window* CreateSdlWindow(HWND window);
// Gives the SDL window the window's client origin, size and border.
void SyncSdlGeometry(HWND window);

// ---- The message queue (MessageQueue.cpp) ----

// Whether a message passes a pump's filter: a window (null for any, -1 for
// thread messages only) and an inclusive range (0, 0 for all).
bool MatchesFilter(HWND msgWindow, UINT message, HWND filter, UINT filterMin, UINT filterMax);
void PostLocked(State& s, DWORD thread, HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool toFront);
// The thread a window belongs to; false for a stale handle.
bool OwnerThread(HWND window, DWORD* thread);
// The window procedure (or DefWindowProc) on the calling thread; 0 for a stale handle.
LRESULT CallProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs fn on the window's owner thread and stores its result; false (nothing
// run) when the caller is that thread or the window is gone.
template <class Result, class Fn>
bool OnOwnerThread(HWND window, Result* result, Fn fn)
{
    DWORD owner = 0;
    if (!OwnerThread(window, &owner) || owner == GetCurrentThreadId())
        return false;
    Internal::RunOnThread(owner, [&] { *result = fn(); }, kInfinite);
    return true;
}

// ---- Timers (Timers.cpp) ----

// Takes the due timer of the thread that is most overdue, if the filter lets it.
bool TakeTimer(DWORD thread, HWND filter, UINT filterMin, UINT filterMax, bool remove, MSG* out);
// How long a waiting pump may sleep before the thread's next timer is due (at most limitMs).
int TimerWaitMs(DWORD thread, int limitMs);
// The procedure of a live timer that a WM_TIMER names; null if none.
TIMERPROC LiveTimerProc(HWND window, UINT_PTR id, LPARAM proc);
void KillWindowTimersLocked(State& s, HWND window);

// ---- Focus (Focus.cpp) ----

// Makes a top-level window the active one (null: none of ours), with the
// activation messages.
void Activate(HWND newActive, bool clicked = false);
// The top-level window a window belongs to; null for a stale handle.
HWND TopLevelOf(HWND window);

// ---- Geometry (Geometry.cpp) ----

void SendMoveAndSize(HWND window, bool moved, bool sized);
void Minimise(HWND window, bool fromSdl);
void Restore(HWND window, bool fromSdl);

} // namespace Platform::WindowImpl
