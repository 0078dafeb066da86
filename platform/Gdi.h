#pragma once
// GDI text: the stand-ins of the font, device-context and DIB calls the
// framework's system font uses, on FreeType and fontconfig.
//
// A face name and a character height resolve through fontconfig to the
// best-matching installed face (Liberation and DejaVu stand in for the faces
// Windows would have). Metrics follow GDI: ascent and descent come from the
// face's Windows ascent and descent scaled to the em size, the height is their
// sum, and a text's width is the sum of its characters' advances (no kerning).
// Characters are Windows-1252 bytes; glyphs are antialiased and rendered once
// per font size, then kept.
//
// Device contexts draw into 32-bit DIB sections, or into a DirectDraw
// surface through GetSurfaceDC (32-bit and 16-bit 5-6-5 or 5-5-5 layouts).
// Window contexts only measure. Every call may be made from any thread; one
// context is used by one thread at a time.

#include "platform/DirectDraw.h"
#include "platform/Window.h"

#include <cstdint>

using HGDIOBJ = void*;
struct HFONT__;
using HFONT = HFONT__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
using COLORREF = DWORD;

constexpr COLORREF RGB(int red, int green, int blue)
{
    return static_cast<COLORREF>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

constexpr int LF_FACESIZE = 32;

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FF_DONTCARE = 0;

struct LOGFONTA {
    LONG lfHeight = 0; // < 0: character height (em size); > 0: cell height; 0: a default size
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};
};

struct TEXTMETRICA {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 0;
    LONG tmDigitizedAspectY = 0;
    BYTE tmFirstChar = 0;
    BYTE tmLastChar = 0;
    BYTE tmDefaultChar = 0;
    BYTE tmBreakChar = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;

struct BITMAPINFOHEADER {
    DWORD biSize = 0;
    LONG biWidth = 0;
    LONG biHeight = 0; // negative: rows top-down
    WORD biPlanes = 0;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// System colours (GetSysColor, GetSysColorBrush).
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// GetDeviceCaps indices.
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// DrawTextEx formats.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;

// Region kinds answered by the clipping calls.
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
constexpr int GDI_ERROR = -1;

// a * b / c rounded half away from zero; -1 when c is 0 or the result does not fit.
int MulDiv(int a, int b, int c);

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, const char* faceName);
HFONT CreateFontIndirectA(const LOGFONTA* description);
// For a font and a size of at least sizeof(LOGFONTA): copies the description it was made from.
int GetObjectA(HGDIOBJ object, int size, void* out);
// Stock objects are never deleted; an object still selected into a context is not deleted.
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
HBRUSH CreateSolidBrush(COLORREF color);
// The classic scheme's colours; the brushes are shared and never deleted.
COLORREF GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);

// A context over the window for measuring (null: the screen).
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// 32-bit uncompressed only.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// Fonts and bitmaps; answers the object it replaced.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

int GetDeviceCaps(HDC dc, int index);
int SetBkMode(HDC dc, int mode);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF SetTextColor(HDC dc, COLORREF color);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
// Saves the clip, colours, background mode and font; RestoreDC(dc, -1) takes
// back the last saved. SaveDC answers the depth (0 on failure).
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
constexpr DWORD SRCCOPY = 0x00CC0020;
// Copies pixels between contexts (SRCCOPY only), inside the destination's clip.
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD operation);

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// The family name of the face the selected font resolved to.
int GetTextFaceA(HDC dc, int count, char* name);
// The top left corner of the text's cell is (x, y).
BOOL TextOutA(HDC dc, int x, int y, const char* text, int count);
// Lines break at CR, LF and CR LF unless DT_SINGLELINE; a count of -1 measures
// to the terminating zero. With DT_CALCRECT the rectangle is only sized.
// Answers the height of the text.
int DrawTextExA(HDC dc, char* text, int count, RECT* rect, UINT format, void* params);

namespace Platform {

// The surface's device context: the surface stays locked until the context is
// released. Fails while the surface is locked elsewhere or has a layout GDI
// cannot draw on.
HRESULT GetSurfaceDC(IDirectDrawSurface7* surface, HDC* dc);
HRESULT ReleaseSurfaceDC(IDirectDrawSurface7* surface, HDC dc);

} // namespace Platform
