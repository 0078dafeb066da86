#pragma once

#include "framework/core/Color.h"
#include "framework/core/Rect.h"

#include <memory>
#include <string>

namespace Kova {

class Graphics;

// The abstract font through which all text is measured and drawn. Strings are
// narrow Windows-1252 byte strings; characters are single bytes. A Graphics
// keeps a pointer to its current font and never owns it.
class Font {
public:
    int ascent = 0;             // pixels from the top of a line to its baseline
    int ascentPadding = 0;      // empty space above the glyphs, left out at the top of a laid-out block
    int height = 0;             // one line of text
    int lineSpacingOffset = 0;  // added between two lines; may be negative

    Font() = default;
    Font(const Font&) = default;
    Font& operator=(const Font&) = delete;
    virtual ~Font();

    virtual int GetAscent() const;
    virtual int GetAscentPadding() const;
    virtual int GetDescent() const;
    virtual int GetHeight() const;
    virtual int GetLineSpacingOffset() const;
    virtual int GetLineSpacing() const;

    virtual int StringWidth(const std::string& text);
    virtual int CharWidth(char c);
    // The advance of `c` after `previous` (0 at the start of a line).
    virtual int CharWidthKern(char c, char previous);

    // Draws `text` with its baseline starting at (x, y) in the context's
    // coordinates; the base draws nothing.
    virtual void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                            const Rect& clipRect);

    virtual std::unique_ptr<Font> Duplicate() const = 0;
};

} // namespace Kova
