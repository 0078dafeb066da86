#pragma once

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"

#include <memory>
#include <string>
#include <vector>

namespace Kova::Test {

// A monospaced font for layout tests: every character advances `advance`
// pixels. Each draw is recorded, and each glyph other than a space is drawn
// as a solid bar (advance - 1 wide, the font's height tall) through the
// context, so that translation and clipping apply as to an image font.
class TestFont : public Font {
public:
    struct DrawCall {
        std::string text;
        int x = 0;
        int y = 0;
        Color color;
        Rect clipRect;
    };

    int advance = 6;
    std::vector<DrawCall> draws;
    std::vector<std::pair<char, char>> kernQueries;

    TestFont()
    {
        ascent = 8;
        ascentPadding = 1;
        height = 10;
        lineSpacingOffset = 2;
    }

    int StringWidth(const std::string& text) override { return advance * static_cast<int>(text.size()); }

    int CharWidthKern(char c, char previous) override
    {
        kernQueries.emplace_back(c, previous);
        return Font::CharWidthKern(c, previous);
    }

    void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                    const Rect& clipRect) override
    {
        draws.push_back({text, x, y, color, clipRect});
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] != ' ')
                g->FillRect(x + advance * static_cast<int>(i), y - ascent, advance - 1, height);
    }

    std::unique_ptr<Font> Duplicate() const override { return std::make_unique<TestFont>(*this); }

    // The drawn texts in order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const DrawCall& d : draws)
            texts.push_back(d.text);
        return texts;
    }
};

} // namespace Kova::Test
