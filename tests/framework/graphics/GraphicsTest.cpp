#include "framework/graphics/Graphics.h"

#include "framework/core/Matrix3.h"
#include "framework/core/Transform.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/swtri/TriangleFillerTable.h"

#include "tests/framework/graphics/GraphicsTestSupport.h"
#include "tests/framework/graphics/TestFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

using namespace Kova;
using namespace Kova::Test;

namespace {

// One call of a drawing operation on the destination, with its arguments.
struct Call {
    std::string op;
    Image* source = nullptr;
    Rect rect;    // filled or outlined rectangle, or stretched destination
    Rect src;
    Rect clip;
    int x = 0, y = 0;
    float fx = 0, fy = 0, centreX = 0, centreY = 0;
    double angle = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Color color;
    DrawMode drawMode = DrawMode::Normal;
    bool flag = false;
    std::vector<Span> spans;
    std::vector<TriVertex> vertices;
    Matrix3 matrix;
};

// A destination that only records what it is asked to draw.
class CallRecorder : public Image {
public:
    std::vector<Call> calls;
    bool drawsPolygons = false;

    CallRecorder(int w, int h)
    {
        width = w;
        height = h;
    }

    std::vector<Call> Of(const std::string& op) const
    {
        std::vector<Call> found;
        for (const Call& c : calls)
            if (c.op == op)
                found.push_back(c);
        return found;
    }

    bool FillPolygon3D(const Point*, int, const Rect&, const Color&, DrawMode, int, int, bool) override
    {
        Add("FillPolygon3D");
        return drawsPolygons;
    }
    void FillRect(const Rect& rect, const Color& color, DrawMode drawMode) override
    {
        Call& c = Add("FillRect", color, drawMode);
        c.rect = rect;
    }
    void DrawRect(const Rect& rect, const Color& color, DrawMode drawMode) override
    {
        Call& c = Add("DrawRect", color, drawMode);
        c.rect = rect;
    }
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, DrawMode drawMode) override
    {
        Call& c = Add("DrawLine", color, drawMode);
        c.x1 = x1;
        c.y1 = y1;
        c.x2 = x2;
        c.y2 = y2;
    }
    void FillSpans(const Span* spans, int count, const Color& color, DrawMode drawMode) override
    {
        Add("FillSpans", color, drawMode).spans.assign(spans, spans + count);
    }
    void BlitAt(Image* source, int x, int y, const Rect& src, const Color& color, DrawMode drawMode) override
    {
        Call& c = Add("BlitAt", color, drawMode, source, src);
        c.x = x;
        c.y = y;
    }
    void BlitMirrored(Image* source, int x, int y, const Rect& src, const Color& color, DrawMode drawMode) override
    {
        Call& c = Add("BlitMirrored", color, drawMode, source, src);
        c.x = x;
        c.y = y;
    }
    void BlitAtF(Image* source, float x, float y, const Rect& src, const Rect& clip, const Color& color,
                 DrawMode drawMode) override
    {
        Call& c = Add("BlitAtF", color, drawMode, source, src, clip);
        c.fx = x;
        c.fy = y;
    }
    void BlitRotated(Image* source, float x, float y, const Rect& src, const Rect& clip, const Color& color,
                     DrawMode drawMode, double angle, float centreX, float centreY) override
    {
        Call& c = Add("BlitRotated", color, drawMode, source, src, clip);
        c.fx = x;
        c.fy = y;
        c.angle = angle;
        c.centreX = centreX;
        c.centreY = centreY;
    }
    void BlitStretched(Image* source, const Rect& dest, const Rect& src, const Rect& clip, const Color& color,
                       DrawMode drawMode, bool fast) override
    {
        Call& c = Add("BlitStretched", color, drawMode, source, src, clip);
        c.rect = dest;
        c.flag = fast;
    }
    void BlitStretchedMirrored(Image* source, const Rect& dest, const Rect& src, const Rect& clip,
                               const Color& color, DrawMode drawMode, bool fast) override
    {
        Call& c = Add("BlitStretchedMirrored", color, drawMode, source, src, clip);
        c.rect = dest;
        c.flag = fast;
    }
    void BlitMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                    DrawMode drawMode, const Rect& src, bool linear) override
    {
        Call& c = Add("BlitMatrix", color, drawMode, source, src, clip);
        c.fx = x;
        c.fy = y;
        c.matrix = matrix;
        c.flag = linear;
    }
    void BlitTriangles(Image* source, const TriVertex (*triangles)[3], int count, const Rect& clip,
                       const Color& color, DrawMode drawMode, float tx, float ty, bool linear) override
    {
        Call& c = Add("BlitTriangles", color, drawMode, source, Rect(), clip);
        c.fx = tx;
        c.fy = ty;
        c.flag = linear;
        for (int t = 0; t < count; ++t)
            c.vertices.insert(c.vertices.end(), triangles[t], triangles[t] + 3);
    }

private:
    Call& Add(const char* op, const Color& color = Color(), DrawMode drawMode = DrawMode::Normal,
              Image* source = nullptr, const Rect& src = Rect(), const Rect& clip = Rect())
    {
        Call& c = calls.emplace_back();
        c.op = op;
        c.color = color;
        c.drawMode = drawMode;
        c.source = source;
        c.src = src;
        c.clip = clip;
        return c;
    }
};

// A source image of the given size that holds no pixels.
class SizedImage : public Image {
public:
    SizedImage(int w, int h, int rows = 1, int columns = 1)
    {
        width = w;
        height = h;
        celRows = rows;
        celColumns = columns;
    }
};

MemoryImage MakeFilled(int w, int h, std::uint32_t pixel)
{
    MemoryImage image(nullptr);
    SetPixels(image, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), pixel), w, h);
    return image;
}

std::uint32_t At(MemoryImage& image, int x, int y)
{
    return image.GetBits()[y * image.width + x];
}

// ---- State and clipping -------------------------------------------------------

TEST(GraphicsStateTest, ContextWithoutImageHasNothingToDrawOn)
{
    Graphics g;
    EXPECT_EQ(g.destImage, Graphics::GetEmptyImage());
    EXPECT_EQ(g.clipRect, Rect());
    EXPECT_FALSE(g.is3D);
    EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
    EXPECT_EQ(g.GetDrawMode(), DrawMode::Normal);
    EXPECT_FALSE(g.GetColorizeImages());
    EXPECT_TRUE(g.writeColoredString);
    EXPECT_EQ(g.GetFont(), nullptr);

    // Nothing reaches anything: every draw is clipped away.
    g.SetColor(Color::White);
    g.FillRect(0, 0, 10, 10);
    g.DrawLine(0, 0, 5, 5);
    g.DrawRect(0, 0, 3, 3);
    const Point square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    g.PolyFill(square, 4, false);
    EXPECT_EQ(Graphics::GetEmptyImage()->GetWidth(), 0);
}

TEST(GraphicsStateTest, IntegerPositionsTruncateTheTranslation)
{
    CallRecorder dest(100, 100);
    Graphics g(&dest);
    g.translateX = 10.7f;
    g.FillRect(0, 0, 5, 5);
    g.translateX = -0.5f;
    g.FillRect(0, 0, 5, 5);
    const auto fills = dest.Of("FillRect");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].rect, Rect(10, 0, 5, 5));
    EXPECT_EQ(fills[1].rect, Rect(0, 0, 5, 5));
}

TEST(GraphicsStateTest, ClipOperations)
{
    CallRecorder dest(100, 100);
    Graphics g(&dest);
    g.SetClipRect(-10, -10, 50, 50);
    EXPECT_EQ(g.clipRect, Rect(0, 0, 40, 40));
    g.ClipRect(20, 20, 100, 100);
    EXPECT_EQ(g.clipRect, Rect(20, 20, 20, 20));
    g.ClipRect(60, 60, 5, 5);  // no overlap clips everything away
    EXPECT_EQ(g.clipRect, Rect());
    g.ClearClipRect();
    EXPECT_EQ(g.clipRect, Rect(0, 0, 100, 100));

    // Rectangles are translated; setting ignores the old clip, clipping only shrinks.
    g.Translate(5, 7);
    g.SetClipRectByRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(g.clipRect, Rect(5, 7, 10, 10));
    g.ClipRectByRect(Rect(2, 2, 50, 50));
    EXPECT_EQ(g.clipRect, Rect(7, 9, 8, 8));
    g.SetClipRect(90, 90, 50, 50);
    EXPECT_EQ(g.clipRect, Rect(95, 97, 5, 3));
}

TEST(GraphicsStateTest, PushAndPopRestoreTheWholeState)
{
    CallRecorder dest(50, 50);
    TestFont font;
    Graphics g(&dest);
    g.PushState();
    g.SetColor(Color(1, 2, 3, 4));
    g.Translate(3, 4);
    g.ClipRect(0, 0, 10, 10);
    g.SetFont(&font);
    g.SetDrawMode(DrawMode::Additive);
    g.SetColorizeImages(true);
    g.PopState();
    EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
    EXPECT_EQ(g.translateX, 0.0f);
    EXPECT_EQ(g.translateY, 0.0f);
    EXPECT_EQ(g.clipRect, Rect(0, 0, 50, 50));
    EXPECT_EQ(g.GetFont(), nullptr);
    EXPECT_EQ(g.GetDrawMode(), DrawMode::Normal);
    EXPECT_FALSE(g.GetColorizeImages());

    g.SetColor(Color::White);
    g.PopState();  // an empty stack changes nothing
    EXPECT_EQ(g.GetColor(), Color::White);
}

TEST(GraphicsStateTest, CopiesHaveTheirOwnStateAndNoStack)
{
    CallRecorder dest(50, 50);
    TestFont font;
    Graphics g(&dest);
    g.SetFont(&font);
    g.Translate(2, 2);
    g.PushState();

    std::unique_ptr<Graphics> copy = g.Create();
    EXPECT_EQ(copy->destImage, &dest);
    EXPECT_EQ(copy->GetFont(), &font);
    copy->ClipRect(0, 0, 5, 5);
    copy->Translate(10, 10);
    copy->PopState();  // the copy's stack is empty
    EXPECT_EQ(copy->translateX, 12.0f);
    EXPECT_EQ(g.clipRect, Rect(0, 0, 50, 50));
    EXPECT_EQ(g.translateX, 2.0f);

    Graphics second(g);
    EXPECT_EQ(second.clipRect, g.clipRect);
    second.SetColor(Color::White);
    EXPECT_EQ(g.GetColor(), Color::Black);
}

// ---- Primitives ------------------------------------------------------------------

TEST(GraphicsPrimitivesTest, FillsSkipTransparentColoursAndPassEmptyRectangles)
{
    CallRecorder dest(100, 100);
    Graphics g(&dest);
    g.SetColor(Color(255, 0, 0, 0));
    g.FillRect(0, 0, 10, 10);
    g.DrawRect(0, 0, 10, 10);
    EXPECT_TRUE(dest.calls.empty());

    g.SetColor(Color(255, 0, 0, 128));
    g.SetDrawMode(DrawMode::Additive);
    g.FillRectByRect(Rect(200, 200, 5, 5));
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].rect, Rect());
    EXPECT_EQ(dest.calls[0].color, Color(255, 0, 0, 128));
    EXPECT_EQ(dest.calls[0].drawMode, DrawMode::Additive);

    // Lines do not test the alpha.
    g.SetColor(Color(255, 0, 0, 0));
    g.DrawLine(1, 1, 5, 5);
    EXPECT_EQ(dest.Of("DrawLine").size(), 1u);
}

TEST(GraphicsPrimitivesTest, OutlineInsideTheClipIsOneCallOtherwiseFourClippedFills)
{
    CallRecorder dest(100, 100);
    Graphics g(&dest);
    g.SetColor(Color::White);
    g.Translate(1, 1);
    g.DrawRect(0, 0, 10, 5);
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].op, "DrawRect");
    EXPECT_EQ(dest.calls[0].rect, Rect(1, 1, 10, 5));

    dest.calls.clear();
    g.ClipRect(0, 0, 10, 10);  // the box needs 11 columns
    g.DrawRect(0, 0, 10, 5);
    const auto fills = dest.Of("FillRect");
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0].rect, Rect(1, 1, 10, 1));
    EXPECT_EQ(fills[1].rect, Rect(1, 6, 10, 1));
    EXPECT_EQ(fills[2].rect, Rect(1, 2, 1, 4));
    EXPECT_EQ(fills[3].rect.width, 0);  // the right edge is outside
}

TEST(GraphicsPrimitivesTest, ClipLineCases)
{
    CallRecorder dest(100, 100);
    Graphics g(&dest);
    g.SetClipRect(0, 0, 5, 10);
    struct Case {
        double x1, y1, x2, y2;
        bool kept;
        double ex1, ey1, ex2, ey2;
    };
    const Case cases[] = {
        {-10, 5, 10, 5, true, 0, 5, 4, 5},        // cut on both sides
        {10, 5, -10, 5, true, 0, 5, 4, 5},        // the same, given the other way
        {2, -10, 2, 20, true, 2, 0, 2, 9},        // vertical, cut top and bottom
        {-3, 0, -1, 9, false, 0, 0, 0, 0},        // left of the clip
        {6, 0, 8, 9, false, 0, 0, 0, 0},          // right of it
        {0, -5, 4, -1, false, 0, 0, 0, 0},        // above
        {1, 1, 3, 3, true, 1, 1, 3, 3},           // inside: unchanged
        {4.5, 2, 4.5, 3, true, 4.5, 2, 4.5, 3},   // a fraction inside the last column stays
        {-2, 0, 6, 8, true, 0, 2, 4, 6},          // diagonal through two sides
    };
    for (const Case& c : cases) {
        double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        ASSERT_EQ(g.ClipLine(x1, y1, x2, y2), c.kept) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        if (c.kept) {
            EXPECT_DOUBLE_EQ(x1, c.ex1);
            EXPECT_DOUBLE_EQ(y1, c.ey1);
            EXPECT_DOUBLE_EQ(x2, c.ex2);
            EXPECT_DOUBLE_EQ(y2, c.ey2);
        }
    }

    g.SetColor(Color::White);
    g.DrawLine(-10, 5, 10, 5);
    g.DrawLine(-10, -5, -1, -5);
    const auto lines = dest.Of("DrawLine");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].x1, 0);
    EXPECT_EQ(lines[0].y1, 5);
    EXPECT_EQ(lines[0].x2, 4);
    EXPECT_EQ(lines[0].y2, 5);
}

TEST(GraphicsPrimitivesTest, PolygonFillsPixelsWhoseCentresAreInside)
{
    CallRecorder dest(100, 100);
    Graphics g(&dest);
    g.SetColor(Color(10, 20, 30, 255));

    const Point square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    g.PolyFill(square, 4, false);
    auto spans = dest.Of("FillSpans");
    ASSERT_EQ(spans.size(), 1u);
    ASSERT_EQ(spans[0].spans.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(spans[0].spans[static_cast<std::size_t>(i)].y, i);
        EXPECT_EQ(spans[0].spans[static_cast<std::size_t>(i)].x, 0);
        EXPECT_EQ(spans[0].spans[static_cast<std::size_t>(i)].width, 4);
    }
    EXPECT_EQ(spans[0].color, Color(10, 20, 30, 255));
    EXPECT_TRUE(dest.Of("FillPolygon3D").empty());

    // A right triangle, translated and cut by the clip: row y holds 8 - y pixels.
    dest.calls.clear();
    g.Translate(10, 20);
    g.ClipRect(0, 0, 100, 5);
    const Point triangle[] = {{0, 0}, {8, 0}, {0, 8}};
    g.PolyFill(triangle, 3, false);
    spans = dest.Of("FillSpans");
    ASSERT_EQ(spans[0].spans.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const Span& s = spans[0].spans[static_cast<std::size_t>(i)];
        EXPECT_EQ(s.y, 20 + i);
        EXPECT_EQ(s.x, 10);
        EXPECT_EQ(s.width, 8 - i);
    }

    // A concave outline: the notch leaves a gap in the lower rows.
    dest.calls.clear();
    g.ClearClipRect();
    g.translateX = g.translateY = 0;
    const Point notch[] = {{0, 0}, {9, 0}, {9, 6}, {6, 6}, {6, 3}, {3, 3}, {3, 6}, {0, 6}};
    g.PolyFill(notch, 8, false);
    spans = dest.Of("FillSpans");
    ASSERT_EQ(spans[0].spans.size(), 3u + 3u * 2u);
    EXPECT_EQ(spans[0].spans[3].y, 3);
    EXPECT_EQ(spans[0].spans[3].x, 0);
    EXPECT_EQ(spans[0].spans[3].width, 3);
    EXPECT_EQ(spans[0].spans[4].x, 6);
    EXPECT_EQ(spans[0].spans[4].width, 3);

    // Convex polygons are offered to the image first; nothing else happens when it takes them.
    dest.calls.clear();
    dest.drawsPolygons = true;
    g.PolyFill(square, 4, true);
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].op, "FillPolygon3D");

    // No vertices: the image still gets its (empty) span call.
    dest.calls.clear();
    g.PolyFill(square, 0, false);
    ASSERT_EQ(dest.Of("FillSpans").size(), 1u);
    EXPECT_TRUE(dest.Of("FillSpans")[0].spans.empty());
}

TEST(GraphicsPrimitivesTest, StringsGoToTheFontWithTheContextsColourAndClip)
{
    CallRecorder dest(100, 100);
    Graphics g(&dest);
    g.DrawString("none", 0, 0);  // no font: nothing
    EXPECT_TRUE(dest.calls.empty());
    EXPECT_EQ(g.StringWidth("abc"), 0);

    TestFont font;
    g.SetFont(&font);
    g.SetColor(Color(1, 2, 3, 255));
    g.Translate(5, 0);
    g.ClipRect(0, 0, 50, 50);
    g.DrawString("ab", 10, 20);
    ASSERT_EQ(font.draws.size(), 1u);
    EXPECT_EQ(font.draws[0].x, 10);  // the font draws through the context, which translates
    EXPECT_EQ(font.draws[0].y, 20);
    EXPECT_EQ(font.draws[0].color, Color(1, 2, 3, 255));
    EXPECT_EQ(font.draws[0].clipRect, Rect(5, 0, 50, 50));
    EXPECT_EQ(g.StringWidth("abc"), 18);
    const auto fills = dest.Of("FillRect");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].rect, Rect(15, 12, 5, 10));
}

// ---- Image draws -------------------------------------------------------------------

TEST(GraphicsImageTest, PlainDrawsAreClippedBeforeTheImageSeesThem)
{
    CallRecorder dest(100, 100);
    SizedImage image(10, 10);
    Graphics g(&dest);
    g.DrawImage(&image, -3, 0);
    g.DrawImageMirror(&image, -3, 0, true);
    g.DrawImageMirror(&image, 95, 20, true);  // cut on the right: the source loses its left side
    ASSERT_EQ(dest.calls.size(), 3u);
    EXPECT_EQ(dest.calls[0].op, "BlitAt");
    EXPECT_EQ(dest.calls[0].x, 0);
    EXPECT_EQ(dest.calls[0].src, Rect(3, 0, 7, 10));
    EXPECT_EQ(dest.calls[0].color, Color::White);
    EXPECT_EQ(dest.calls[1].op, "BlitMirrored");
    EXPECT_EQ(dest.calls[1].x, 0);
    EXPECT_EQ(dest.calls[1].src, Rect(0, 0, 7, 10));
    EXPECT_EQ(dest.calls[2].x, 95);
    EXPECT_EQ(dest.calls[2].src, Rect(5, 0, 5, 10));

    // Wholly clipped away: no call.
    dest.calls.clear();
    g.DrawImage(&image, 100, 0);
    g.DrawImageSrc(&image, 0, -10, Rect(0, 0, 10, 10));
    EXPECT_TRUE(dest.calls.empty());
}

TEST(GraphicsImageTest, SourceRectanglesOutsideTheImageDrawNothing)
{
    CallRecorder dest(100, 100);
    SizedImage image(10, 10);
    Graphics g(&dest);
    const Rect outside[] = {Rect(1, 0, 10, 10), Rect(0, 1, 10, 10), Rect(-1, 0, 5, 5), Rect(0, -2, 5, 5)};
    for (const Rect& src : outside) {
        g.DrawImageSrc(&image, 0, 0, src);
        g.DrawImageMirrorSrc(&image, 0, 0, src, true);
        g.DrawImageStretchedSrc(&image, Rect(0, 0, 20, 20), src);
        g.DrawImageMirrorStretched(&image, Rect(0, 0, 20, 20), src, true);
        g.DrawImageFSrc(&image, 0, 0, src);
        g.DrawImageRotatedF(&image, 0, 0, 0.5, src);
        g.DrawImageMatrixSrc(&image, Matrix3(), 10, 10, src);
        g.DrawNineGridSrc(&image, Rect(0, 0, 30, 30), src);
    }
    EXPECT_TRUE(dest.calls.empty());
}

TEST(GraphicsImageTest, TintFollowsTheColouriseFlag)
{
    CallRecorder dest(100, 100);
    SizedImage image(4, 4);
    Graphics g(&dest);
    g.SetColor(Color(10, 20, 30, 40));
    g.SetDrawMode(DrawMode::Additive);
    g.DrawImage(&image, 0, 0);
    g.DrawImageF(&image, 0, 0);
    g.SetColorizeImages(true);
    g.DrawImage(&image, 0, 0);
    g.DrawImageStretched(&image, 0, 0, 8, 8);
    ASSERT_EQ(dest.calls.size(), 4u);
    EXPECT_EQ(dest.calls[0].color, Color::White);
    EXPECT_EQ(dest.calls[1].color, Color::White);
    EXPECT_EQ(dest.calls[2].color, Color(10, 20, 30, 40));
    EXPECT_EQ(dest.calls[3].color, Color(10, 20, 30, 40));
    for (const Call& c : dest.calls)
        EXPECT_EQ(c.drawMode, DrawMode::Additive);
}

TEST(GraphicsImageTest, TransformedDrawsPassTheClipAndTranslation)
{
    CallRecorder dest(100, 100);
    SizedImage image(5, 5);
    Graphics g(&dest);
    g.Translate(10, 20);
    g.ClipRect(0, 0, 50, 50);
    g.SetFastStretch(true);
    g.SetLinearBlend(true);

    g.DrawImageStretched(&image, 1, 2, 30, 40);
    g.DrawImageMirrorStretched(&image, Rect(1, 2, 30, 40), Rect(1, 1, 3, 3), true);
    g.DrawImageF(&image, 1.25f, 2.5f);
    g.DrawImageRotated(&image, 1, 2, 0.5);
    g.DrawImageRotatedF(&image, 1, 2, 0.5);
    g.DrawImageRotatedAround(&image, 1, 2, 3, 4, 0.25, Rect(1, 1, 4, 4));
    Matrix3 m;
    m.Scale(2, 3);
    g.DrawImageMatrix(&image, m, 1.5f, 2.5f);
    const TriVertex a{1, 2, 0, 0, 0}, b{3, 4, 1, 0, 0}, c{5, 6, 0, 1, 0xFF00FF00};
    g.DrawTriangleTex(&image, a, b, c);

    const Rect clip(10, 20, 50, 50);
    ASSERT_EQ(dest.calls.size(), 8u);
    EXPECT_EQ(dest.calls[0].op, "BlitStretched");
    EXPECT_EQ(dest.calls[0].rect, Rect(11, 22, 30, 40));
    EXPECT_EQ(dest.calls[0].src, Rect(0, 0, 5, 5));
    EXPECT_TRUE(dest.calls[0].flag);
    EXPECT_EQ(dest.calls[1].op, "BlitStretchedMirrored");
    EXPECT_EQ(dest.calls[1].src, Rect(1, 1, 3, 3));
    EXPECT_EQ(dest.calls[2].op, "BlitAtF");
    EXPECT_FLOAT_EQ(dest.calls[2].fx, 11.25f);
    EXPECT_FLOAT_EQ(dest.calls[2].fy, 22.5f);
    // An odd size: the integer form loses the half pixel of its centre.
    EXPECT_EQ(dest.calls[3].op, "BlitRotated");
    EXPECT_EQ(dest.calls[3].centreX, 2.0f);
    EXPECT_EQ(dest.calls[3].centreY, 2.0f);
    EXPECT_EQ(dest.calls[4].centreX, 2.5f);
    EXPECT_EQ(dest.calls[4].centreY, 2.5f);
    EXPECT_EQ(dest.calls[4].angle, 0.5);
    EXPECT_EQ(dest.calls[5].centreX, 3.0f);
    EXPECT_EQ(dest.calls[5].centreY, 4.0f);
    EXPECT_EQ(dest.calls[5].src, Rect(1, 1, 4, 4));
    EXPECT_EQ(dest.calls[6].op, "BlitMatrix");
    EXPECT_FLOAT_EQ(dest.calls[6].fx, 11.5f);
    EXPECT_EQ(dest.calls[6].matrix.m[0][0], 2.0f);
    EXPECT_EQ(dest.calls[6].matrix.m[1][1], 3.0f);
    EXPECT_TRUE(dest.calls[6].flag);
    EXPECT_EQ(dest.calls[7].op, "BlitTriangles");
    ASSERT_EQ(dest.calls[7].vertices.size(), 3u);
    EXPECT_EQ(dest.calls[7].vertices[0].x, 1.0f);  // untranslated; the image adds the translation
    EXPECT_EQ(dest.calls[7].vertices[2].color, 0xFF00FF00u);
    EXPECT_EQ(dest.calls[7].fx, 10.0f);
    EXPECT_EQ(dest.calls[7].fy, 20.0f);
    for (const Call& call : dest.calls)
        EXPECT_EQ(call.clip, clip) << call.op;
}

TEST(GraphicsImageTest, TransformsPickTheCheapestDraw)
{
    CallRecorder dest(200, 200);
    SizedImage image(10, 10);
    Graphics g(&dest);

    Transform moved;
    moved.Translate(3, 4);
    g.DrawImageTransform(&image, moved, 50, 50);
    g.DrawImageTransformF(&image, moved, 50, 50);

    Transform mirrored;
    mirrored.Scale(-1, 1);
    g.DrawImageTransform(&image, mirrored, 50, 50);

    Transform doubled;
    doubled.Scale(2, 2);
    g.DrawImageTransform(&image, doubled, 50, 50);

    Transform turned;
    turned.Rotate(0.5f);
    turned.Translate(1, 2);
    g.DrawImageTransformSrc(&image, turned, Rect(0, 0, 6, 4), 50, 50);
    g.DrawImageTransformSrcF(&image, turned, Rect(0, 0, 6, 4), 50, 50);

    Transform full;
    full.Scale(2, 2);
    full.Rotate(0.5f);  // rotating a scale needs the matrix
    g.DrawImageTransform(&image, full, 50, 50);

    ASSERT_EQ(dest.calls.size(), 7u);
    EXPECT_EQ(dest.calls[0].op, "BlitAt");
    EXPECT_EQ(dest.calls[0].x, 48);
    EXPECT_EQ(dest.calls[0].y, 49);
    EXPECT_EQ(dest.calls[1].op, "BlitAtF");
    EXPECT_FLOAT_EQ(dest.calls[1].fx, 48.5f);
    EXPECT_FLOAT_EQ(dest.calls[1].fy, 49.5f);
    EXPECT_EQ(dest.calls[2].op, "BlitMirrored");
    EXPECT_EQ(dest.calls[2].x, 45);
    EXPECT_EQ(dest.calls[2].src, Rect(0, 0, 10, 10));
    EXPECT_EQ(dest.calls[3].op, "BlitStretched");
    EXPECT_EQ(dest.calls[3].rect, Rect(40, 40, 20, 20));
    // Rotation about the source's centre, carried to (x, y) plus the later translation.
    EXPECT_EQ(dest.calls[4].op, "BlitRotated");
    EXPECT_EQ(dest.calls[4].fx, 48.0f);  // int(50 + 1 - 3 + 0.5)
    EXPECT_EQ(dest.calls[4].fy, 50.0f);  // int(50 + 2 - 2 + 0.5)
    EXPECT_EQ(dest.calls[4].centreX, 3.0f);
    EXPECT_EQ(dest.calls[4].centreY, 2.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(dest.calls[4].angle), 0.5f);
    EXPECT_FLOAT_EQ(dest.calls[5].fx, 48.5f);
    EXPECT_FLOAT_EQ(dest.calls[5].fy, 50.5f);
    EXPECT_EQ(dest.calls[6].op, "BlitMatrix");
    EXPECT_EQ(dest.calls[6].fx, 50.0f);
    EXPECT_EQ(dest.calls[6].src, Rect(0, 0, 10, 10));
}

TEST(GraphicsImageTest, CellsOutsideTheGridOrWithoutOneDrawNothing)
{
    CallRecorder dest(200, 200);
    SizedImage grid(100, 60, 2, 4);  // cells 25 by 30
    Graphics g(&dest);
    g.DrawImageCel(&grid, 0, 0, 5);
    g.DrawImageCelColRow(&grid, 0, 0, 3, 1);
    g.DrawImageCelInRect(&grid, Rect(0, 0, 50, 60), 2);
    g.DrawImageCelInRect(&grid, Rect(0, 0, 50, 60), 1, 1);
    ASSERT_EQ(dest.calls.size(), 4u);
    EXPECT_EQ(dest.calls[0].src, Rect(25, 30, 25, 30));
    EXPECT_EQ(dest.calls[1].src, Rect(75, 30, 25, 30));
    EXPECT_EQ(dest.calls[2].op, "BlitStretched");
    EXPECT_EQ(dest.calls[2].src, Rect(50, 0, 25, 30));
    EXPECT_EQ(dest.calls[3].src, Rect(25, 30, 25, 30));

    dest.calls.clear();
    g.DrawImageCelColRow(&grid, 0, 0, 4, 0);  // column == celColumns
    g.DrawImageCelColRow(&grid, 0, 0, 0, 2);
    g.DrawImageCelColRow(&grid, 0, 0, -1, 0);
    g.DrawImageCel(&grid, 0, 0, -1);
    g.DrawImageCel(&grid, 0, 0, 8);
    g.DrawImageCelInRect(&grid, Rect(0, 0, 5, 5), 8);
    SizedImage noColumns(10, 10, 1, 0);
    g.DrawImageCel(&noColumns, 0, 0, 0);
    g.DrawImageCelInRect(&noColumns, Rect(0, 0, 5, 5), 0);
    g.DrawImageCelColRow(&noColumns, 0, 0, 0, 0);
    EXPECT_TRUE(dest.calls.empty());
}

TEST(GraphicsImageTest, NineGridTilesEdgesAndCentre)
{
    CallRecorder dest(300, 300);
    SizedImage box(30, 30);
    Graphics g(&dest);
    g.Translate(100, 100);
    g.DrawNineGrid(&box, Rect(0, 0, 105, 40));
    const auto blits = dest.Of("BlitAt");
    // 4 corners, 9 + 9 edge tiles, 2 + 2 side tiles, 9 by 2 centre tiles.
    ASSERT_EQ(blits.size(), 4u + 18u + 4u + 18u);
    EXPECT_EQ(blits[0].src, Rect(0, 0, 10, 10));
    EXPECT_EQ(blits[1].x, 195);
    EXPECT_EQ(blits[1].src, Rect(20, 0, 10, 10));
    EXPECT_EQ(blits[3].y, 130);
    int cutTiles = 0;
    for (const Call& c : blits) {
        EXPECT_GE(c.x, 100);
        EXPECT_LE(c.x + c.src.width, 205);
        if (c.src.width == 5)
            ++cutTiles;  // the last column of tiles is cut by the copy's clip
    }
    EXPECT_EQ(cutTiles, 2 + 2);
    EXPECT_EQ(g.clipRect, Rect(0, 0, 300, 300));  // the copies' clips stay in the copies

    // A 2 by 2 source has empty corners and tiles its whole middle.
    dest.calls.clear();
    SizedImage tiny(2, 2);
    g.DrawNineGrid(&tiny, Rect(0, 0, 6, 4));
    const auto tiles = dest.Of("BlitAt");
    ASSERT_EQ(tiles.size(), 3u * 2u);
    for (const Call& c : tiles)
        EXPECT_EQ(c.src, Rect(0, 0, 2, 2));
}

// ---- A whole scene in software -----------------------------------------------------

TEST(GraphicsSceneTest, DrawsASceneIntoASoftwareImage)
{
    RegisterAllTriangleFillers();
    MemoryImage screen = MakeFilled(128, 96, 0xFF000000);
    Graphics g(&screen);

    // Clipped opaque fill, then a translucent fill on black: red (255 x 128) >> 8.
    g.SetColor(Color(255, 0, 0, 255));
    g.PushState();
    g.SetClipRect(0, 0, 20, 20);
    g.FillRect(10, 10, 20, 20);
    g.PopState();
    EXPECT_EQ(At(screen, 19, 19), 0xFFFF0000u);
    EXPECT_EQ(At(screen, 20, 20), 0xFF000000u);
    EXPECT_EQ(At(screen, 9, 9), 0xFF000000u);
    g.SetColor(Color(255, 0, 0, 128));
    g.FillRect(22, 0, 2, 2);
    EXPECT_EQ(At(screen, 22, 0), 0xFF7F0000u);

    // An outline from (30, 0) covering 11 by 6 pixels, and a single-pixel one.
    g.SetColor(Color(0, 255, 0, 255));
    g.DrawRect(30, 0, 10, 5);
    g.DrawRect(45, 0, 0, 0);
    EXPECT_EQ(At(screen, 30, 0), 0xFF00FF00u);
    EXPECT_EQ(At(screen, 40, 5), 0xFF00FF00u);
    EXPECT_EQ(At(screen, 35, 3), 0xFF000000u);
    EXPECT_EQ(At(screen, 41, 5), 0xFF000000u);
    EXPECT_EQ(At(screen, 45, 0), 0xFF00FF00u);
    EXPECT_EQ(At(screen, 46, 0), 0xFF000000u);

    // A diagonal white line stores 254 in each channel.
    g.SetColor(Color::White);
    g.DrawLine(50, 0, 53, 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(At(screen, 50 + i, i), 0xFFFEFEFEu);
    EXPECT_EQ(At(screen, 51, 0), 0xFF000000u);

    // A translated polygon.
    g.PushState();
    g.Translate(60, 0);
    g.SetColor(Color(0, 0, 255, 255));
    const Point square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    g.PolyFill(square, 4, false);
    g.PopState();
    EXPECT_EQ(At(screen, 60, 0), 0xFF0000FFu);
    EXPECT_EQ(At(screen, 63, 3), 0xFF0000FFu);
    EXPECT_EQ(At(screen, 64, 3), 0xFF000000u);
    EXPECT_EQ(At(screen, 63, 4), 0xFF000000u);

    // An image cut by the left edge, a cell, and a mirrored row.
    MemoryImage abc(nullptr);
    SetPixels(abc, {0xFF0000AA, 0xFF0000BB, 0xFF0000CC}, 3, 1);
    g.DrawImage(&abc, -1, 10);
    EXPECT_EQ(At(screen, 0, 10), 0xFF0000BBu);
    EXPECT_EQ(At(screen, 1, 10), 0xFF0000CCu);
    g.DrawImageMirror(&abc, 10, 30, true);  // software images cannot be mirrored into
    EXPECT_EQ(At(screen, 10, 30), 0xFF000000u);

    MemoryImage cells(nullptr);
    SetPixels(cells, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004}, 2, 2);
    cells.celRows = 2;
    cells.celColumns = 2;
    g.DrawImageCel(&cells, 20, 10, 3);
    g.DrawImageCelColRow(&cells, 21, 10, 1, 0);
    EXPECT_EQ(At(screen, 20, 10), 0xFF000004u);
    EXPECT_EQ(At(screen, 21, 10), 0xFF000002u);

    // A nine-part box from a 3 by 3 source: corners once, edges and centre tiled.
    MemoryImage nine(nullptr);
    SetPixels(nine, {0xFF010000, 0xFF020000, 0xFF030000, 0xFF040000, 0xFF050000, 0xFF060000, 0xFF070000,
                     0xFF080000, 0xFF090000},
              3, 3);
    g.DrawNineGrid(&nine, Rect(30, 10, 5, 4));
    const std::uint32_t expectedNine[4][5] = {
        {0xFF010000, 0xFF020000, 0xFF020000, 0xFF020000, 0xFF030000},
        {0xFF040000, 0xFF050000, 0xFF050000, 0xFF050000, 0xFF060000},
        {0xFF040000, 0xFF050000, 0xFF050000, 0xFF050000, 0xFF060000},
        {0xFF070000, 0xFF080000, 0xFF080000, 0xFF080000, 0xFF090000}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(At(screen, 30 + x, 10 + y), expectedNine[y][x]) << x << "," << y;

    // A fast stretch of two pixels to four repeats each (composited: 255 over black
    // is (255 x 255) >> 8); a smooth 2:1 shrink of black and white gives 127, which
    // over opaque black composites to (127 x 255) >> 8.
    MemoryImage pair(nullptr);
    SetPixels(pair, {0xFF000000, 0xFFFFFFFF}, 2, 1);
    g.SetFastStretch(true);
    g.DrawImageStretched(&pair, 40, 10, 4, 1);
    g.SetFastStretch(false);
    g.DrawImageStretched(&pair, 40, 12, 1, 1);
    EXPECT_EQ(At(screen, 40, 10), 0xFF000000u);
    EXPECT_EQ(At(screen, 41, 10), 0xFF000000u);
    EXPECT_EQ(At(screen, 42, 10), 0xFFFEFEFEu);
    EXPECT_EQ(At(screen, 43, 10), 0xFFFEFEFEu);
    EXPECT_EQ(At(screen, 40, 12), 0xFF7E7E7Eu);

    // A float draw at an integer position: the first and last columns and the last row
    // are not drawn; the rest is opaque with 255 sampled as 253.
    MemoryImage white = MakeFilled(4, 3, 0xFFFFFFFF);
    g.DrawImageF(&white, 50.0f, 10.0f);
    EXPECT_EQ(At(screen, 50, 10), 0xFF000000u);
    EXPECT_EQ(At(screen, 51, 10), 0xFFFDFDFDu);
    EXPECT_EQ(At(screen, 52, 11), 0xFFFDFDFDu);
    EXPECT_EQ(At(screen, 53, 10), 0xFF000000u);
    EXPECT_EQ(At(screen, 51, 12), 0xFF000000u);

    // A rotation by half a turn about the centre keeps the picture in its box.
    g.DrawImageRotatedF(&white, 60.0f, 10.0f, std::numbers::pi);
    int rotatedPixels = 0;
    for (int y = 8; y < 16; ++y)
        for (int x = 58; x < 66; ++x)
            rotatedPixels += At(screen, x, y) != 0xFF000000u;
    EXPECT_GT(rotatedPixels, 0);
    EXPECT_LE(rotatedPixels, 12);

    // The identity matrix centres the source on (x, y); an opaque source is copied.
    MemoryImage quad(nullptr);
    SetPixels(quad, {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC}, 2, 2);
    g.DrawImageMatrix(&quad, Matrix3(), 71.0f, 11.0f);
    EXPECT_EQ(At(screen, 70, 10), 0xFF112233u);
    EXPECT_EQ(At(screen, 71, 10), 0xFF445566u);
    EXPECT_EQ(At(screen, 70, 11), 0xFF778899u);
    EXPECT_EQ(At(screen, 71, 11), 0xFFAABBCCu);
    EXPECT_EQ(At(screen, 72, 11), 0xFF000000u);

    // Textured triangles cover the same square.
    g.PushState();
    g.Translate(80, 10);
    const TriVertex tl{-0.5f, -0.5f, 0, 0, 0}, tr{1.5f, -0.5f, 1, 0, 0}, bl{-0.5f, 1.5f, 0, 1, 0},
                    br{1.5f, 1.5f, 1, 1, 0};
    const TriVertex triangles[2][3] = {{tl, tr, bl}, {tr, br, bl}};
    g.DrawTrianglesTex(&quad, triangles, 2);
    g.PopState();
    EXPECT_EQ(At(screen, 80, 10), 0xFF112233u);
    EXPECT_EQ(At(screen, 81, 11), 0xFFAABBCCu);

    // Colourised with grey 128 and additive.
    MemoryImage plain = MakeFilled(1, 1, 0xFFC8C8C8);
    g.SetColorizeImages(true);
    g.SetColor(Color(128, 128, 128, 255));
    g.DrawImage(&plain, 90, 10);
    EXPECT_EQ(At(screen, 90, 10), Ref::Tinted(0xFF000000, 0xFFC8C8C8, Color(128, 128, 128, 255)));
    g.SetColorizeImages(false);

    screen.GetBits()[10 * 128 + 92] = 0xFF909090;
    MemoryImage glow(nullptr);
    SetPixels(glow, {0x00808080}, 1, 1);
    g.SetDrawMode(DrawMode::Additive);
    g.DrawImage(&glow, 92, 10);
    g.SetDrawMode(DrawMode::Normal);
    EXPECT_EQ(At(screen, 92, 10), 0xFFFFFFFFu);

    // Text through the test font lands translated and clipped like an image.
    TestFont font;
    g.SetFont(&font);
    g.SetColor(Color(0, 200, 0, 255));
    g.PushState();
    g.Translate(100, 40);
    g.ClipRect(0, 0, 8, 20);
    g.DrawString("ab", 0, 8);
    g.PopState();
    EXPECT_EQ(At(screen, 100, 40), 0xFF00C800u);
    EXPECT_EQ(At(screen, 104, 49), 0xFF00C800u);
    EXPECT_EQ(At(screen, 105, 40), 0xFF000000u);
    EXPECT_EQ(At(screen, 107, 40), 0xFF00C800u);
    EXPECT_EQ(At(screen, 108, 40), 0xFF000000u);  // the second glyph is cut by the clip
}

} // namespace
