#include "platform/Window.h"

#include "platform/Cursor.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "platform/SystemMetrics.h"
#include "platform/Threads.h"
#include "platform/Time.h"
#include "platform/WindowInternal.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr DWORD kInfinite = 0xFFFFFFFFu;

struct WindowClassRecord {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HCURSOR cursor = nullptr;
    HICON icon = nullptr;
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
    std::map<std::string, WindowClassRecord> classes;
    ATOM nextAtom = 0xC000;
    std::map<std::uintptr_t, std::unique_ptr<WindowRecord>> windows;
    std::uintptr_t nextWindowId = 0x20000;
    std::unordered_map<DWORD, ThreadQueue> queues;
    std::vector<TimerRecord> timers;
    UINT_PTR nextThreadTimerId = 1;
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;
    HWND mouseOver = nullptr;
    bool mouseSeen = false;
    std::vector<std::string> registeredNames;
    std::map<std::string, UINT> registeredIds;
    std::function<void(UINT, WPARAM, LPARAM)> forwarder;
    POINT cursor;
    DWORD lastInput = 0;
    DWORD firstWindowThread = 0;
};

State& S()
{
    // Never destroyed: windows may be touched from exit handlers.
    static State* state = new State;
    return *state;
}

std::mutex gVideoMutex;
std::atomic<int> gVideoState{0}; // 0 not tried, 1 running, -1 failed
std::atomic<DWORD> gVideoThread{0};
std::atomic<Uint32> gWakeEvent{0};
std::atomic<bool> gWakePending{false};

HWND ToHandle(std::uintptr_t id)
{
    return reinterpret_cast<HWND>(id);
}

std::uintptr_t ToId(HWND window)
{
    return reinterpret_cast<std::uintptr_t>(window);
}

WindowRecord* Find(State& s, HWND window)
{
    const auto it = s.windows.find(ToId(window));
    return it == s.windows.end() ? nullptr : it->second.get();
}

std::string LowerAscii(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool IsTopLevel(const WindowRecord& r)
{
    return (r.style & WS_CHILD) == 0;
}

RECT FrameOf(DWORD style, DWORD exStyle)
{
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    return frame; // left and top are zero or negative
}

int ClientWidth(const WindowRecord& r)
{
    const RECT f = FrameOf(r.style, r.exStyle);
    return std::max(0, static_cast<int>(r.rect.right - r.rect.left) - static_cast<int>(f.right - f.left));
}

int ClientHeight(const WindowRecord& r)
{
    const RECT f = FrameOf(r.style, r.exStyle);
    return std::max(0, static_cast<int>(r.rect.bottom - r.rect.top) - static_cast<int>(f.bottom - f.top));
}

// Client origin in screen coordinates, following parents. Lock held.
POINT ClientOriginLocked(State& s, const WindowRecord& r)
{
    const RECT f = FrameOf(r.style, r.exStyle);
    POINT origin{r.rect.left - f.left, r.rect.top - f.top};
    if (r.parent != nullptr) {
        if (const WindowRecord* parent = Find(s, r.parent)) {
            const POINT p = ClientOriginLocked(s, *parent);
            origin.x += p.x;
            origin.y += p.y;
        }
    }
    return origin;
}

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

void PostLocked(State& s, DWORD thread, HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool toFront)
{
    MSG msg;
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    msg.pt = s.cursor;
    auto& queue = s.queues[thread].posted;
    if (toFront)
        queue.push_front(msg);
    else
        queue.push_back(msg);
}

LRESULT CallProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc = nullptr;
    {
        State& s = S();
        std::lock_guard lock(s.mutex);
        const WindowRecord* r = Find(s, window);
        if (r == nullptr)
            return 0;
        proc = r->proc;
    }
    return proc != nullptr ? proc(window, message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

// Runs fn on the window's owner thread and answers its result.
template <class Result, class Fn>
bool OnOwnerThread(HWND window, Result* result, Fn fn)
{
    DWORD owner = 0;
    {
        State& s = S();
        std::lock_guard lock(s.mutex);
        const WindowRecord* r = Find(s, window);
        if (r == nullptr)
            return false;
        owner = r->thread;
    }
    if (owner == GetCurrentThreadId())
        return false;
    Platform::Internal::RunOnThread(owner, [&] { *result = fn(); }, kInfinite);
    return true;
}

void DeliverWork(DWORD thread)
{
    State& s = S();
    for (;;) {
        std::shared_ptr<WorkItem> item;
        {
            std::lock_guard lock(s.mutex);
            auto& work = s.queues[thread].work;
            while (!work.empty() && work.front()->phase == WorkItem::Phase::Cancelled)
                work.pop_front();
            if (work.empty())
                return;
            item = work.front();
            work.pop_front();
            item->phase = WorkItem::Phase::Running;
        }
        item->work();
        {
            std::lock_guard lock(s.mutex);
            item->phase = WorkItem::Phase::Done;
        }
        s.changed.notify_all();
    }
}

bool MatchesFilter(HWND msgWindow, UINT message, HWND filter, UINT filterMin, UINT filterMax)
{
    if (filter != nullptr) {
        if (filter == reinterpret_cast<HWND>(-1)) {
            if (msgWindow != nullptr)
                return false;
        } else if (msgWindow != filter) {
            return false;
        }
    }
    if (filterMin == 0 && filterMax == 0)
        return true;
    return message >= filterMin && message <= filterMax;
}

bool TakePosted(DWORD thread, HWND filter, UINT filterMin, UINT filterMax, bool remove, MSG* out)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    auto& posted = s.queues[thread].posted;
    for (auto it = posted.begin(); it != posted.end(); ++it) {
        if (!MatchesFilter(it->hwnd, it->message, filter, filterMin, filterMax))
            continue;
        *out = *it;
        if (remove)
            posted.erase(it);
        return true;
    }
    return false;
}

bool TakeQuit(DWORD thread, bool remove, MSG* out)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    ThreadQueue& queue = s.queues[thread];
    if (!queue.quit)
        return false;
    *out = MSG{};
    out->message = WM_QUIT;
    out->wParam = static_cast<WPARAM>(queue.quitCode);
    out->time = GetTickCount();
    out->pt = s.cursor;
    if (remove)
        queue.quit = false;
    return true;
}

bool TakePaint(DWORD thread, HWND filter, UINT filterMin, UINT filterMax, bool remove, MSG* out)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    for (auto& [id, r] : s.windows) {
        if (r->thread != thread || !r->needsPaint || (r->style & WS_VISIBLE) == 0)
            continue;
        if (!MatchesFilter(ToHandle(id), WM_PAINT, filter, filterMin, filterMax))
            continue;
        *out = MSG{};
        out->hwnd = ToHandle(id);
        out->message = WM_PAINT;
        out->time = GetTickCount();
        out->pt = s.cursor;
        // Windows repeats WM_PAINT until the area is validated; one is enough here.
        if (remove)
            r->needsPaint = false;
        return true;
    }
    return false;
}

bool TakeTimer(DWORD thread, HWND filter, UINT filterMin, UINT filterMax, bool remove, MSG* out)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const DWORD now = GetTickCount();
    TimerRecord* best = nullptr;
    for (TimerRecord& t : s.timers) {
        if (t.thread != thread || static_cast<LONG>(now - t.due) < 0)
            continue;
        if (!MatchesFilter(t.window, WM_TIMER, filter, filterMin, filterMax))
            continue;
        if (best == nullptr || static_cast<LONG>(best->due - t.due) > 0)
            best = &t;
    }
    if (best == nullptr)
        return false;
    *out = MSG{};
    out->hwnd = best->window;
    out->message = WM_TIMER;
    out->wParam = best->id;
    out->lParam = reinterpret_cast<LPARAM>(best->proc);
    out->time = now;
    out->pt = s.cursor;
    if (remove)
        best->due = now + best->period;
    return true;
}

// Activation: the top-level window of ours that has the keyboard.
void Activate(HWND newActive, bool clicked = false)
{
    State& s = S();
    HWND oldActive = nullptr;
    HWND oldFocus = nullptr;
    bool newMinimised = false;
    std::vector<HWND> topLevel;
    {
        std::lock_guard lock(s.mutex);
        if (newActive != nullptr) {
            const WindowRecord* r = Find(s, newActive);
            if (r == nullptr || !IsTopLevel(*r) || r->destroying)
                return;
            newMinimised = r->minimised;
        }
        oldActive = s.active;
        if (oldActive == newActive)
            return;
        oldFocus = s.focus;
        s.active = newActive;
        s.focus = newActive;
        for (auto& [id, r] : s.windows)
            if (IsTopLevel(*r) && !r->destroying)
                topLevel.push_back(ToHandle(id));
    }
    if (oldActive != nullptr && IsWindow(oldActive)) {
        SendMessageA(oldActive, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(oldActive, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(newActive));
    }
    if ((oldActive == nullptr) != (newActive == nullptr)) {
        const WPARAM appActive = newActive != nullptr ? TRUE : FALSE;
        for (HWND w : topLevel)
            SendMessageA(w, WM_ACTIVATEAPP, appActive, 0);
    }
    if (oldFocus != nullptr && IsWindow(oldFocus))
        SendMessageA(oldFocus, WM_KILLFOCUS, reinterpret_cast<WPARAM>(newActive), 0);
    if (newActive != nullptr && IsWindow(newActive)) {
        SendMessageA(newActive, WM_NCACTIVATE, TRUE, 0);
        SendMessageA(newActive, WM_ACTIVATE, MAKEWPARAM(clicked ? WA_CLICKACTIVE : WA_ACTIVE, newMinimised ? 1 : 0),
                     reinterpret_cast<LPARAM>(oldActive));
        SendMessageA(newActive, WM_SETFOCUS, reinterpret_cast<WPARAM>(oldFocus), 0);
    }
}

SDL_Window* CreateSdlWindow(HWND window)
{
    if (!Platform::EnsureVideo() || !Platform::IsVideoThread())
        return nullptr;
    State& s = S();
    std::string title;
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
    SDL_Window* sdl = SDL_CreateWindow(Platform::NarrowToUtf8(title).c_str(), origin.x, origin.y,
                                       std::max(width, 1), std::max(height, 1), flags);
    if (sdl == nullptr) {
        OutputDebugStringA(("SDL_CreateWindow failed: " + std::string(SDL_GetError()) + "\r\n").c_str());
        return nullptr;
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
    if (!Platform::IsVideoThread())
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

void SendMoveAndSize(HWND window, bool moved, bool sized)
{
    State& s = S();
    POINT origin;
    int width = 0;
    int height = 0;
    {
        std::lock_guard lock(s.mutex);
        const WindowRecord* r = Find(s, window);
        if (r == nullptr)
            return;
        origin = ClientOriginLocked(s, *r);
        if (r->parent != nullptr) {
            if (const WindowRecord* parent = Find(s, r->parent)) {
                const POINT p = ClientOriginLocked(s, *parent);
                origin.x -= p.x;
                origin.y -= p.y;
            }
        }
        width = ClientWidth(*r);
        height = ClientHeight(*r);
    }
    if (sized)
        SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    if (moved)
        SendMessageA(window, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
}

void Minimise(HWND window, bool fromSdl)
{
    State& s = S();
    SDL_Window* sdl = nullptr;
    bool wasActive = false;
    {
        std::lock_guard lock(s.mutex);
        WindowRecord* r = Find(s, window);
        if (r == nullptr || r->minimised)
            return;
        r->minimised = true;
        r->style |= WS_MINIMIZE;
        sdl = r->sdl;
        wasActive = s.active == window;
    }
    if (!fromSdl && sdl != nullptr && Platform::IsVideoThread())
        SDL_MinimizeWindow(sdl);
    if (wasActive)
        Activate(nullptr);
    SendMessageA(window, WM_SIZE, SIZE_MINIMIZED, 0);
}

void Restore(HWND window, bool fromSdl)
{
    State& s = S();
    SDL_Window* sdl = nullptr;
    int width = 0;
    int height = 0;
    {
        std::lock_guard lock(s.mutex);
        WindowRecord* r = Find(s, window);
        if (r == nullptr || !r->minimised)
            return;
        r->minimised = false;
        r->style &= ~WS_MINIMIZE;
        r->needsPaint = true;
        sdl = r->sdl;
        width = ClientWidth(*r);
        height = ClientHeight(*r);
    }
    if (!fromSdl && sdl != nullptr && Platform::IsVideoThread())
        SDL_RestoreWindow(sdl);
    SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
}

HWND TopLevelOf(HWND window)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    HWND current = window;
    for (int depth = 0; depth < 64; ++depth) {
        const WindowRecord* r = Find(s, current);
        if (r == nullptr)
            return nullptr;
        if (IsTopLevel(*r) || r->parent == nullptr)
            return current;
        current = r->parent;
    }
    return nullptr;
}

} // namespace

// ---- Video system ----------------------------------------------------------

namespace Platform {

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

std::string RegisteredMessageName(UINT id)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (id < WM_REGISTERED_FIRST || id - WM_REGISTERED_FIRST >= s.registeredNames.size())
        return {};
    return s.registeredNames[id - WM_REGISTERED_FIRST];
}

void SetBroadcastForwarder(std::function<void(UINT, WPARAM, LPARAM)> forwarder)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.forwarder = std::move(forwarder);
}

} // namespace Platform

// ---- Internals shared with the other window-layer files --------------------

namespace Platform::Internal {

bool RunOnThread(DWORD threadId, std::function<void()> work, DWORD timeoutMs)
{
    if (threadId == GetCurrentThreadId()) {
        work();
        return true;
    }
    State& s = S();
    auto item = std::make_shared<WorkItem>();
    item->work = std::move(work);
    {
        std::lock_guard lock(s.mutex);
        s.queues[threadId].work.push_back(item);
    }
    Wake(threadId);
    std::unique_lock lock(s.mutex);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (item->phase != WorkItem::Phase::Done) {
        if (item->phase == WorkItem::Phase::Queued && timeoutMs != kInfinite) {
            if (s.changed.wait_until(lock, deadline) == std::cv_status::timeout &&
                item->phase == WorkItem::Phase::Queued) {
                item->phase = WorkItem::Phase::Cancelled;
                return false;
            }
        } else {
            s.changed.wait(lock);
        }
    }
    return true;
}

void RunPendingWork()
{
    DeliverWork(GetCurrentThreadId());
}

DWORD MainThreadId()
{
    if (gVideoState.load() == 1)
        return gVideoThread.load();
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.firstWindowThread;
}

std::vector<HWND> TopLevelWindows()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    std::vector<HWND> result;
    for (auto& [id, r] : s.windows)
        if (IsTopLevel(*r) && !r->destroying)
            result.push_back(ToHandle(id));
    return result;
}

HWND PreferredTopLevelWindow()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    HWND first = nullptr;
    for (auto& [id, r] : s.windows) {
        if (!IsTopLevel(*r) || r->destroying)
            continue;
        if ((r->style & WS_VISIBLE) != 0)
            return ToHandle(id);
        if (first == nullptr)
            first = ToHandle(id);
    }
    return first;
}

POINT CursorScreenPosition()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.cursor;
}

void SetCursorScreenPosition(POINT point)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.cursor = point;
    s.mouseSeen = true;
}

bool ClientOrigin(HWND window, POINT* origin)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, window);
    if (r == nullptr)
        return false;
    *origin = ClientOriginLocked(s, *r);
    return true;
}

void PostInternal(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool toFront)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, window);
    if (r == nullptr)
        return;
    PostLocked(s, r->thread, window, message, wParam, lParam, toFront);
}

Uint32 WakeEventType()
{
    return gWakeEvent.load();
}

void ClearWakePending()
{
    gWakePending = false;
}

SDL_Window* ExistingSdlWindow(HWND window)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, window);
    return r != nullptr ? r->sdl : nullptr;
}

UINT ClassStyle(HWND window)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, window);
    return r != nullptr ? r->classStyle : 0;
}

HCURSOR ClassCursor(HWND window)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, window);
    return r != nullptr ? r->classCursor : nullptr;
}

HWND WindowFromSdlId(Uint32 sdlId)
{
    if (sdlId == 0)
        return nullptr;
    State& s = S();
    std::lock_guard lock(s.mutex);
    for (auto& [id, r] : s.windows)
        if (r->sdlId == sdlId && !r->destroying)
            return ToHandle(id);
    return nullptr;
}

void OnSdlMoved(HWND window, int clientX, int clientY)
{
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        WindowRecord* r = Find(s, window);
        if (r == nullptr || r->minimised)
            return;
        const POINT origin = ClientOriginLocked(s, *r);
        const LONG dx = clientX - origin.x;
        const LONG dy = clientY - origin.y;
        if (dx == 0 && dy == 0)
            return;
        r->rect.left += dx;
        r->rect.right += dx;
        r->rect.top += dy;
        r->rect.bottom += dy;
        r->normalRect = r->rect;
    }
    SendMoveAndSize(window, true, false);
}

void OnSdlResized(HWND window, int clientWidth, int clientHeight)
{
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        WindowRecord* r = Find(s, window);
        if (r == nullptr || r->minimised)
            return;
        const int dw = clientWidth - ClientWidth(*r);
        const int dh = clientHeight - ClientHeight(*r);
        if (dw == 0 && dh == 0)
            return;
        r->rect.right += dw;
        r->rect.bottom += dh;
        r->normalRect = r->rect;
        r->needsPaint = true;
    }
    SendMoveAndSize(window, false, true);
}

void OnSdlMinimised(HWND window)
{
    Minimise(window, true);
}

void OnSdlRestored(HWND window)
{
    Restore(window, true);
}

void OnSdlExposed(HWND window)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (WindowRecord* r = Find(s, window))
        r->needsPaint = true;
}

void OnSdlFocus(HWND window, bool gained)
{
    HWND active = GetActiveWindow();
    if (gained && active != window)
        Activate(window);
    else if (!gained && active == window)
        Activate(nullptr);
}

void OnSdlMouseOver(HWND window, bool entered)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.mouseSeen = true;
    if (entered) {
        s.mouseOver = window;
        return;
    }
    if (s.mouseOver == window)
        s.mouseOver = nullptr;
    WindowRecord* r = Find(s, window);
    if (r != nullptr && r->trackLeave) {
        r->trackLeave = false;
        PostLocked(s, r->thread, window, WM_MOUSELEAVE, 0, 0, false);
    }
}

void NoteInput()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.lastInput = GetTickCount();
}

} // namespace Platform::Internal

// ---- Window classes --------------------------------------------------------

ATOM RegisterClassA(const WNDCLASSA* windowClass)
{
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr || windowClass->lpszClassName[0] == '\0' ||
        windowClass->lpfnWndProc == nullptr)
        return 0;
    State& s = S();
    std::lock_guard lock(s.mutex);
    const std::string key = LowerAscii(windowClass->lpszClassName);
    if (s.classes.count(key) != 0 || s.nextAtom == 0)
        return 0;
    WindowClassRecord record;
    record.name = windowClass->lpszClassName;
    record.style = windowClass->style;
    record.proc = windowClass->lpfnWndProc;
    record.cursor = windowClass->hCursor;
    record.icon = windowClass->hIcon;
    record.instance = windowClass->hInstance;
    record.atom = s.nextAtom++;
    s.classes[key] = record;
    return record.atom;
}

BOOL UnregisterClassA(const char* className, HINSTANCE)
{
    if (className == nullptr)
        return FALSE;
    State& s = S();
    std::lock_guard lock(s.mutex);
    const std::string key = LowerAscii(className);
    if (s.classes.count(key) == 0)
        return FALSE;
    for (auto& [id, r] : s.windows)
        if (r->classKey == key)
            return FALSE;
    s.classes.erase(key);
    return TRUE;
}

// ---- Windows ---------------------------------------------------------------

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    if (className == nullptr)
        return nullptr;
    if ((style & WS_CHILD) != 0 && parent == nullptr)
        return nullptr;
    if (parent != nullptr && !IsWindow(parent))
        return nullptr;
    if (x == CW_USEDEFAULT) {
        x = 0;
        y = 0;
    }
    if (width == CW_USEDEFAULT) {
        width = 640;
        height = 480;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);

    State& s = S();
    auto record = std::make_unique<WindowRecord>();
    HWND window = nullptr;
    {
        std::lock_guard lock(s.mutex);
        const auto cls = s.classes.find(LowerAscii(className));
        if (cls == s.classes.end())
            return nullptr;
        record->classKey = cls->first;
        record->classStyle = cls->second.style;
        record->classCursor = cls->second.cursor;
        record->proc = cls->second.proc;
        record->style = style & ~WS_VISIBLE;
        record->exStyle = exStyle;
        record->title = windowName != nullptr ? windowName : "";
        record->parent = parent;
        record->rect = RECT{x, y, x + width, y + height};
        record->normalRect = record->rect;
        record->thread = GetCurrentThreadId();
        window = ToHandle(s.nextWindowId);
        s.nextWindowId += 2;
        s.windows[ToId(window)] = std::move(record);
        if (s.firstWindowThread == 0)
            s.firstWindowThread = GetCurrentThreadId();
    }

    if ((style & WS_CHILD) == 0 && width > 0 && height > 0 && Platform::EnsureVideo() && Platform::IsVideoThread())
        CreateSdlWindow(window);

    CREATESTRUCTA create;
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cy = height;
    create.cx = width;
    create.y = y;
    create.x = x;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    if (CallProc(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0 ||
        CallProc(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    if (!IsWindow(window))
        return nullptr;
    SendMoveAndSize(window, true, true);
    if ((style & WS_VISIBLE) != 0)
        ShowWindow(window, SW_SHOW);
    return window;
}

BOOL DestroyWindow(HWND window)
{
    State& s = S();
    std::vector<HWND> children;
    {
        std::lock_guard lock(s.mutex);
        WindowRecord* r = Find(s, window);
        if (r == nullptr || r->thread != GetCurrentThreadId())
            return FALSE;
        if (r->destroying)
            return TRUE;
        for (auto& [id, child] : s.windows)
            if (child->parent == window)
                children.push_back(ToHandle(id));
    }
    if (GetActiveWindow() == window)
        Activate(nullptr);
    {
        std::lock_guard lock(s.mutex);
        WindowRecord* r = Find(s, window);
        if (r == nullptr)
            return TRUE;
        r->destroying = true;
        if (s.focus == window)
            s.focus = nullptr;
        if (s.capture == window)
            s.capture = nullptr;
        if (s.mouseOver == window)
            s.mouseOver = nullptr;
    }
    CallProc(window, WM_DESTROY, 0, 0);
    for (HWND child : children)
        DestroyWindow(child);
    CallProc(window, WM_NCDESTROY, 0, 0);
    SDL_Window* sdl = nullptr;
    {
        std::lock_guard lock(s.mutex);
        const auto it = s.windows.find(ToId(window));
        if (it == s.windows.end())
            return TRUE;
        sdl = it->second->sdl;
        s.windows.erase(it);
        std::erase_if(s.timers, [window](const TimerRecord& t) { return t.window == window; });
    }
    if (sdl != nullptr && Platform::IsVideoThread())
        SDL_DestroyWindow(sdl);
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    return Find(s, window) != nullptr ? TRUE : FALSE;
}

BOOL ShowWindow(HWND window, int command)
{
    BOOL forwarded = FALSE;
    if (OnOwnerThread(window, &forwarded, [&] { return ShowWindow(window, command); }))
        return forwarded;

    State& s = S();
    bool wasVisible = false;
    bool topLevel = false;
    bool minimised = false;
    SDL_Window* sdl = nullptr;
    {
        std::lock_guard lock(s.mutex);
        WindowRecord* r = Find(s, window);
        if (r == nullptr)
            return FALSE;
        wasVisible = (r->style & WS_VISIBLE) != 0;
        topLevel = IsTopLevel(*r);
        minimised = r->minimised;
        sdl = r->sdl;
        if (command != SW_HIDE) {
            r->style |= WS_VISIBLE;
            if (!wasVisible)
                r->needsPaint = true;
        }
    }

    if (command == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        {
            std::lock_guard lock(s.mutex);
            if (WindowRecord* r = Find(s, window))
                r->style &= ~WS_VISIBLE;
            if (s.capture == window)
                s.capture = nullptr;
        }
        if (sdl != nullptr && Platform::IsVideoThread())
            SDL_HideWindow(sdl);
        if (GetActiveWindow() == window)
            Activate(nullptr);
        return TRUE;
    }

    if (topLevel && Platform::IsVideoThread()) {
        if (sdl == nullptr)
            sdl = CreateSdlWindow(window);
        else if (!wasVisible)
            SDL_ShowWindow(sdl);
    }

    switch (command) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        Minimise(window, false);
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWMAXIMIZED:
        if (minimised)
            Restore(window, false);
        if (topLevel) {
            if (sdl != nullptr && Platform::IsVideoThread())
                SDL_RaiseWindow(sdl);
            Activate(window);
        }
        break;
    case SW_SHOWNOACTIVATE:
        if (minimised)
            Restore(window, false);
        break;
    case SW_SHOW:
        if (topLevel && !minimised) {
            if (sdl != nullptr && Platform::IsVideoThread())
                SDL_RaiseWindow(sdl);
            Activate(window);
        }
        break;
    default: // SW_SHOWNA and unknown commands only show
        break;
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    HWND current = window;
    for (int depth = 0; depth < 64; ++depth) {
        const WindowRecord* r = Find(s, current);
        if (r == nullptr || (r->style & WS_VISIBLE) == 0)
            return FALSE;
        if (r->parent == nullptr)
            return TRUE;
        current = r->parent;
    }
    return FALSE;
}

BOOL IsIconic(HWND window)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, window);
    return r != nullptr && r->minimised ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, window);
    return r != nullptr && (r->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable)
{
    State& s = S();
    bool wasDisabled = false;
    {
        std::lock_guard lock(s.mutex);
        WindowRecord* r = Find(s, window);
        if (r == nullptr)
            return FALSE;
        wasDisabled = (r->style & WS_DISABLED) != 0;
        if (wasDisabled == (enable == FALSE))
            return wasDisabled ? TRUE : FALSE;
        if (enable != FALSE)
            r->style &= ~WS_DISABLED;
        else
            r->style |= WS_DISABLED;
        if (enable == FALSE && s.capture == window)
            s.capture = nullptr;
    }
    SendMessageA(window, WM_ENABLE, enable != FALSE ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL SetWindowTextA(HWND window, const char* text)
{
    State& s = S();
    SDL_Window* sdl = nullptr;
    const std::string title = text != nullptr ? text : "";
    {
        std::lock_guard lock(s.mutex);
        WindowRecord* r = Find(s, window);
        if (r == nullptr)
            return FALSE;
        r->title = title;
        sdl = r->sdl;
    }
    if (sdl != nullptr && Platform::IsVideoThread())
        SDL_SetWindowTitle(sdl, Platform::NarrowToUtf8(title).c_str());
    return TRUE;
}

int GetWindowTextA(HWND window, char* buffer, int bufferSize)
{
    if (buffer == nullptr || bufferSize <= 0)
        return 0;
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, window);
    if (r == nullptr) {
        buffer[0] = '\0';
        return 0;
    }
    const std::size_t n = std::min(r->title.size(), static_cast<std::size_t>(bufferSize - 1));
    std::memcpy(buffer, r->title.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint != FALSE ? 0u : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    BOOL forwarded = FALSE;
    if (OnOwnerThread(window, &forwarded,
                      [&] { return SetWindowPos(window, insertAfter, x, y, width, height, flags); }))
        return forwarded;

    State& s = S();
    bool moved = false;
    bool sized = false;
    bool topmostChanged = false;
    bool topmost = false;
    bool visible = false;
    bool topLevel = false;
    SDL_Window* sdl = nullptr;
    {
        std::lock_guard lock(s.mutex);
        WindowRecord* r = Find(s, window);
        if (r == nullptr)
            return FALSE;
        RECT rect = r->minimised ? r->normalRect : r->rect;
        if ((flags & SWP_NOMOVE) == 0) {
            const LONG w = rect.right - rect.left;
            const LONG h = rect.bottom - rect.top;
            rect = RECT{x, y, x + w, y + h};
        }
        if ((flags & SWP_NOSIZE) == 0) {
            rect.right = rect.left + std::max(width, 0);
            rect.bottom = rect.top + std::max(height, 0);
        }
        const RECT old = r->minimised ? r->normalRect : r->rect;
        moved = rect.left != old.left || rect.top != old.top;
        sized = rect.right - rect.left != old.right - old.left || rect.bottom - rect.top != old.bottom - old.top;
        if ((flags & SWP_NOZORDER) == 0 && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)) {
            const DWORD before = r->exStyle;
            if (insertAfter == HWND_TOPMOST)
                r->exStyle |= WS_EX_TOPMOST;
            else
                r->exStyle &= ~WS_EX_TOPMOST;
            topmostChanged = before != r->exStyle;
            topmost = (r->exStyle & WS_EX_TOPMOST) != 0;
        }
        r->normalRect = rect;
        if (!r->minimised)
            r->rect = rect;
        else
            moved = sized = false;
        if (sized)
            r->needsPaint = true;
        visible = (r->style & WS_VISIBLE) != 0;
        topLevel = IsTopLevel(*r);
        sdl = r->sdl;
    }
    if (sdl != nullptr && Platform::IsVideoThread()) {
        if (topmostChanged)
            SDL_SetWindowAlwaysOnTop(sdl, topmost ? SDL_TRUE : SDL_FALSE);
        if (moved || sized)
            SyncSdlGeometry(window);
    }
    if ((flags & SWP_HIDEWINDOW) != 0)
        ShowWindow(window, SW_HIDE);
    else if ((flags & SWP_SHOWWINDOW) != 0)
        ShowWindow(window, (flags & SWP_NOACTIVATE) != 0 ? SW_SHOWNA : SW_SHOW);
    else if ((flags & SWP_NOACTIVATE) == 0 && visible && topLevel)
        Activate(window);
    if (moved || sized)
        SendMoveAndSize(window, moved, sized);
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    if (rect == nullptr)
        return FALSE;
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, window);
    if (r == nullptr)
        return FALSE;
    *rect = r->rect;
    if (r->parent != nullptr) {
        if (const WindowRecord* parent = Find(s, r->parent)) {
            const POINT p = ClientOriginLocked(s, *parent);
            rect->left += p.x;
            rect->right += p.x;
            rect->top += p.y;
            rect->bottom += p.y;
        }
    }
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    if (rect == nullptr)
        return FALSE;
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, window);
    if (r == nullptr)
        return FALSE;
    if (r->minimised)
        *rect = RECT{0, 0, 0, 0};
    else
        *rect = RECT{0, 0, ClientWidth(*r), ClientHeight(*r)};
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    POINT origin;
    if (point == nullptr || !Platform::Internal::ClientOrigin(window, &origin))
        return FALSE;
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    POINT origin;
    if (point == nullptr || !Platform::Internal::ClientOrigin(window, &origin))
        return FALSE;
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu)
{
    return AdjustWindowRectEx(rect, style, menu, 0);
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (rect == nullptr)
        return FALSE;
    int frame = 0;
    if ((style & WS_THICKFRAME) != 0)
        frame = GetSystemMetrics(SM_CXSIZEFRAME);
    else if ((style & WS_DLGFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0)
        frame = GetSystemMetrics(SM_CXFIXEDFRAME);
    else if ((style & WS_BORDER) != 0)
        frame = GetSystemMetrics(SM_CXBORDER);
    if ((exStyle & WS_EX_CLIENTEDGE) != 0)
        frame += 2;
    rect->left -= frame;
    rect->right += frame;
    rect->top -= frame;
    rect->bottom += frame;
    if ((style & WS_CAPTION) == WS_CAPTION)
        rect->top -= GetSystemMetrics(SM_CYCAPTION);
    (void)menu; // our windows have no menu bars
    return TRUE;
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement)
{
    if (placement == nullptr)
        return FALSE;
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, window);
    if (r == nullptr)
        return FALSE;
    placement->flags = 0;
    placement->showCmd = r->minimised ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    placement->rcNormalPosition = r->normalRect;
    return TRUE;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, window);
    if (r == nullptr)
        return 0;
    switch (index) {
    case GWLP_USERDATA:
        return r->userData;
    case GWL_STYLE:
        return static_cast<LONG_PTR>(r->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(r->exStyle);
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(r->proc);
    default:
        return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    State& s = S();
    LONG_PTR previous = 0;
    bool geometry = false;
    {
        std::lock_guard lock(s.mutex);
        WindowRecord* r = Find(s, window);
        if (r == nullptr)
            return 0;
        switch (index) {
        case GWLP_USERDATA:
            previous = r->userData;
            r->userData = value;
            break;
        case GWL_STYLE: {
            previous = static_cast<LONG_PTR>(r->style);
            // Showing and hiding go through ShowWindow; the bit stays as it is.
            const DWORD visible = r->style & WS_VISIBLE;
            r->style = (static_cast<DWORD>(value) & ~WS_VISIBLE) | visible;
            geometry = true;
            break;
        }
        case GWL_EXSTYLE:
            previous = static_cast<LONG_PTR>(r->exStyle);
            r->exStyle = static_cast<DWORD>(value);
            geometry = true;
            break;
        case GWLP_WNDPROC:
            previous = reinterpret_cast<LONG_PTR>(r->proc);
            if (value != 0)
                r->proc = reinterpret_cast<WNDPROC>(value);
            break;
        default:
            return 0;
        }
    }
    if (geometry)
        SyncSdlGeometry(window);
    return previous;
}

// ---- Activation, focus and capture -----------------------------------------

HWND GetActiveWindow()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.active;
}

HWND SetActiveWindow(HWND window)
{
    const HWND previous = GetActiveWindow();
    const HWND top = TopLevelOf(window);
    if (top == nullptr)
        return nullptr;
    if (Platform::IsVideoThread()) {
        State& s = S();
        SDL_Window* sdl = nullptr;
        {
            std::lock_guard lock(s.mutex);
            if (const WindowRecord* r = Find(s, top))
                sdl = (r->style & WS_VISIBLE) != 0 ? r->sdl : nullptr;
        }
        if (sdl != nullptr)
            SDL_RaiseWindow(sdl);
    }
    Activate(top);
    return previous;
}

HWND GetForegroundWindow()
{
    return GetActiveWindow();
}

BOOL SetForegroundWindow(HWND window)
{
    if (!IsWindow(window))
        return FALSE;
    SetActiveWindow(window);
    return TRUE;
}

HWND GetFocus()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.focus;
}

HWND SetFocus(HWND window)
{
    State& s = S();
    if (window != nullptr) {
        const HWND top = TopLevelOf(window);
        if (top == nullptr)
            return nullptr;
        if (GetActiveWindow() != top)
            Activate(top);
    }
    HWND previous = nullptr;
    {
        std::lock_guard lock(s.mutex);
        previous = s.focus;
        if (previous == window)
            return previous;
        s.focus = window;
    }
    if (previous != nullptr)
        SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window != nullptr)
        SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND SetCapture(HWND window)
{
    State& s = S();
    HWND previous = nullptr;
    {
        std::lock_guard lock(s.mutex);
        if (Find(s, window) == nullptr)
            return nullptr;
        previous = s.capture;
        s.capture = window;
    }
    if (Platform::IsVideoThread())
        SDL_CaptureMouse(SDL_TRUE); // not every video driver can; input still follows the capture
    if (previous != nullptr && previous != window)
        SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return previous;
}

BOOL ReleaseCapture()
{
    State& s = S();
    HWND previous = nullptr;
    {
        std::lock_guard lock(s.mutex);
        previous = s.capture;
        s.capture = nullptr;
    }
    if (previous == nullptr)
        return TRUE;
    if (Platform::IsVideoThread())
        SDL_CaptureMouse(SDL_FALSE);
    SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.capture;
}

HWND WindowFromPoint(POINT point)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    auto contains = [](const RECT& r, POINT p) {
        return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    };
    const bool atCursor = s.mouseSeen && point.x == s.cursor.x && point.y == s.cursor.y;
    if (atCursor) {
        // Where the mouse is now, only the window that has it can be under it.
        const WindowRecord* r = Find(s, s.mouseOver);
        if (r == nullptr || (r->style & WS_VISIBLE) == 0 || r->minimised || !contains(r->rect, point))
            return nullptr;
        return s.mouseOver;
    }
    // Elsewhere: the active window first, then the newest.
    if (const WindowRecord* r = Find(s, s.active))
        if ((r->style & WS_VISIBLE) != 0 && !r->minimised && contains(r->rect, point))
            return s.active;
    for (auto it = s.windows.rbegin(); it != s.windows.rend(); ++it) {
        const WindowRecord& r = *it->second;
        if (IsTopLevel(r) && (r.style & WS_VISIBLE) != 0 && !r.minimised && !r.destroying && contains(r.rect, point))
            return ToHandle(it->first);
    }
    return nullptr;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request)
{
    if (request == nullptr || (request->dwFlags & TME_LEAVE) == 0)
        return FALSE;
    State& s = S();
    std::lock_guard lock(s.mutex);
    WindowRecord* r = Find(s, request->hwndTrack);
    if (r == nullptr)
        return FALSE;
    if ((request->dwFlags & TME_CANCEL) != 0) {
        r->trackLeave = false;
        return TRUE;
    }
    if (s.mouseOver != request->hwndTrack && s.capture != request->hwndTrack) {
        r->trackLeave = false;
        PostLocked(s, r->thread, request->hwndTrack, WM_MOUSELEAVE, 0, 0, false);
    } else {
        r->trackLeave = true;
    }
    return TRUE;
}

BOOL GetLastInputInfo(LASTINPUTINFO* info)
{
    if (info == nullptr)
        return FALSE;
    State& s = S();
    std::lock_guard lock(s.mutex);
    info->dwTime = s.lastInput;
    return TRUE;
}

// ---- Painting --------------------------------------------------------------

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    WindowRecord* r = Find(s, window);
    if (r == nullptr || paint == nullptr)
        return nullptr;
    r->needsPaint = false;
    paint->hdc = reinterpret_cast<HDC>(window);
    paint->fErase = FALSE;
    paint->rcPaint = RECT{0, 0, ClientWidth(*r), ClientHeight(*r)};
    return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT*)
{
    return IsWindow(window);
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (window == nullptr) {
        for (auto& [id, r] : s.windows)
            r->needsPaint = true;
        return TRUE;
    }
    WindowRecord* r = Find(s, window);
    if (r == nullptr)
        return FALSE;
    r->needsPaint = true;
    Wake(r->thread);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT*)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    WindowRecord* r = Find(s, window);
    if (r == nullptr)
        return FALSE;
    r->needsPaint = false;
    return TRUE;
}

BOOL UpdateWindow(HWND window)
{
    bool paint = false;
    {
        State& s = S();
        std::lock_guard lock(s.mutex);
        WindowRecord* r = Find(s, window);
        if (r == nullptr)
            return FALSE;
        paint = r->needsPaint && (r->style & WS_VISIBLE) != 0;
        if (paint)
            r->needsPaint = false;
    }
    if (paint)
        SendMessageA(window, WM_PAINT, 0, 0);
    return TRUE;
}

// ---- Messages --------------------------------------------------------------

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlag)
{
    if (message == nullptr)
        return FALSE;
    const DWORD thread = GetCurrentThreadId();
    const bool remove = (removeFlag & PM_REMOVE) != 0;
    const bool video = Platform::IsVideoThread();
    for (;;) {
        DeliverWork(thread);
        if (video)
            Platform::Internal::ApplyPendingCursor();
        if (TakePosted(thread, window, filterMin, filterMax, remove, message))
            return TRUE;
        if (video) {
            SDL_Event event;
            if (SDL_PollEvent(&event) == 1) {
                Platform::Internal::TranslateEvent(event);
                continue;
            }
        }
        if (TakeQuit(thread, remove, message))
            return TRUE;
        if (TakePaint(thread, window, filterMin, filterMax, remove, message))
            return TRUE;
        if (TakeTimer(thread, window, filterMin, filterMax, remove, message))
            return TRUE;
        return FALSE;
    }
}

BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax)
{
    if (message == nullptr)
        return FALSE;
    const DWORD thread = GetCurrentThreadId();
    for (;;) {
        if (PeekMessageA(message, window, filterMin, filterMax, PM_REMOVE))
            return message->message == WM_QUIT ? FALSE : TRUE;
        // Sleep until something arrives, or at most until the next timer is due.
        int waitMs = 100;
        State& s = S();
        {
            std::lock_guard lock(s.mutex);
            const DWORD now = GetTickCount();
            for (const TimerRecord& t : s.timers)
                if (t.thread == thread)
                    waitMs = std::min(waitMs, std::max(1, static_cast<int>(static_cast<LONG>(t.due - now))));
        }
        if (Platform::IsVideoThread()) {
            SDL_WaitEventTimeout(nullptr, waitMs);
        } else {
            std::unique_lock lock(s.mutex);
            const ThreadQueue& queue = s.queues[thread];
            if (queue.posted.empty() && queue.work.empty() && !queue.quit)
                s.changed.wait_for(lock, std::chrono::milliseconds(waitMs));
        }
    }
}

LRESULT DispatchMessageA(const MSG* message)
{
    if (message == nullptr)
        return 0;
    if (message->message == WM_TIMER && message->lParam != 0) {
        // Only procedures of live timers run: a posted WM_TIMER cannot name code to call.
        TIMERPROC proc = nullptr;
        {
            State& s = S();
            std::lock_guard lock(s.mutex);
            for (const TimerRecord& t : s.timers)
                if (t.window == message->hwnd && t.id == message->wParam &&
                    reinterpret_cast<LPARAM>(t.proc) == message->lParam)
                    proc = t.proc;
        }
        if (proc != nullptr)
            proc(message->hwnd, WM_TIMER, message->wParam, message->time);
        return 0;
    }
    if (message->hwnd == nullptr)
        return 0;
    {
        State& s = S();
        std::lock_guard lock(s.mutex);
        const WindowRecord* r = Find(s, message->hwnd);
        if (r == nullptr || r->thread != GetCurrentThreadId())
            return 0;
    }
    return CallProc(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& s = S();
    if (window == HWND_BROADCAST) {
        std::function<void(UINT, WPARAM, LPARAM)> forwarder;
        std::vector<DWORD> threads;
        {
            std::lock_guard lock(s.mutex);
            for (auto& [id, r] : s.windows) {
                if (!IsTopLevel(*r) || r->destroying)
                    continue;
                PostLocked(s, r->thread, ToHandle(id), message, wParam, lParam, false);
                threads.push_back(r->thread);
            }
            if (message >= WM_REGISTERED_FIRST)
                forwarder = s.forwarder;
        }
        for (DWORD thread : threads)
            Wake(thread);
        if (forwarder)
            forwarder(message, wParam, lParam);
        return TRUE;
    }
    DWORD thread = 0;
    {
        std::lock_guard lock(s.mutex);
        if (window == nullptr) {
            thread = GetCurrentThreadId();
        } else {
            const WindowRecord* r = Find(s, window);
            if (r == nullptr)
                return FALSE;
            thread = r->thread;
        }
        PostLocked(s, thread, window, message, wParam, lParam, false);
    }
    Wake(thread);
    return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window == HWND_BROADCAST) {
        for (HWND w : Platform::Internal::TopLevelWindows())
            SendMessageA(w, message, wParam, lParam);
        return 0;
    }
    DWORD owner = 0;
    {
        State& s = S();
        std::lock_guard lock(s.mutex);
        const WindowRecord* r = Find(s, window);
        if (r == nullptr)
            return 0;
        owner = r->thread;
    }
    if (owner == GetCurrentThreadId())
        return CallProc(window, message, wParam, lParam);
    LRESULT result = 0;
    Platform::Internal::RunOnThread(owner, [&] { result = CallProc(window, message, wParam, lParam); }, kInfinite);
    return result;
}

LRESULT SendMessageTimeoutA(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT, UINT timeout,
                            ULONG_PTR* result)
{
    DWORD owner = 0;
    {
        State& s = S();
        std::lock_guard lock(s.mutex);
        const WindowRecord* r = Find(s, window);
        if (r == nullptr)
            return 0;
        owner = r->thread;
    }
    LRESULT value = 0;
    const bool done = Platform::Internal::RunOnThread(
        owner, [&] { value = CallProc(window, message, wParam, lParam); }, timeout);
    if (!done)
        return 0;
    if (result != nullptr)
        *result = static_cast<ULONG_PTR>(value);
    return 1;
}

void PostQuitMessage(int exitCode)
{
    State& s = S();
    const DWORD thread = GetCurrentThreadId();
    {
        std::lock_guard lock(s.mutex);
        ThreadQueue& queue = s.queues[thread];
        queue.quit = true;
        queue.quitCode = exitCode;
    }
    Wake(thread);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the window through its system menu command.
        if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & KF_ALTDOWN_BIT) != 0)
            SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessageA(window, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(window, SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(window, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(static_cast<std::uintptr_t>(lParam)) == HTCLIENT) {
            if (HCURSOR cursor = Platform::Internal::ClassCursor(window)) {
                SetCursor(cursor);
                return TRUE;
            }
        }
        return FALSE;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 0;
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION:
    case WM_NCACTIVATE:
        return TRUE;
    default:
        return 0;
    }
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (procedure == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    return procedure(window, message, wParam, lParam);
}

UINT RegisterWindowMessageA(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    State& s = S();
    std::lock_guard lock(s.mutex);
    const std::string key = LowerAscii(name);
    const auto it = s.registeredIds.find(key);
    if (it != s.registeredIds.end())
        return it->second;
    const std::size_t next = WM_REGISTERED_FIRST + s.registeredNames.size();
    if (next > 0xFFFF)
        return 0;
    const UINT id = static_cast<UINT>(next);
    s.registeredNames.push_back(name);
    s.registeredIds[key] = id;
    return id;
}

// ---- Timers ----------------------------------------------------------------

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    DWORD thread = GetCurrentThreadId();
    if (window != nullptr) {
        const WindowRecord* r = Find(s, window);
        if (r == nullptr)
            return 0;
        thread = r->thread;
    }
    const UINT period = std::clamp(milliseconds, USER_TIMER_MINIMUM, 0x7FFFFFFFu);
    const DWORD due = GetTickCount() + period;
    if (window != nullptr) {
        for (TimerRecord& t : s.timers) {
            if (t.window == window && t.id == id) {
                t.period = period;
                t.due = due;
                t.proc = procedure;
                return id != 0 ? id : 1;
            }
        }
    } else {
        id = s.nextThreadTimerId++;
    }
    TimerRecord timer;
    timer.window = window;
    timer.id = id;
    timer.period = period;
    timer.due = due;
    timer.proc = procedure;
    timer.thread = thread;
    s.timers.push_back(timer);
    return id != 0 ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const auto removed =
        std::erase_if(s.timers, [&](const TimerRecord& t) { return t.window == window && t.id == id; });
    return removed != 0 ? TRUE : FALSE;
}
