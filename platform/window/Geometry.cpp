// Where windows are and how big: moving, sizing, minimising and restoring,
// the frame that AdjustWindowRect adds, and the coordinate conversions.

#include "platform/window/WindowState.h"

#include "platform/SystemMetrics.h"

#include <algorithm>

namespace Platform::WindowImpl {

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
    if (!fromSdl && sdl != nullptr && IsVideoThread())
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
    if (!fromSdl && sdl != nullptr && IsVideoThread())
        SDL_RestoreWindow(sdl);
    SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
}

} // namespace Platform::WindowImpl

using namespace Platform::WindowImpl;

// ---- What the window manager did -------------------------------------------

namespace Platform::Internal {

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

} // namespace Platform::Internal

// ---- Moving and sizing -----------------------------------------------------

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

// ---- Rectangles ------------------------------------------------------------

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
