// Activation, keyboard focus, mouse capture and what the mouse is over.

#include "platform/window/WindowState.h"

#include "platform/Time.h"

namespace Platform::WindowImpl {

void Activate(HWND newActive, bool clicked)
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

} // namespace Platform::WindowImpl

using namespace Platform::WindowImpl;

// ---- What the event translation reports -------------------------------------

namespace Platform::Internal {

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

// ---- Activation and focus ---------------------------------------------------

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

// ---- Capture and the mouse -------------------------------------------------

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
