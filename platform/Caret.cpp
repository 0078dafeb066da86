#include "platform/Caret.h"

BOOL CreateCaret(HWND, HBITMAP, int, int)
{
    return TRUE;
}

BOOL DestroyCaret()
{
    return TRUE;
}

BOOL ShowCaret(HWND)
{
    return TRUE;
}

BOOL HideCaret(HWND)
{
    return TRUE;
}

BOOL SetCaretPos(int, int)
{
    return TRUE;
}
