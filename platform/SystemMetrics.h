#pragma once
// Screen metrics and the system parameters the program reads, taken from SDL's
// primary display. The frame sizes are the ones AdjustWindowRect uses.

#include "platform/WinTypes.h"

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXFIXEDFRAME = 7;
constexpr int SM_CYFIXEDFRAME = 8;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CXSIZEFRAME = 32;
constexpr int SM_CYSIZEFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_CMONITORS = 80;
constexpr int SM_TABLETPC = 86;

// SM_CXSCREEN/SM_CYSCREEN: the primary display's size; SM_CXFULLSCREEN: the
// width of its work area; SM_CYFULLSCREEN: the work area's height less a
// caption. 0 for unknown indices or when no display can be found.
int GetSystemMetrics(int index);

constexpr UINT SPI_GETSCREENSAVETIMEOUT = 0x000E;
constexpr UINT SPI_GETSCREENSAVEACTIVE = 0x0010;
constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr UINT SPI_SETSCREENSAVERRUNNING = 0x0061;
constexpr UINT SPI_GETSCREENSAVERRUNNING = 0x0072;

// SPI_GETWORKAREA: the primary display's usable area (a RECT).
// SPI_GETSCREENSAVEACTIVE: whether SDL lets the screensaver run (a BOOL).
// SPI_GETSCREENSAVETIMEOUT: seconds (an int; the X server's usual 600).
// SPI_GETSCREENSAVERRUNNING: FALSE (a BOOL); the matching SET is accepted.
BOOL SystemParametersInfoA(UINT action, UINT uiParam, void* pvParam, UINT winIni);

// The longest gap between the two presses of a double click, in ms.
UINT GetDoubleClickTime();

namespace Platform {

// Tests replace the display geometry (screen size and work area); passing
// nothing restores SDL's.
struct ScreenGeometry {
    int width = 0;
    int height = 0;
    RECT workArea;
};
void SetScreenGeometryForTesting(const ScreenGeometry* geometry);

} // namespace Platform
