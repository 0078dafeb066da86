#pragma once
// The standard controls: the "Button" and "Edit" window classes, the stand-ins
// of the system's own, for windows built in code without any toolkit (the
// crash reporter's). They exist once the first window is created.
//
// Controls are child windows drawn by their top-level window: a top-level
// window whose class has a background brush and that leaves WM_PAINT to
// DefWindowProc gets its background and its controls drawn into its SDL
// window. The mouse goes to the control under it, the keys to the one with
// the focus. A control's text is its window text (SetWindowTextA,
// GetWindowTextA).
//
// "Button": a push button (BS_DEFPUSHBUTTON draws the default frame); a click
// (mouse released over it, Space or Enter while it has the focus, BM_CLICK)
// sends WM_COMMAND (MAKEWPARAM(id, BN_CLICKED), button) to its parent.
//
// "Edit": a text field; ES_MULTILINE breaks lines at CR LF and wraps at words,
// and Enter types CR LF. ES_READONLY refuses changes. WS_VSCROLL adds a
// scroll bar; the wheel and the Page keys scroll. Typing stops at the limit
// (EM_LIMITTEXT, 30000 characters at first).

#include "platform/Window.h"

constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;

constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr UINT BM_CLICK = 0x00F5;
constexpr WORD BN_CLICKED = 0;

constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr UINT EM_LIMITTEXT = 0x00C5;
