#pragma once
// Internals shared by the window, event, cursor and single-instance stand-ins.
// Not for the layers above.

#include "platform/Window.h"

#include <SDL.h>

#include <functional>
#include <vector>

namespace Platform::Internal {

// Runs work on the given thread inside its next message pump (or at once when
// called on that thread) and waits for it. Answers false when the thread did
// not start it within timeoutMs (then it never runs); once started, the wait
// lasts until it ends. timeoutMs 0xFFFFFFFF waits for ever.
bool RunOnThread(DWORD threadId, std::function<void()> work, DWORD timeoutMs);

// Runs the work other threads handed to the calling thread (as its pump would).
void RunPendingWork();

// The thread that started the video system, else the thread of the first
// window; 0 when neither exists yet.
DWORD MainThreadId();

// Top-level windows of ours in creation order.
std::vector<HWND> TopLevelWindows();

// The window that should take what the whole program receives: the first
// visible top-level window, else the first top-level window; null if none.
HWND PreferredTopLevelWindow();

// The last mouse position seen, in screen coordinates (any thread).
POINT CursorScreenPosition();
void SetCursorScreenPosition(POINT point);

// The window's client origin in screen coordinates; false for a stale handle.
bool ClientOrigin(HWND window, POINT* origin);

// Before a window's SDL window goes: the pixels a primary surface left only
// in its window surface go back into the primary (platform/DirectDraw.cpp).
void ReturnPixelsHeldInWindow(SDL_Window* window);

// Translates one SDL event (the pump calls it on the main thread).
void TranslateEvent(const SDL_Event& event);

// Posts without waking anyone or forwarding broadcasts (the translation).
void PostInternal(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool toFront = false);

// The SDL event type that only wakes a waiting pump, and the reset of its
// pending flag once the pump has seen one.
Uint32 WakeEventType();
void ClearWakePending();

// The SDL window a window already has (never makes one).
SDL_Window* ExistingSdlWindow(HWND window);

// The window's class style and class cursor.
UINT ClassStyle(HWND window);
HCURSOR ClassCursor(HWND window);

// The class's background brush (null: the window paints itself).
HBRUSH ClassBackground(HWND window);
// A window's children in creation order, and a child's window rectangle in
// its parent's client coordinates.
std::vector<HWND> ChildWindows(HWND parent);
bool ChildRect(HWND child, RECT* rect);
// The deepest visible child under a client point of the window (the window
// itself when none); the point becomes that window's own.
HWND ChildFromPoint(HWND window, POINT* point);

// The "Button" and "Edit" classes, registered once (platform/Controls.cpp).
void RegisterStandardControls();
// The default painting of a top-level window with a class background: the
// background and its controls, shown in its SDL window. False when the
// window has neither.
bool PaintWithControls(HWND window);

// Window state the event translation keeps in step with SDL.
HWND WindowFromSdlId(Uint32 sdlId);
void OnSdlMoved(HWND window, int clientX, int clientY);
void OnSdlResized(HWND window, int clientWidth, int clientHeight);
void OnSdlMinimised(HWND window);
void OnSdlRestored(HWND window);
void OnSdlExposed(HWND window);
void OnSdlFocus(HWND window, bool gained);
void OnSdlMouseOver(HWND window, bool entered);
// A drop's begin, files and end; the end hands the file list to the window's handler.
void TranslateDrop(const SDL_DropEvent& drop);
void NoteInput();

// Applies cursor changes made on other threads (the cursor stand-in).
void ApplyPendingCursor();

} // namespace Platform::Internal
