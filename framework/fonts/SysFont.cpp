#include "framework/fonts/SysFont.h"

#include "framework/core/Conversions.h"
#include "framework/fonts/FontHost.h"
#include "framework/graphics/BlitKernels.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace Kova {

namespace {

// Colours whose character pictures a font keeps at once.
constexpr std::size_t MaxGlyphSets = 8;

// Positions a context turns into pixels exactly when it adds a whole translation.
constexpr float ExactPositionLimit = 1 << 22;

} // namespace

// A text drawn as the line's picture is drawn: its pixels on white and on black.
struct SysFont::Rendering {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> white;
    std::vector<std::uint32_t> black;

    // Changed on either background: only such pixels can meet another character's.
    bool Touched(int x, int y) const
    {
        const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
        return (white[i] & 0xFFFFFF) != 0xFFFFFF || (black[i] & 0xFFFFFF) != 0;
    }

    // Columns [first, last] combined into a picture, cut to the rows they touch; null when they touch none.
    std::unique_ptr<MemoryImage> Picture(int first, int last, int& top) const
    {
        int bottom = -1;
        top = height;
        for (int y = 0; y < height; ++y)
            for (int x = first; x <= last; ++x)
                if (Touched(x, y)) {
                    top = std::min(top, y);
                    bottom = y;
                    break;
                }
        if (bottom < top)
            return nullptr;
        const int w = last - first + 1, h = bottom - top + 1;
        auto picture = std::make_unique<MemoryImage>(nullptr);
        picture->CreateBlank(w, h);
        std::uint32_t* pixels = picture->GetBits();
        if (pixels == nullptr)
            return nullptr;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t from = static_cast<std::size_t>(top + y) * static_cast<std::size_t>(width) +
                                         static_cast<std::size_t>(first + x);
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                    CombineWhiteBlack(white[from], black[from]);
            }
        picture->RecordBitsChange();
        return picture;
    }
};

// The fully covered pixels of a picture, by row: the blend of a row leaves
// them to be copied, as a blit copies them.
struct SysFont::OpaqueRuns {
    struct Run {
        int x;
        int count;
    };
    std::vector<int> rowStart; // runs of row y: [rowStart[y], rowStart[y + 1])
    std::vector<Run> runs;

    explicit OpaqueRuns(const MemoryImage* picture = nullptr)
    {
        if (picture == nullptr || picture->bits == nullptr)
            return;
        const int w = picture->GetWidth(), h = picture->GetHeight();
        const std::uint32_t* pixels = picture->bits.get();
        rowStart.reserve(static_cast<std::size_t>(h) + 1);
        for (int y = 0; y < h; ++y) {
            rowStart.push_back(static_cast<int>(runs.size()));
            const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
            for (int x = 0; x < w;) {
                if (row[x] >> 24 != 0xFF) {
                    ++x;
                    continue;
                }
                const int first = x;
                while (x < w && row[x] >> 24 == 0xFF)
                    ++x;
                runs.push_back({first, x - first});
            }
        }
        rowStart.push_back(static_cast<int>(runs.size()));
    }
};

// One character in one colour, placed from its pen.
struct SysFont::GlyphPicture {
    bool made = false;
    bool usable = false; // false: a line with this character is rendered whole
    int advance = 0;
    int left = 0; // the picture's first column
    int top = 0;  // its first row, from the top of the cell
    std::unique_ptr<MemoryImage> picture; // null when the character touches no pixel
    OpaqueRuns opaque;

    int Right() const { return left + picture->GetWidth() - 1; }
};

// The columns that two neighbouring characters share, as the line holds them
// (both characters' passes in the line's order); placed from the first one's pen.
struct SysFont::PairPicture {
    int left = 0;
    int top = 0;
    std::unique_ptr<MemoryImage> picture; // null when those columns stay untouched
    OpaqueRuns opaque;
};

// Columns of one picture in the line: the rectangle of it drawn at (x, y)
// as a context draws it, or once the line is blended, where it lands.
struct SysFont::Piece {
    MemoryImage* picture;
    const OpaqueRuns* opaque;
    int x;
    int y;
    int sourceX;
    int sourceY;
    int width;
    int height;
};

struct SysFont::GlyphSet {
    std::uint32_t rgb = 0;
    bool shadow = false;
    bool doubledStroke = false;
    std::array<GlyphPicture, 256> glyphs;
    std::map<std::uint16_t, PairPicture> pairs;
};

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
    if (GetObjectA(other.gdiFont, static_cast<int>(sizeof(LOGFONTA)), &description) == sizeof(LOGFONTA)) {
        gdiFont = CreateFontIndirectA(&description);
        mUnderlined = description.lfUnderline != 0;
    }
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
    mUnderlined = underline;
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
    if (DrawFromGlyphs(g, x, y, text, color))
        return;
    const int w = StringWidth(text);
    Rendering line;
    if (w <= 0 || height <= 0 || !Render(text, 0, w, color, line))
        return;
    MemoryImage picture;
    picture.CreateBlank(w, height);
    if (std::uint32_t* pixels = picture.GetBits()) {
        const std::size_t count = picture.GetPixelCount();
        for (std::size_t i = 0; i < count; ++i)
            pixels[i] = CombineWhiteBlack(line.white[i], line.black[i]);
        picture.RecordBitsChange();
        g->DrawImage(&picture, x, y - ascent);
    }
}

bool SysFont::Render(const std::string& text, int pen, int width, const Color& color, Rendering& out) const
{
    const int h = height;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previousFont = SelectObject(dc, gdiFont);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* whiteBits = nullptr;
    void* blackBits = nullptr;
    const HBITMAP onWhite = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &whiteBits, nullptr, 0);
    const HBITMAP onBlack = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &blackBits, nullptr, 0);

    const bool rendered = onWhite && onBlack && previousFont;
    if (rendered) {
        const RECT all{0, 0, width, h};
        for (const auto& [bitmap, brush] : {std::pair{onWhite, WHITE_BRUSH}, std::pair{onBlack, BLACK_BRUSH}}) {
            const HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
            ::FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(brush)));
            SetBkMode(dc, TRANSPARENT);
            TextPasses(dc, pen, 0, text.data(), static_cast<int>(text.size()), color);
            SelectObject(dc, previousBitmap);
        }
        const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(h);
        out.width = width;
        out.height = h;
        out.white.assign(static_cast<const std::uint32_t*>(whiteBits), static_cast<const std::uint32_t*>(whiteBits) + count);
        out.black.assign(static_cast<const std::uint32_t*>(blackBits), static_cast<const std::uint32_t*>(blackBits) + count);
    }

    if (onWhite)
        DeleteObject(onWhite);
    if (onBlack)
        DeleteObject(onBlack);
    if (previousFont)
        SelectObject(dc, previousFont);
    DeleteDC(dc);
    return rendered;
}

// ---- The line from its characters' pictures ---------------------------------------------

SysFont::GlyphSet& SysFont::GlyphsFor(const Color& color)
{
    const std::uint32_t rgb = static_cast<std::uint32_t>(RGB(color.red, color.green, color.blue));
    for (std::size_t i = 0; i < mGlyphSets.size(); ++i) {
        const GlyphSet& set = *mGlyphSets[i];
        if (set.rgb == rgb && set.shadow == shadow && set.doubledStroke == doubledStroke) {
            std::rotate(mGlyphSets.begin(), mGlyphSets.begin() + static_cast<std::ptrdiff_t>(i),
                        mGlyphSets.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return *mGlyphSets.front();
        }
    }
    if (mGlyphSets.size() == MaxGlyphSets)
        mGlyphSets.pop_back();
    auto set = std::make_unique<GlyphSet>();
    set->rgb = rgb;
    set->shadow = shadow;
    set->doubledStroke = doubledStroke;
    mGlyphSets.insert(mGlyphSets.begin(), std::move(set));
    return *mGlyphSets.front();
}

const SysFont::GlyphPicture& SysFont::Glyph(GlyphSet& set, unsigned char c)
{
    GlyphPicture& glyph = set.glyphs[c];
    if (glyph.made)
        return glyph;
    glyph.made = true;
    // The passes draw as the set's flags say: the set is the one of the flags in force.
    assert(set.shadow == shadow && set.doubledStroke == doubledStroke);
    const std::string one(1, static_cast<char>(c));
    const int advance = StringWidth(one);
    // No advance (a line break, or an advance that would be negative): only the line knows the pen.
    if (advance <= 0 || height <= 0)
        return glyph;
    // Room for the bearings and the extra passes; a character that still
    // reaches an edge is not cut here but left to the whole line.
    const int pad = 2 * height + 4;
    Rendering alone;
    const Color color(GetRValue(set.rgb), GetGValue(set.rgb), GetBValue(set.rgb));
    if (!Render(one, pad, advance + 2 * pad, color, alone))
        return glyph;
    int first = INT_MAX, last = INT_MIN;
    for (int y = 0; y < alone.height; ++y)
        for (int x = 0; x < alone.width; ++x)
            if (alone.Touched(x, y)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    glyph.advance = advance;
    if (first > last) {
        glyph.usable = true;
        return glyph;
    }
    if (first == 0 || last == alone.width - 1)
        return glyph;
    glyph.picture = alone.Picture(first, last, glyph.top);
    glyph.opaque = OpaqueRuns(glyph.picture.get());
    glyph.left = first - pad;
    glyph.usable = glyph.picture != nullptr;
    return glyph;
}

namespace {

std::uint16_t PairKey(unsigned char first, unsigned char second)
{
    return static_cast<std::uint16_t>(first << 8 | second);
}

} // namespace

const SysFont::PairPicture& SysFont::Pair(GlyphSet& set, unsigned char first, unsigned char second)
{
    const std::uint16_t key = PairKey(first, second);
    if (const auto it = set.pairs.find(key); it != set.pairs.end())
        return it->second;
    PairPicture& pair = set.pairs[key];
    const GlyphPicture& a = Glyph(set, first);
    const GlyphPicture& b = Glyph(set, second);
    // Called for two characters with pictures whose columns meet: the shared
    // columns run from the second one's first to the first one's last.
    const int from = a.advance + b.left, to = a.Right();
    const int pad = 2 * height + 4;
    Rendering both;
    const Color color(GetRValue(set.rgb), GetGValue(set.rgb), GetBValue(set.rgb));
    if (from <= to && Render(std::string{static_cast<char>(first), static_cast<char>(second)}, pad,
                             a.advance + b.advance + 2 * pad, color, both)) {
        pair.picture = both.Picture(pad + from, pad + to, pair.top);
        pair.opaque = OpaqueRuns(pair.picture.get());
        pair.left = from;
    }
    return pair;
}

bool SysFont::DrawFromGlyphs(Graphics* g, int x, int y, const std::string& text, const Color& color)
{
    // An underline runs under the whole line: the line draws it.
    if (mUnderlined || height <= 0)
        return false;
    GlyphSet& set = GlyphsFor(color);

    // Every column must belong to one character's picture, or to the shared
    // columns of two neighbours: the line's picture is then exactly those
    // pictures side by side.
    long long pen = 0;
    long long lastRight = LLONG_MIN, earlierRight = LLONG_MIN;
    std::size_t lastWithPicture = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const GlyphPicture& glyph = Glyph(set, c);
        if (!glyph.usable)
            return false;
        if (glyph.picture) {
            const long long left = pen + glyph.left, right = pen + glyph.Right();
            if (left <= earlierRight)
                return false;
            if (left <= lastRight) {
                // Only neighbours share columns, and only at the first one's end.
                if (lastWithPicture + 1 != i || right < lastRight)
                    return false;
                Pair(set, static_cast<unsigned char>(text[i - 1]), c);
            }
            earlierRight = lastRight;
            lastRight = right;
            lastWithPicture = i;
        }
        pen += glyph.advance;
    }
    const long long w = pen;
    if (w <= 0)
        return true;
    // The line leaves out the extra passes of a character whose pen they would put past its end.
    const int extraColumns = (shadow ? 1 : 0) + (doubledStroke ? 1 : 0);
    if (set.glyphs[static_cast<unsigned char>(text.back())].advance <= extraColumns || w > INT_MAX)
        return false;

    const int cellTop = y - ascent;
    // Columns [from, to] of a picture whose first column lands on `origin`, cut to the line.
    mPieces.clear();
    const auto draw = [&](MemoryImage* picture, const OpaqueRuns& opaque, long long origin, int top, long long from,
                          long long to) {
        from = std::max<long long>(from, 0);
        to = std::min<long long>(to, w - 1);
        if (from <= to)
            mPieces.push_back({picture, &opaque, x + static_cast<int>(from), cellTop + top,
                               static_cast<int>(from - origin), 0, static_cast<int>(to - from + 1),
                               picture->GetHeight()});
    };
    pen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const GlyphPicture& glyph = set.glyphs[c];
        if (glyph.picture) {
            const long long left = pen + glyph.left;
            long long from = left, to = pen + glyph.Right();
            if (i > 0) {
                const GlyphPicture& before = set.glyphs[static_cast<unsigned char>(text[i - 1])];
                const long long beforePen = pen - before.advance;
                if (before.picture && left <= beforePen + before.Right()) {
                    from = beforePen + before.Right() + 1;
                    // Made by the first pass.
                    const PairPicture& pair =
                        set.pairs.find(PairKey(static_cast<unsigned char>(text[i - 1]), c))->second;
                    if (pair.picture)
                        draw(pair.picture.get(), pair.opaque, beforePen + pair.left, pair.top, beforePen + pair.left,
                             beforePen + pair.left + pair.picture->GetWidth() - 1);
                }
            }
            if (i + 1 < text.size()) {
                const GlyphPicture& after = set.glyphs[static_cast<unsigned char>(text[i + 1])];
                const long long afterLeft = pen + glyph.advance + after.left;
                if (after.picture && afterLeft <= to)
                    to = afterLeft - 1;
            }
            draw(glyph.picture.get(), glyph.opaque, left, glyph.top, from, to);
        }
        pen += glyph.advance;
    }
    if (!BlendPieces(g))
        for (const Piece& piece : mPieces)
            g->DrawImageSrc(piece.picture, piece.x, piece.y,
                            Rect(piece.sourceX, piece.sourceY, piece.width, piece.height));
    return true;
}

bool SysFont::BlendPieces(Graphics* g)
{
    // A blit of a picture onto an opaque image copies its covered pixels and
    // blends the others: the same for the line's pictures side by side, a
    // row at a time, where a blit of each would do nothing more.
    auto* dest = dynamic_cast<MemoryImage*>(g->destImage);
    const auto exact = [](float value) { return std::trunc(value) == value && std::abs(value) <= ExactPositionLimit; };
    if (dest == nullptr || g->drawMode != DrawMode::Normal || (g->colorizeImages && !g->color.IsWhite()) ||
        !exact(g->translateX) || !exact(g->translateY) || mPieces.empty())
        return false;
    const int translateX = static_cast<int>(g->translateX), translateY = static_cast<int>(g->translateY);
    const Rect area = g->clipRect.Intersection(Rect(0, 0, dest->GetWidth(), dest->GetHeight()));

    // Each piece cut to the area, in destination pixels; they must not overlap.
    const auto cut = [&](const Piece& piece) {
        const int x = piece.x + translateX, y = piece.y + translateY;
        const int x0 = std::max(x, area.x), x1 = std::min(x + piece.width, area.x + area.width);
        const int y0 = std::max(y, area.y), y1 = std::min(y + piece.height, area.y + area.height);
        return Piece{piece.picture, piece.opaque, x0, y0, piece.sourceX + x0 - x, piece.sourceY + y0 - y,
                     x1 - x0, y1 - y0};
    };
    int right = INT_MIN;
    for (const Piece& piece : mPieces) {
        if (std::abs(piece.x) > ExactPositionLimit || std::abs(piece.y) > ExactPositionLimit ||
            piece.picture->bits == nullptr)
            return false;
        const Piece inside = cut(piece);
        if (inside.width <= 0 || inside.height <= 0)
            continue;
        if (inside.x < right)
            return false;
        right = inside.x + inside.width;
    }
    if (right == INT_MIN)
        return true;
    std::uint32_t* bits = dest->GetBits();
    if (bits == nullptr || dest->hasAlpha || dest->hasTrans)
        return false;
    int left = INT_MAX, top = INT_MAX, bottom = INT_MIN;
    std::size_t kept = 0;
    for (const Piece& piece : mPieces) {
        const Piece inside = cut(piece);
        if (inside.width <= 0 || inside.height <= 0)
            continue;
        mPieces[kept++] = inside;
        left = std::min(left, inside.x);
        top = std::min(top, inside.y);
        bottom = std::max(bottom, inside.y + inside.height);
    }
    mPieces.resize(kept);

    const BlitKernels::RunKernel blend = BlitKernels::Best().blendOntoOpaque;
    const int span = right - left;
    mRow.resize(static_cast<std::size_t>(span));
    for (int y = top; y < bottom; ++y) {
        // Pixels of no picture stay 0, which leaves an opaque pixel as it is.
        std::fill(mRow.begin(), mRow.end(), 0u);
        bool any = false;
        for (const Piece& piece : mPieces)
            if (y >= piece.y && y < piece.y + piece.height) {
                const std::size_t row = static_cast<std::size_t>(piece.sourceY + y - piece.y);
                std::memcpy(mRow.data() + (piece.x - left),
                            piece.picture->bits.get() + row * static_cast<std::size_t>(piece.picture->GetWidth()) +
                                static_cast<std::size_t>(piece.sourceX),
                            static_cast<std::size_t>(piece.width) * sizeof(std::uint32_t));
                any = true;
            }
        if (!any)
            continue;
        std::uint32_t* d = bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(dest->GetWidth());
        blend(d + left, mRow.data(), span);
        for (const Piece& piece : mPieces) {
            if (y < piece.y || y >= piece.y + piece.height)
                continue;
            const auto row = static_cast<std::size_t>(piece.sourceY + y - piece.y);
            // Picture column k lands on row column k + shift and on destination column k + piece.x - piece.sourceX.
            const int shift = piece.x - left - piece.sourceX;
            std::uint32_t* out = d + left;
            for (int r = piece.opaque->rowStart[row]; r < piece.opaque->rowStart[row + 1]; ++r) {
                const OpaqueRuns::Run& run = piece.opaque->runs[static_cast<std::size_t>(r)];
                const int from = std::max(run.x, piece.sourceX);
                const int to = std::min(run.x + run.count, piece.sourceX + piece.width);
                for (int k = from; k < to; ++k)
                    out[k + shift] = mRow[static_cast<std::size_t>(k + shift)];
            }
        }
    }
    for (const Piece& piece : mPieces)
        piece.picture->drawn = true;
    dest->RecordBitsChange();
    return true;
}

} // namespace Kova
