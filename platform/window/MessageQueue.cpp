// The per-thread message queues: posting, sending (also across threads, by
// handing work to the owner thread's pump), the pump itself, and registered
// messages.

#include "platform/window/WindowState.h"

#include "platform/Time.h"

#include <chrono>

namespace Platform::WindowImpl {

namespace {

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

} // namespace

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

bool OwnerThread(HWND window, DWORD* thread)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, window);
    if (r == nullptr)
        return false;
    *thread = r->thread;
    return true;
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

} // namespace Platform::WindowImpl

using namespace Platform::WindowImpl;

// ---- Work handed between threads -------------------------------------------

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

void PostInternal(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool toFront)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, window);
    if (r == nullptr)
        return;
    PostLocked(s, r->thread, window, message, wParam, lParam, toFront);
}

} // namespace Platform::Internal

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
        const int waitMs = TimerWaitMs(thread, 100);
        if (Platform::IsVideoThread()) {
            SDL_WaitEventTimeout(nullptr, waitMs);
        } else {
            State& s = S();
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
        if (TIMERPROC proc = LiveTimerProc(message->hwnd, message->wParam, message->lParam))
            proc(message->hwnd, WM_TIMER, message->wParam, message->time);
        return 0;
    }
    if (message->hwnd == nullptr)
        return 0;
    DWORD owner = 0;
    if (!OwnerThread(message->hwnd, &owner) || owner != GetCurrentThreadId())
        return 0;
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
    if (!OwnerThread(window, &owner))
        return 0;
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
    if (!OwnerThread(window, &owner))
        return 0;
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

// ---- Registered messages ---------------------------------------------------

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

namespace Platform {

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
