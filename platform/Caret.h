#pragma once
// The system caret. Edit fields keep one only on tablet computers, which this
// platform never reports (GetSystemMetrics(SM_TABLETPC) is 0), so these take
// every call, answer success and show nothing.

#include "platform/Gdi.h"
#include "platform/Messages.h"
#include "platform/WinTypes.h"

BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND window);
BOOL HideCaret(HWND window);
// In the owner window's client coordinates.
BOOL SetCaretPos(int x, int y);
