#include "framework/fonts/SysFont.h"

#include "framework/core/Conversions.h"
#include "framework/fonts/FontHost.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

#include <algorithm>

namespace Kova {

SysFont::SysFont(FontHost* application, const std::string& faceName, int pointSize, int charSet, bool bold,
                 bool italic, bool underline)
{
    CreateGdiFont(application, bold, faceName, pointSize, charSet, italic, underline, true);
}

SysFont::SysFont(StyledTag, const std::string& faceName, int pointSize, bool bold, bool italic, bool underline)
{
    CreateGdiFont(GetFontHost(), bold, faceName, pointSize, ANSI_CHARSET, italic, underline, false);
}

std::unique_ptr<SysFont> SysFont::SysFontStyled(const std::string& faceName, int pointSize, bool bold, bool italic,
                                                bool underline)
{
    return std::unique_ptr<SysFont>(new SysFont(StyledTag{}, faceName, pointSize, bold, italic, underline));
}

SysFont::SysFont(const SysFont& other) : Font(), app(other.app)
{
    LOGFONTA description;
    if (GetObjectA(other.gdiFont, static_cast<int>(sizeof(LOGFONTA)), &description) == sizeof(LOGFONTA))
        gdiFont = CreateFontIndirectA(&description);
    height = other.height;
    ascent = other.ascent;
}

SysFont::~SysFont()
{
    if (gdiFont)
        DeleteObject(gdiFont);
}

std::unique_ptr<Font> SysFont::Duplicate() const
{
    return std::make_unique<SysFont>(*this);
}

HWND SysFont::MainWindow() const
{
    return app ? app->GetMainWindow() : nullptr;
}

void SysFont::CreateGdiFont(FontHost* application, bool bold, const std::string& faceName, int pointSize,
                            int charSet, bool italic, bool underline, bool useDeviceResolution)
{
    app = application;
    const HWND window = MainWindow();
    const HDC dc = GetDC(window);
    const int dotsPerInch = useDeviceResolution ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    const int pixels = MulDiv(pointSize, dotsPerInch, 72);
    gdiFont = CreateFontA(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, underline, FALSE,
                          static_cast<DWORD>(charSet), OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0,
                          faceName.c_str());
    TEXTMETRICA metrics;
    const HGDIOBJ previous = SelectObject(dc, gdiFont);
    if (previous && GetTextMetricsA(dc, &metrics)) {
        ascent = metrics.tmAscent;
        height = metrics.tmHeight;
    }
    if (previous)
        SelectObject(dc, previous);
    ReleaseDC(window, dc);
    ascentPadding = 0;
    lineSpacingOffset = 0;
    shadow = false;
    doubledStroke = false;
}

int SysFont::StringWidth(const std::string& text)
{
    const HWND window = MainWindow();
    const HDC dc = GetDC(window);
    const HGDIOBJ previous = SelectObject(dc, gdiFont);
    RECT rect{};
    if (previous) {
        std::string copy = text;
        DrawTextExA(dc, copy.data(), static_cast<int>(copy.size()), &rect, DT_CALCRECT | DT_NOPREFIX, nullptr);
        SelectObject(dc, previous);
    }
    ReleaseDC(window, dc);
    return rect.right;
}

std::uint32_t SysFont::CombineWhiteBlack(std::uint32_t onWhite, std::uint32_t onBlack)
{
    const std::uint32_t w = onWhite & 0xFFFFFF, b = onBlack & 0xFFFFFF;
    if (w == b)
        return w | 0xFF000000u;
    if (w == 0xFFFFFF && b == 0)
        return 0;
    std::uint32_t out = 0;
    int alpha = 255;
    for (const int shift : {16, 8, 0}) {
        const int wc = static_cast<int>((w >> shift) & 0xFF), bc = static_cast<int>((b >> shift) & 0xFF);
        const int divisor = bc - wc + 255;
        // A channel fully lit on white and dark on black has no coverage to divide by.
        const int value = divisor > 0 ? std::min(255, bc * 255 / divisor) : 0;
        out |= static_cast<std::uint32_t>(value) << shift;
        alpha = std::min(alpha, divisor);
    }
    return out | static_cast<std::uint32_t>(ClampToByte(alpha)) << 24;
}

void SysFont::TextPasses(HDC dc, int x, int y, const char* text, int count, const Color& color) const
{
    if (shadow) {
        SetTextColor(dc, RGB(0, 0, 0));
        TextOutA(dc, x + 1, y + 1, text, count);
        if (doubledStroke)
            TextOutA(dc, x + 2, y + 1, text, count);
    }
    SetTextColor(dc, RGB(color.red, color.green, color.blue));
    TextOutA(dc, x, y, text, count);
    if (doubledStroke)
        TextOutA(dc, x + 1, y, text, count);
}

void SysFont::DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                         const Rect& clipRect)
{
    if (g == nullptr)
        return;
    if (auto* surfaceImage = dynamic_cast<DDImage*>(g->destImage))
        DrawOnSurface(g, surfaceImage, x, y, text, color, clipRect);
    else
        DrawInSoftware(g, x, y, text, color);
}

void SysFont::DrawOnSurface(Graphics* g, DDImage* image, int x, int y, const std::string& text, const Color& color,
                            const Rect& clipRect)
{
    IDirectDrawSurface* surface = image->GetSurface();
    if (surface == nullptr)
        return;
    // GDI cannot draw on a locked surface: the lock is given back for the text.
    const bool wasLocked = image->lockCount > 0;
    if (wasLocked)
        surface->Unlock(nullptr);
    if (app)
        app->EndScreenScene(image);

    HDC dc = nullptr;
    if (SUCCEEDED(Platform::GetSurfaceDC(surface, &dc))) {
        const HGDIOBJ previous = SelectObject(dc, gdiFont);
        SetBkMode(dc, TRANSPARENT);
        IntersectClipRect(dc, clipRect.x, clipRect.y, clipRect.x + clipRect.width, clipRect.y + clipRect.height);
        const int left = TruncSaturate<int>(static_cast<double>(x) + g->translateX);
        const int top = TruncSaturate<int>(static_cast<double>(y) - ascent + 1 + g->translateY);
        TextPasses(dc, left, top, text.data(), static_cast<int>(text.size()), color);
        if (previous)
            SelectObject(dc, previous);
        Platform::ReleaseSurfaceDC(surface, dc);
        // The surface alone holds the picture now.
        image->FreeMemoryCopies();
    }

    if (wasLocked) {
        image->lockDesc = DDSURFACEDESC{};
        image->lockDesc.dwSize = sizeof(DDSURFACEDESC);
        surface->Lock(nullptr, &image->lockDesc, DDLOCK_WAIT, nullptr);
    }
}

void SysFont::DrawInSoftware(Graphics* g, int x, int y, const std::string& text, const Color& color)
{
    if (g->destImage == Graphics::GetEmptyImage())
        return;
    const int w = StringWidth(text);
    const int h = height;
    if (w <= 0 || h <= 0)
        return;

    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previousFont = SelectObject(dc, gdiFont);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* whiteBits = nullptr;
    void* blackBits = nullptr;
    const HBITMAP onWhite = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &whiteBits, nullptr, 0);
    const HBITMAP onBlack = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &blackBits, nullptr, 0);

    if (onWhite && onBlack && previousFont) {
        const RECT all{0, 0, w, h};
        for (const auto& [bitmap, brush] : {std::pair{onWhite, WHITE_BRUSH}, std::pair{onBlack, BLACK_BRUSH}}) {
            const HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
            ::FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(brush)));
            SetBkMode(dc, TRANSPARENT);
            TextPasses(dc, 0, 0, text.data(), static_cast<int>(text.size()), color);
            SelectObject(dc, previousBitmap);
        }

        MemoryImage picture;
        picture.CreateBlank(w, h);
        if (std::uint32_t* pixels = picture.GetBits()) {
            const auto* white = static_cast<const std::uint32_t*>(whiteBits);
            const auto* black = static_cast<const std::uint32_t*>(blackBits);
            const std::size_t count = picture.GetPixelCount();
            for (std::size_t i = 0; i < count; ++i)
                pixels[i] = CombineWhiteBlack(white[i], black[i]);
            picture.RecordBitsChange();
            g->DrawImage(&picture, x, y - ascent);
        }
    }

    if (onWhite)
        DeleteObject(onWhite);
    if (onBlack)
        DeleteObject(onBlack);
    if (previousFont)
        SelectObject(dc, previousFont);
    DeleteDC(dc);
}

} // namespace Kova
