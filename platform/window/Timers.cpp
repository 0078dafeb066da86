// Window and thread timers on GetTickCount's clock. Due times compare by the
// signed difference, so they keep working when the tick count wraps.

#include "platform/window/WindowState.h"

#include "platform/Time.h"

#include <algorithm>

namespace Platform::WindowImpl {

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

int TimerWaitMs(DWORD thread, int limitMs)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const DWORD now = GetTickCount();
    int waitMs = limitMs;
    for (const TimerRecord& t : s.timers)
        if (t.thread == thread)
            waitMs = std::min(waitMs, std::max(1, static_cast<int>(static_cast<LONG>(t.due - now))));
    return waitMs;
}

TIMERPROC LiveTimerProc(HWND window, UINT_PTR id, LPARAM proc)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    TIMERPROC live = nullptr;
    for (const TimerRecord& t : s.timers)
        if (t.window == window && t.id == id && reinterpret_cast<LPARAM>(t.proc) == proc)
            live = t.proc;
    return live;
}

void KillWindowTimersLocked(State& s, HWND window)
{
    std::erase_if(s.timers, [window](const TimerRecord& t) { return t.window == window; });
}

} // namespace Platform::WindowImpl

using namespace Platform::WindowImpl;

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
