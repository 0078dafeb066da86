#include "framework/graphics/Graphics.h"

#include "framework/graphics/MemoryImage.h"

#include "tests/framework/graphics/GraphicsTestSupport.h"
#include "tests/framework/graphics/TestFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kova;
using namespace Kova::Test;

namespace {

using Texts = std::vector<std::string>;

// A context over a blank software image with the test font (6 pixels a
// character; ascent 8, padding 1, height 10, line spacing 12).
struct TextFixture : ::testing::Test {
    MemoryImage canvas{nullptr};
    TestFont font;
    Graphics g{PrepareCanvas()};

    TextFixture() { g.SetFont(&font); }

    MemoryImage* PrepareCanvas()
    {
        canvas.CreateBlank(200, 100);
        return &canvas;
    }
};

using ColoredStringTest = TextFixture;
using WrappedTextTest = TextFixture;

TEST_F(ColoredStringTest, CodesSwitchColourAndReturnToTheStartingOne)
{
    const Color start(10, 20, 30, 200);
    g.SetColor(start);
    EXPECT_EQ(g.DrawColoredStringAt("x^00FF00^y^oldclr^z", 5, 9), 18);
    ASSERT_EQ(font.Texts(), (Texts{"x", "y", "z"}));
    EXPECT_EQ(font.draws[0].x, 5);
    EXPECT_EQ(font.draws[0].color, start);
    EXPECT_EQ(font.draws[1].x, 11);
    EXPECT_EQ(font.draws[1].color, Color(0, 255, 0, 200));
    EXPECT_EQ(font.draws[2].x, 17);
    EXPECT_EQ(font.draws[2].color, start);
    EXPECT_EQ(g.GetColor(), start);

    // The last code's colour stays after the call.
    g.DrawColoredStringAt("^0000ff^b", 0, 0);
    EXPECT_EQ(g.GetColor(), Color(0, 0, 255, 200));
}

TEST_F(ColoredStringTest, CodeSpellings)
{
    struct Case {
        std::string text;
        Texts drawn;
        Color last;  // colour of the last run
        int width;
    };
    const Color start(50, 60, 70, 255);
    const Case cases[] = {
        {"a^^b", {"a^b"}, start, 18},
        {"ab^00FF", {"ab"}, start, 12},                     // a code cut short ends the text
        {"^00FF00#y", {"", "y"}, Color(0, 255, 0, 255), 6},  // any eighth character
        {"^GG0000^x", {"", "x"}, Color(0, 0, 0, 255), 6},   // non-digits count as 0
        {"^oxxxxx^x", {"", "x"}, Color(0, 0, 0, 255), 6},   // a misspelt "oldclr" is black
        {"^12aBcD^x", {"", "x"}, Color(0x12, 0xAB, 0xCD, 255), 6},
        {"end^", {"end"}, start, 18},                       // likewise a lone "^" at the end
    };
    for (const Case& c : cases) {
        font.draws.clear();
        g.SetColor(start);
        const int width = g.DrawColoredStringAt(c.text, 0, 0);
        EXPECT_EQ(font.Texts(), c.drawn) << c.text;
        EXPECT_EQ(font.draws.back().color, c.last) << c.text;
        EXPECT_EQ(width, c.width) << c.text;
    }

    // Without colour codes the text is drawn as it is.
    font.draws.clear();
    g.writeColoredString = false;
    EXPECT_EQ(g.DrawColoredStringAt("^00FF00^x", 0, 0), 54);
    EXPECT_EQ(font.Texts(), (Texts{"^00FF00^x"}));
}

TEST_F(ColoredStringTest, MeasuringDrawsNothingAndKeepsTheColour)
{
    g.SetColor(Color(1, 2, 3, 255));
    const std::string text = "ab^FF0000^cd^oldclr^e";
    const int measured = g.DrawColoredString(text, 0, 0, -1, -1, false, 0, -1, -1);
    EXPECT_TRUE(font.draws.empty());
    EXPECT_EQ(g.GetColor(), Color(1, 2, 3, 255));
    EXPECT_EQ(measured, g.DrawColoredString(text, 0, 0, -1, -1, true, 0, -1, -1));
    EXPECT_EQ(measured, 30);

    // A window of the text: from start for length characters, cut at the end.
    font.draws.clear();
    EXPECT_EQ(g.DrawColoredString("abcdef", 0, 0, -1, -1, true, 2, 3, -1), 18);
    EXPECT_EQ(g.DrawColoredString("abcdef", 0, 0, -1, -1, true, 4, 10, -1), 12);
    EXPECT_EQ(font.Texts(), (Texts{"cde", "ef"}));
}

TEST_F(ColoredStringTest, JustificationMovesTheText)
{
    font.advance = 5;
    const std::string fifty = "0123456789";  // 50 pixels
    g.DrawColoredString(fifty, 10, 0, 101, Graphics::JustifyCentre, true, 0, -1, -1);
    g.DrawColoredString(fifty, 10, 0, 101, Graphics::JustifyRight, true, 0, -1, -1);
    g.DrawColoredString(fifty, 10, 0, 101, Graphics::JustifyLeft, true, 0, -1, -1);
    g.DrawColoredString(fifty, 10, 0, 101, 7, true, 0, -1, -1);  // any other value is left
    ASSERT_EQ(font.draws.size(), 4u);
    EXPECT_EQ(font.draws[0].x, 35);
    EXPECT_EQ(font.draws[1].x, 61);
    EXPECT_EQ(font.draws[2].x, 10);
    EXPECT_EQ(font.draws[3].x, 10);
}

TEST_F(ColoredStringTest, WrappedLineStopsAtTheLimit)
{
    EXPECT_EQ(g.DrawWrappedLine("abcdef", 0, 0, 100, -1, -1, 2, 4, 4), 12);
    EXPECT_EQ(g.DrawWrappedLine("abcdef", 0, 0, 100, -1, -1, 4, 2, 4), -1);
    EXPECT_EQ(g.DrawWrappedLine("abcdef", 0, 0, 100, -1, -1, 0, 3, 10), 18);
    EXPECT_EQ(font.Texts(), (Texts{"cd", "abc"}));
}

TEST_F(WrappedTextTest, BreaksAtSpacesAndSkipsThem)
{
    // "aaa b" (30) is wider than 28; "aaa " (24) is not.
    const int used = g.DrawWrappedText("aaa bbb", Rect(4, 10, 28, 0));
    EXPECT_EQ(font.Texts(), (Texts{"aaa", "bbb"}));
    EXPECT_EQ(font.draws[0].x, 4);
    EXPECT_EQ(font.draws[0].y, 10 + 7);
    EXPECT_EQ(font.draws[1].y, 10 + 7 + 12);
    EXPECT_EQ(used, 2 + 7 + 24 - 12);

    // The previous character starts again at 0 on every line.
    int starts = 0;
    for (const auto& [c, previous] : font.kernQueries)
        starts += previous == 0;
    EXPECT_EQ(starts, 2);

    // The break is the last space that fitted; the spaces after it start no line.
    font.draws.clear();
    g.DrawWrappedText("aaa   bbb", Rect(0, 0, 24, 0));
    EXPECT_EQ(font.Texts(), (Texts{"aaa ", "bbb"}));
}

TEST_F(WrappedTextTest, NewlinesAndOverlongWords)
{
    const int three = g.DrawWrappedText("one\n\ntwo", Rect(0, 0, 100, 0));
    EXPECT_EQ(font.Texts(), (Texts{"one", "", "two"}));
    EXPECT_EQ(three, 2 + 7 + 3 * 12 - 12);

    font.draws.clear();
    const int one = g.DrawWrappedText("one", Rect(0, 0, 100, 0));
    const int oneAndNewline = g.DrawWrappedText("one\n", Rect(0, 0, 100, 0));
    EXPECT_EQ(oneAndNewline, one + 12);

    // Five characters fit in 30 pixels; the sixth goes to the next line.
    font.draws.clear();
    g.DrawWrappedText("abcdefgh", Rect(0, 0, 30, 0));
    EXPECT_EQ(font.Texts(), (Texts{"abcde", "fgh"}));

    // A line narrower than one character still takes one character a line.
    font.draws.clear();
    g.DrawWrappedText("abc", Rect(0, 0, 2, 0));
    EXPECT_EQ(font.Texts(), (Texts{"a", "b", "c"}));

    // An empty text: descent + ascent - padding - line spacing.
    EXPECT_EQ(g.DrawWrappedText("", Rect(0, 0, 100, 0)), 2 + 8 - 1 - 12);
}

TEST_F(WrappedTextTest, TheLimitKeepsTheWholeLayout)
{
    const int whole = g.DrawWrappedText("hello world", Rect(0, 0, 36, 0));
    EXPECT_EQ(font.Texts(), (Texts{"hello", "world"}));
    font.draws.clear();
    const int limited = g.DrawWrappedText("hello world", Rect(0, 0, 36, 0), -1, -1, 8);
    EXPECT_EQ(font.Texts(), (Texts{"hello", "wo"}));
    EXPECT_EQ(font.draws[1].y, font.draws[0].y + 12);
    EXPECT_EQ(limited, whole);

    // A limit inside a word cut across lines ends the walk.
    font.draws.clear();
    g.DrawWrappedText("abcdefghijklm", Rect(0, 0, 30, 0), -1, -1, 3);
    EXPECT_EQ(font.Texts(), (Texts{"abc"}));
}

TEST_F(WrappedTextTest, CodesTakeNoRoomAndTheColourIsRestored)
{
    g.SetColor(Color::White);
    // The codes are skipped by the layout: "red green" fits in 54 pixels.
    g.DrawWrappedText("^FF0000^red ^00FF00^green^oldclr^", Rect(0, 0, 54, 0));
    ASSERT_EQ(font.Texts(), (Texts{"", "red ", "green", ""}));
    EXPECT_EQ(font.draws[1].color, Color(255, 0, 0, 255));
    EXPECT_EQ(font.draws[2].color, Color(0, 255, 0, 255));
    EXPECT_EQ(font.draws[3].color, Color::White);  // opaque white is not taken as "the current colour"
    EXPECT_EQ(g.GetColor(), Color::White);

    // "^^" is one character wide.
    font.draws.clear();
    g.DrawWrappedText("a^^b", Rect(0, 0, 18, 0));
    EXPECT_EQ(font.Texts(), (Texts{"a^b"}));
}

TEST_F(WrappedTextTest, LinesOutsideTheClipBandAreSkippedButTheLastIsDrawn)
{
    g.ClipRect(0, 0, 200, 20);
    // Two characters a line; tops at 7, 19, 31, 43, 55: the band ends at 20 + 12.
    const int used = g.DrawWrappedText("aa bb cc dd ee", Rect(0, 0, 12, 0));
    EXPECT_EQ(font.Texts(), (Texts{"aa", "bb", "cc", "ee"}));
    EXPECT_EQ(used, 2 + 7 + 5 * 12 - 12);
}

TEST_F(WrappedTextTest, JustifiedLines)
{
    g.DrawWrappedText("ab cdef", Rect(10, 0, 30, 0), -1, Graphics::JustifyCentre);
    ASSERT_EQ(font.draws.size(), 2u);
    EXPECT_EQ(font.draws[0].x, 10 + (30 - 12) / 2);
    EXPECT_EQ(font.draws[1].x, 10 + (30 - 24) / 2);
    font.draws.clear();
    g.DrawWrappedText("ab", Rect(10, 0, 30, 0), 20, Graphics::JustifyRight);
    EXPECT_EQ(font.draws[0].x, 10 + 30 - 12);
}

TEST_F(WrappedTextTest, MeasuringUsesTheFontWithoutDrawing)
{
    const std::string text = "measure this text over lines";
    const int measured = Graphics::MeasureWrappedText(g, 40, text);
    EXPECT_EQ(canvas.GetBits()[0], 0u);
    EXPECT_EQ(measured, g.DrawWrappedText(text, Rect(0, 0, 40, 0)));
    EXPECT_EQ(Graphics::MeasureWrappedText(g, 40, text, 20), g.DrawWrappedText(text, Rect(0, 0, 40, 0), 20));
}

TEST_F(WrappedTextTest, ShadowedStringLeavesTheColour)
{
    g.SetColor(Color(200, 100, 50, 255));
    DrawStringWithShadow(g, "hi", 10, 20, 0x000080, 2);
    ASSERT_EQ(font.draws.size(), 2u);
    EXPECT_EQ(font.draws[0].x, 12);
    EXPECT_EQ(font.draws[0].y, 22);
    EXPECT_EQ(font.draws[0].color, Color(0, 0, 128, 255));  // a zero alpha byte is opaque
    EXPECT_EQ(font.draws[1].x, 10);
    EXPECT_EQ(font.draws[1].color, Color(200, 100, 50, 255));
    EXPECT_EQ(g.GetColor(), Color(200, 100, 50, 255));

    DrawStringWithShadow(g, "hi", 0, 0, static_cast<int>(0x40FF0000u), 1);
    EXPECT_EQ(font.draws[2].color, Color(255, 0, 0, 0x40));
}

TEST(FontTest, BaseFontMeasuresNothingAndDrawsNothing)
{
    struct Plain : Font {
        std::unique_ptr<Font> Duplicate() const override { return std::make_unique<Plain>(*this); }
    } font;
    font.ascent = 9;
    font.height = 12;
    font.lineSpacingOffset = -3;
    EXPECT_EQ(font.StringWidth("anything"), 0);
    EXPECT_EQ(font.CharWidth('a'), 0);
    EXPECT_EQ(font.CharWidthKern('a', 'b'), 0);
    EXPECT_EQ(font.GetDescent(), 3);
    EXPECT_EQ(font.GetLineSpacing(), 9);
    EXPECT_EQ(font.Duplicate()->GetAscent(), 9);

    MemoryImage image(nullptr);
    image.CreateBlank(4, 4);
    Graphics g(&image);
    g.SetFont(&font);
    g.DrawString("x", 0, 0);
    EXPECT_EQ(image.GetBits()[0], 0u);
}

} // namespace
