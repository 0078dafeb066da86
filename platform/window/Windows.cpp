// Window classes and windows: creating, destroying, showing and hiding, their
// text and styles, painting, and the default window procedure.

#include "platform/window/WindowState.h"

#include "platform/Cursor.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstring>

using namespace Platform::WindowImpl;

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
    record.background = windowClass->hbrBackground;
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
    Platform::Internal::RegisterStandardControls();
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
        if ((style & WS_CHILD) != 0)
            record->controlId = static_cast<int>(reinterpret_cast<std::intptr_t>(menu));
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
        KillWindowTimersLocked(s, window);
    }
    if (sdl != nullptr && Platform::IsVideoThread()) {
        Platform::Internal::ReturnPixelsHeldInWindow(sdl);
        SDL_DestroyWindow(sdl);
    }
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    return Find(s, window) != nullptr ? TRUE : FALSE;
}

HWND GetParent(HWND window)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, window);
    return r != nullptr && !IsTopLevel(*r) ? r->parent : nullptr;
}

HWND FindWindowA(const char* className, const char* windowName)
{
    if (className == nullptr)
        return nullptr;
    State& s = S();
    std::lock_guard lock(s.mutex);
    const std::string key = LowerAscii(className);
    for (const auto& [id, r] : s.windows) {
        if (IsTopLevel(*r) && !r->destroying && r->classKey == key && (windowName == nullptr || r->title == windowName))
            return ToHandle(id);
    }
    return nullptr;
}

HWND GetDlgItem(HWND parent, int id)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    for (const auto& [key, r] : s.windows) {
        if (r->parent == parent && !IsTopLevel(*r) && r->controlId == id)
            return ToHandle(key);
    }
    return nullptr;
}

int GetDlgCtrlID(HWND window)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, window);
    return r != nullptr && !IsTopLevel(*r) ? r->controlId : 0;
}

int GetClassNameA(HWND window, char* buffer, int bufferSize)
{
    if (buffer == nullptr || bufferSize <= 0)
        return 0;
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, window);
    const auto cls = r != nullptr ? s.classes.find(r->classKey) : s.classes.end();
    const std::string name = cls != s.classes.end() ? cls->second.name : std::string();
    const std::size_t n = std::min(name.size(), static_cast<std::size_t>(bufferSize - 1));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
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
    bool child = false;
    const std::string title = text != nullptr ? text : "";
    {
        std::lock_guard lock(s.mutex);
        WindowRecord* r = Find(s, window);
        if (r == nullptr)
            return FALSE;
        r->title = title;
        sdl = r->sdl;
        child = !IsTopLevel(*r);
    }
    if (sdl != nullptr && Platform::IsVideoThread())
        SDL_SetWindowTitle(sdl, Platform::NarrowToUtf8(title).c_str());
    // A control shows its text.
    if (child)
        InvalidateRect(window, nullptr, TRUE);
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

int GetWindowTextLengthA(HWND window)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, window);
    return r != nullptr ? static_cast<int>(r->title.size()) : 0;
}

// ---- Styles and user data --------------------------------------------------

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

// ---- Painting --------------------------------------------------------------

namespace Platform::Internal {

void OnSdlExposed(HWND window)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (WindowRecord* r = Find(s, window))
        r->needsPaint = true;
}

} // namespace Platform::Internal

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
    // Controls are drawn by their top-level window.
    while (r != nullptr && !IsTopLevel(*r))
        r = Find(s, r->parent);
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

// ---- The default window procedure -----------------------------------------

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
        if (Platform::Internal::PaintWithControls(window))
            return 0;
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
