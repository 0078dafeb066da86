#pragma once
// Mouse cursors and the cursor position: the stand-ins of the Win32 cursor
// calls. The system cursors are SDL's; cursors made by the program keep their
// pixels and become SDL colour cursors. SDL is touched only on the main
// thread: calls from other threads take effect at the main thread's next pump.

#include "platform/Window.h"

#include <cstdint>
#include <vector>

// Resource ids of the system cursors (LoadCursorA with no instance).
inline const char* const IDC_ARROW = reinterpret_cast<const char*>(32512);
inline const char* const IDC_IBEAM = reinterpret_cast<const char*>(32513);
inline const char* const IDC_WAIT = reinterpret_cast<const char*>(32514);
inline const char* const IDC_CROSS = reinterpret_cast<const char*>(32515);
inline const char* const IDC_UPARROW = reinterpret_cast<const char*>(32516);
inline const char* const IDC_SIZENWSE = reinterpret_cast<const char*>(32642);
inline const char* const IDC_SIZENESW = reinterpret_cast<const char*>(32643);
inline const char* const IDC_SIZEWE = reinterpret_cast<const char*>(32644);
inline const char* const IDC_SIZENS = reinterpret_cast<const char*>(32645);
inline const char* const IDC_SIZEALL = reinterpret_cast<const char*>(32646);
inline const char* const IDC_NO = reinterpret_cast<const char*>(32648);
inline const char* const IDC_HAND = reinterpret_cast<const char*>(32649);
inline const char* const IDC_APPSTARTING = reinterpret_cast<const char*>(32650);

// A system cursor for a null instance and an IDC_ id (the same handle each
// time); null otherwise (programs carry no cursor resources here).
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);
// Programs carry no icon resources here: always null.
HICON LoadIconA(HINSTANCE instance, const char* name);

// A monochrome cursor from AND and XOR masks (rows padded to 16 bits, most
// significant bit first): AND 1/XOR 0 transparent, 0/0 black, 0/1 white,
// 1/1 (inverted screen) black. Width and height 1 to 256.
HCURSOR CreateCursor(HINSTANCE instance, int hotX, int hotY, int width, int height, const void* andPlane,
                     const void* xorPlane);
// System cursors are shared and stay. A destroyed cursor that is still
// current shows as the default arrow.
BOOL DestroyCursor(HCURSOR cursor);

// Null hides the cursor over our windows. Answers the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The display count: the cursor shows while it is 0 or more.
int ShowCursor(BOOL show);

// The last mouse position seen by the program's windows, in screen
// coordinates; any thread may ask.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
// Keeps the mouse inside a screen rectangle over one of our windows; null frees it.
BOOL ClipCursor(const RECT* rect);

namespace Platform {

// A colour cursor from 32-bit 0xAARRGGBB pixels (rows top to bottom, straight
// alpha) with its hot spot. Width and height 1 to 256; null otherwise.
HCURSOR CreateCursorFromPixels(const std::uint32_t* pixels, int width, int height, int hotX, int hotY);

// What a cursor looks like, for tests: false for an unknown handle. A system
// cursor reports its IDC_ resource id and no pixels.
struct CursorInfo {
    bool system = false;
    int resourceId = 0;
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<std::uint32_t> pixels;
};
bool GetCursorInfoForTesting(HCURSOR cursor, CursorInfo* info);

// Whether the cursor is shown over our windows now (a current cursor and a
// display count of 0 or more).
bool IsCursorShown();

} // namespace Platform
