#pragma once

#include "framework/graphics/Font.h"
#include "platform/Gdi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kova {

class DDImage;
class FontHost;

// A font the system renders: a GDI font of a face name and point size,
// measured through the application's main window. Text goes straight onto a
// DDImage's surface; any other destination gets a picture of the text made in
// software and drawn through the context. That picture is drawn from pictures
// of its characters, kept per colour, where every pixel belongs to one
// character (or to two neighbours, whose shared columns are kept as a pair);
// a line whose characters meet otherwise is rendered whole.
class SysFont : public Font {
public:
    // At the display's resolution. The first game also passes the style flags.
    SysFont(FontHost* app, const std::string& faceName, int pointSize, int charSet, bool bold = false,
            bool italic = false, bool underline = false);
    // On the process-wide application, ANSI_CHARSET, at 96 dots per inch.
    static std::unique_ptr<SysFont> SysFontStyled(const std::string& faceName, int pointSize, bool bold, bool italic,
                                                  bool underline);
    // A new GDI font of the same description; shadow and doubled stroke start off.
    SysFont(const SysFont& other);
    ~SysFont() override;

    int StringWidth(const std::string& text) override;
    // (x, y) is the start of the baseline. The clip rectangle applies on surfaces;
    // elsewhere the context clips.
    void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                    const Rect& clipRect) override;
    std::unique_ptr<Font> Duplicate() const override;

    // One pixel of the text's picture from the same pixel drawn on white and
    // on black (0x00RRGGBB): its colour and its coverage as alpha.
    static std::uint32_t CombineWhiteBlack(std::uint32_t onWhite, std::uint32_t onBlack);

    HFONT gdiFont = nullptr;
    FontHost* app = nullptr;
    bool shadow = false;        // a black copy one pixel right and down first
    bool doubledStroke = false; // every pass again one pixel to the right

private:
    struct StyledTag {};
    struct Rendering;
    struct GlyphPicture;
    struct PairPicture;
    struct GlyphSet;
    struct OpaqueRuns;
    struct Piece;
    SysFont(StyledTag, const std::string& faceName, int pointSize, bool bold, bool italic, bool underline);

    void CreateGdiFont(FontHost* application, bool bold, const std::string& faceName, int pointSize, int charSet,
                       bool italic, bool underline, bool useDeviceResolution);
    HWND MainWindow() const;
    // The shadow and text passes of GDI drawing at (x, y), the text's top left corner.
    void TextPasses(HDC dc, int x, int y, const char* text, int count, const Color& color) const;
    void DrawOnSurface(Graphics* g, DDImage* image, int x, int y, const std::string& text, const Color& color,
                       const Rect& clipRect);
    void DrawInSoftware(Graphics* g, int x, int y, const std::string& text, const Color& color);

    // The text's passes on white and on black with the pen `pen` columns in, as the line's picture is made.
    bool Render(const std::string& text, int pen, int width, const Color& color, Rendering& out) const;
    // The line from its characters' pictures; false (nothing drawn) when it cannot be.
    bool DrawFromGlyphs(Graphics* g, int x, int y, const std::string& text, const Color& color);
    GlyphSet& GlyphsFor(const Color& color);
    const GlyphPicture& Glyph(GlyphSet& set, unsigned char c);
    const PairPicture& Pair(GlyphSet& set, unsigned char first, unsigned char second);
    // The line's pieces blended a destination row at a time; false (nothing drawn) where the context's
    // draws of them would not be that blend onto an opaque image.
    bool BlendPieces(Graphics* g);

    bool mUnderlined = false;
    // A few colours' character pictures, the colour used last first.
    std::vector<std::unique_ptr<GlyphSet>> mGlyphSets;
    // Kept between lines: the pieces of the line being drawn and one row of their pixels.
    std::vector<Piece> mPieces;
    std::vector<std::uint32_t> mRow;
};

} // namespace Kova
