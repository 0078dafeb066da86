#pragma once
// Windows, window classes, the message queue and window timers: the stand-ins
// of the Win32 calls of the same names, built on SDL. This is the interface;
// platform/window/ holds what is behind it.
//
// Every window belongs to the thread that created it and every SDL call runs
// on the thread that first opened the video system (the main thread);
// PostMessage and SendMessage may be called from any thread. SDL events are
// turned into the Windows messages a window procedure expects when that thread
// pumps its queue (PeekMessage/GetMessage): same ids, same wParam/lParam
// packing, Windows virtual-key codes, WM_CHAR in Windows-1252.
//
// Tests drive the translation by pushing SDL events (SDL_PushEvent works
// under the offscreen driver) and reading what the window procedure gets.
//
// Screen geometry: a window's rectangle includes a notional frame given by
// AdjustWindowRect; its SDL window shows the client area at the client
// origin, and the window manager adds its own decorations around it.

#include "platform/Library.h"
#include "platform/Messages.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <functional>
#include <string>

struct SDL_Window;

using HINSTANCE = HMODULE;
struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HMENU__;
using HMENU = HMENU__*;
struct HDC__;
using HDC = HDC__*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// ---- Window classes --------------------------------------------------------

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;

struct WNDCLASSA {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
};

// Class names compare without regard to case. Registering a name twice fails.
ATOM RegisterClassA(const WNDCLASSA* windowClass);
BOOL UnregisterClassA(const char* className, HINSTANCE instance);

// ---- Windows ---------------------------------------------------------------

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_CAPTION = WS_BORDER | WS_DLGFRAME;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// Sent with WM_CREATE (lParam points to it).
struct CREATESTRUCTA {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

// Creates a window: WM_CREATE (a result of -1 cancels the creation), then
// WM_SIZE and WM_MOVE. A top-level window with a size gets its SDL window at
// once (hidden unless WS_VISIBLE); others get one when first shown.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Sends WM_DESTROY and WM_NCDESTROY, then forgets the window, its timers and
// its SDL window. Its handle is never handed out again.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// A child's parent; null for a top-level window or a stale handle.
HWND GetParent(HWND window);
// The first top-level window of ours with this class (and title, unless null);
// any thread may ask.
HWND FindWindowA(const char* className, const char* windowName);
// A child window by the id it was created with (its menu argument), and that id.
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND window);
int GetClassNameA(HWND window, char* buffer, int bufferSize);

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// Answers whether the window was visible before. Showing a top-level window
// (other than the no-activate commands) makes it the active window.
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
BOOL IsWindowEnabled(HWND window);
// Sends WM_ENABLE when the state changes; answers whether it was disabled.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL SetWindowTextA(HWND window, const char* text);
int GetWindowTextA(HWND window, char* buffer, int bufferSize);
int GetWindowTextLengthA(HWND window);

// Moving or resizing sends WM_MOVE / WM_SIZE at once, as Windows does.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);

inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
inline HWND const HWND_BROADCAST = reinterpret_cast<HWND>(0xFFFF);

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);

// The window rectangle in screen coordinates (frame included).
BOOL GetWindowRect(HWND window, RECT* rect);
// (0, 0, client width, client height).
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);

// Grows a client rectangle to the window rectangle the style gives: a caption
// of SM_CYCAPTION, a fixed frame of SM_CXFIXEDFRAME (caption or WS_DLGFRAME),
// a sizing frame of SM_CXSIZEFRAME (WS_THICKFRAME), 1 for a bare WS_BORDER and
// 2 more for WS_EX_CLIENTEDGE.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);

struct WINDOWPLACEMENT {
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    // The restored window rectangle, in screen coordinates.
    RECT rcNormalPosition;
};

// showCmd is SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED or SW_SHOWNORMAL (also for a
// hidden window).
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);

constexpr int GWLP_WNDPROC = -4;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
constexpr int GWL_USERDATA = GWLP_USERDATA;

LONG_PTR GetWindowLongPtrA(HWND window, int index);
// Answers the previous value. Setting GWL_STYLE updates the SDL window's border.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);

// ---- Activation, focus and capture -----------------------------------------
// The active window is the top-level window of ours that has the keyboard;
// activation changes send WM_ACTIVATEAPP (to every top-level window of ours
// when the application as a whole gains or loses it), WM_NCACTIVATE,
// WM_ACTIVATE and WM_SETFOCUS / WM_KILLFOCUS.

HWND GetActiveWindow();
HWND SetActiveWindow(HWND window);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND window);
HWND GetFocus();
HWND SetFocus(HWND window);

// While a window has the capture, mouse messages go to it wherever the mouse is.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// The top-level window of ours under a screen point; none when the mouse is
// known to be over another program's window there.
HWND WindowFromPoint(POINT point);

constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_CANCEL = 0x80000000;

struct TRACKMOUSEEVENT {
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = 0;
};

// Asks for one WM_MOUSELEAVE when the mouse leaves the window.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* request);

struct LASTINPUTINFO {
    UINT cbSize = sizeof(LASTINPUTINFO);
    DWORD dwTime = 0;
};

// The GetTickCount() of the last keyboard or mouse event of the program's windows.
BOOL GetLastInputInfo(LASTINPUTINFO* info);

// ---- Painting --------------------------------------------------------------

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
};

// A window whose area is invalid (exposed, or InvalidateRect) gets one
// WM_PAINT once its queue holds nothing else; BeginPaint validates it.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL UpdateWindow(HWND window);

// ---- Messages --------------------------------------------------------------

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// Takes the next message of the calling thread's queue (sent messages from
// other threads are delivered first, inside the call). Filters: a window (null
// for any) and an inclusive message range (0, 0 for all). On the main thread
// the SDL events are translated one at a time, when the queue holds nothing
// else, so messages keep the events' order. WM_PAINT and then WM_TIMER come
// only when nothing else is waiting.
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlag);
// Waits for a message; answers 0 for WM_QUIT, else non-zero.
BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax);
// Posts WM_CHAR for the control characters of Ctrl+letter (1-26), Ctrl+[ (27),
// Ctrl+\ (28) and Ctrl+] (29), and for Enter (13, or 10 with Ctrl), Backspace
// (8, or 127 with Ctrl), Tab (9) and Escape (27). Printable characters come
// from the text input of the windowing system.
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
// HWND_BROADCAST posts to every top-level window, and a registered message
// also to the running instance this one hands over to (SingleInstance.h).
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the window procedure at once on its own thread; from another thread it
// waits until the owner thread takes the message in its next pump.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Process-wide ids from 0xC000; names compare without regard to case. 0 when
// the name is empty or the ids are used up.
UINT RegisterWindowMessageA(const char* name);

// ---- Timers ----------------------------------------------------------------

constexpr UINT USER_TIMER_MINIMUM = 10;

// A WM_TIMER (lParam = the procedure, if any) once per period on GetTickCount's
// clock, produced when the queue is otherwise empty; never more than one is
// pending per timer. A window timer with the same id is replaced. Without a
// window the answer is a new id.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);

constexpr UINT SMTO_NORMAL = 0x0000;
constexpr UINT SMTO_ABORTIFHUNG = 0x0002;

// SendMessage that gives up when the owner thread has not taken the message
// within the time (ms); answers 0 then, else non-zero with the result stored.
LRESULT SendMessageTimeoutA(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                            ULONG_PTR* result);

// ---- Names without the A suffix -------------------------------------------

inline ATOM RegisterClass(const WNDCLASSA* windowClass) { return RegisterClassA(windowClass); }
inline HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                           int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    return CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance,
                           param);
}
inline BOOL PeekMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlag)
{
    return PeekMessageA(message, window, filterMin, filterMax, removeFlag);
}
inline BOOL GetMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax)
{
    return GetMessageA(message, window, filterMin, filterMax);
}
inline LRESULT DispatchMessage(const MSG* message) { return DispatchMessageA(message); }
inline BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostMessageA(window, message, wParam, lParam);
}
inline LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageA(window, message, wParam, lParam);
}
inline LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}
inline UINT RegisterWindowMessage(const char* name) { return RegisterWindowMessageA(name); }
inline LONG_PTR GetWindowLongPtr(HWND window, int index) { return GetWindowLongPtrA(window, index); }
inline LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value)
{
    return SetWindowLongPtrA(window, index, value);
}

namespace Platform {

// The SDL window behind a window handle, made on demand (hidden until the
// window is shown); null for a stale handle, a child window or when the
// video system cannot start. Main thread only.
SDL_Window* GetSDLWindow(HWND window);

// The window handle of an SDL window of ours; null if none.
HWND WindowFromSDLWindow(SDL_Window* sdlWindow);

// Starts SDL's video and event systems on the calling thread, which becomes
// the main thread; answers whether they run. The window calls do it
// themselves; later calls only answer.
bool EnsureVideo();
// True on the thread that started the video system.
bool IsVideoThread();

// The name a registered message id was registered under; empty if none.
std::string RegisteredMessageName(UINT id);

// Receives every registered message posted to HWND_BROADCAST (the single-
// instance hand-over forwards it to the running instance). Empty to remove.
void SetBroadcastForwarder(std::function<void(UINT, WPARAM, LPARAM)> forwarder);

} // namespace Platform
