#include "framework/graphics/Graphics.h"

#include "framework/core/Conversions.h"
#include "framework/core/Matrix3.h"
#include "framework/core/Transform.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Kova {

namespace {

// Positions far outside any image are held here, so that adding a size to
// them cannot overflow.
constexpr int PositionLimit = 1 << 30;

// Truncation toward zero, as every float-to-pixel conversion of a context does.
int ToPixel(double value)
{
    return TruncSaturate(value, -PositionLimit, PositionLimit);
}

// The source rectangle lies inside the image (an empty one anywhere inside).
bool SourceInside(const Image* image, const Rect& r)
{
    return r.x >= 0 && r.y >= 0 && static_cast<long long>(r.x) + r.width <= image->GetWidth() &&
           static_cast<long long>(r.y) + r.height <= image->GetHeight();
}

Rect WholeImage(const Image* image)
{
    return Rect(0, 0, image->GetWidth(), image->GetHeight());
}

// ceil(n / m) for m > 0; not positive when n is not.
int CeilDiv(int n, int m)
{
    return (n + m - 1) / m;
}

// The RGB of the eight-character colour code starting at text[at] (a "^").
std::uint32_t ColorCodeValue(const std::string& text, std::size_t at, int oldColor)
{
    if (text[at + 1] == 'o')
        return text.compare(at + 1, 6, "oldclr") == 0 ? static_cast<std::uint32_t>(oldColor) : 0;
    std::uint32_t value = 0;
    for (std::size_t k = 1; k <= 6; ++k)
        value = value * 16 + static_cast<std::uint32_t>(std::max(HexDigitValue(text[at + k]), 0));
    return value;
}

constexpr std::size_t MaxPolySpans = 8192;

} // namespace

Graphics::Graphics(Image* destination)
{
    destImage = destination ? destination : GetEmptyImage();
    clipRect = WholeImage(destImage);
    is3D = destination && DDImage::ImageUses3D(destination);
}

Graphics::Graphics(const Graphics& other) : GraphicsState(other) {}

Graphics::~Graphics() = default;

std::unique_ptr<Graphics> Graphics::Create() const
{
    return std::make_unique<Graphics>(*this);
}

Image* Graphics::GetEmptyImage()
{
    static Image empty;
    return &empty;
}

void Graphics::PushState()
{
    stateStack.push_back(static_cast<const GraphicsState&>(*this));
}

void Graphics::PopState()
{
    if (stateStack.empty())
        return;
    static_cast<GraphicsState&>(*this) = stateStack.back();
    stateStack.pop_back();
}

void Graphics::Translate(int dx, int dy)
{
    translateX += static_cast<float>(dx);
    translateY += static_cast<float>(dy);
}

int Graphics::TranslatedX(int x) const
{
    return ToPixel(translateX + static_cast<float>(x));
}

int Graphics::TranslatedY(int y) const
{
    return ToPixel(translateY + static_cast<float>(y));
}

const Color& Graphics::Tint() const
{
    return colorizeImages ? color : Color::White;
}

// ---- Clipping ---------------------------------------------------------------

void Graphics::ClearClipRect()
{
    clipRect = WholeImage(destImage);
}

void Graphics::SetClipRect(int x, int y, int width, int height)
{
    clipRect = Rect(TranslatedX(x), TranslatedY(y), width, height).Intersection(WholeImage(destImage));
}

void Graphics::ClipRect(int x, int y, int width, int height)
{
    clipRect = clipRect.Intersection(Rect(TranslatedX(x), TranslatedY(y), width, height));
}

void Graphics::SetClipRectByRect(const Rect& r)
{
    SetClipRect(r.x, r.y, r.width, r.height);
}

void Graphics::ClipRectByRect(const Rect& r)
{
    ClipRect(r.x, r.y, r.width, r.height);
}

// ---- Primitives -------------------------------------------------------------

void Graphics::FillRect(int x, int y, int width, int height)
{
    if (color.alpha == 0)
        return;
    const Rect r = Rect(TranslatedX(x), TranslatedY(y), width, height).Intersection(clipRect);
    destImage->FillRect(r, color, drawMode);
}

void Graphics::FillRectByRect(const Rect& r)
{
    FillRect(r.x, r.y, r.width, r.height);
}

void Graphics::DrawRect(int x, int y, int width, int height)
{
    if (color.alpha == 0)
        return;
    const long long X = TranslatedX(x), Y = TranslatedY(y);
    const bool inside = X >= clipRect.x && Y >= clipRect.y &&
                        X + width + 1 <= static_cast<long long>(clipRect.x) + clipRect.width &&
                        Y + height + 1 <= static_cast<long long>(clipRect.y) + clipRect.height;
    if (inside) {
        destImage->DrawRect(Rect(static_cast<int>(X), static_cast<int>(Y), width, height), color, drawMode);
        return;
    }
    FillRect(x, y, width + 1, 1);
    FillRect(x, y + height, width + 1, 1);
    FillRect(x, y + 1, 1, height - 1);
    FillRect(x + width, y + 1, 1, height - 1);
}

void Graphics::DrawRectByRect(const Rect& r)
{
    DrawRect(r.x, r.y, r.width, r.height);
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2)
{
    double ax = static_cast<double>(x1) + translateX, ay = static_cast<double>(y1) + translateY;
    double bx = static_cast<double>(x2) + translateX, by = static_cast<double>(y2) + translateY;
    if (ClipLine(ax, ay, bx, by))
        destImage->DrawLine(ax, ay, bx, by, color, drawMode);
}

bool Graphics::ClipLine(double& x1, double& y1, double& x2, double& y2) const
{
    const double left = clipRect.x, right = left + clipRect.width;
    const double top = clipRect.y, bottom = top + clipRect.height;

    double xa = x1, ya = y1, xb = x2, yb = y2;
    if (xa > xb) {
        std::swap(xa, xb);
        std::swap(ya, yb);
    }
    // Each division below runs only when its test shows the two ends apart on that axis.
    if (xa < left) {
        if (xb < left)
            return false;
        ya += (left - xa) * (yb - ya) / (xb - xa);
        xa = left;
    }
    if (xb >= right) {
        if (xa >= right)
            return false;
        yb += (right - 1 - xb) * (yb - ya) / (xb - xa);
        xb = right - 1;
    }

    if (ya > yb) {
        std::swap(xa, xb);
        std::swap(ya, yb);
    }
    if (ya < top) {
        if (yb < top)
            return false;
        xa += (top - ya) * (xb - xa) / (yb - ya);
        ya = top;
    }
    if (yb >= bottom) {
        if (ya >= bottom)
            return false;
        xb += (bottom - 1 - yb) * (xb - xa) / (yb - ya);
        yb = bottom - 1;
    }

    x1 = xa;
    y1 = ya;
    x2 = xb;
    y2 = yb;
    return true;
}

void Graphics::PolyFill(const Point* vertices, int count, bool convex)
{
    if (convex && destImage->FillPolygon3D(vertices, count, clipRect, color, drawMode, ToPixel(translateX),
                                           ToPixel(translateY), convex))
        return;

    const int left = clipRect.x, right = clipRect.x + clipRect.width - 1;
    const int top = clipRect.y, bottom = clipRect.y + clipRect.height - 1;
    std::vector<Span> spans;

    if (vertices && count > 0) {
        const auto vx = [&](int i) { return static_cast<double>(vertices[i].x) + translateX; };
        const auto vy = [&](int i) { return static_cast<double>(vertices[i].y) + translateY; };

        std::vector<int> order(static_cast<std::size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return vy(a) < vy(b); });

        // An edge is known by its first vertex; it runs from its upper to its lower end.
        struct Edge {
            int id;
            double x;
            double slope;
        };
        std::vector<Edge> active;
        active.reserve(static_cast<std::size_t>(count));
        const auto remove = [&](int id) {
            std::erase_if(active, [id](const Edge& e) { return e.id == id; });
        };
        const auto add = [&](int id, int upper, int lower, double centre) {
            const double slope = (vx(lower) - vx(upper)) / (vy(lower) - vy(upper));
            active.push_back({id, vx(upper) + slope * (centre - vy(upper)), slope});
        };

        const int first = std::max(top, ToPixel(std::ceil(vy(order.front()) - 0.5)));
        const int last = std::min(bottom, ToPixel(std::floor(vy(order.back()) - 0.5)));
        std::size_t next = 0;
        for (int y = first; y <= last; ++y) {
            const double centre = y + 0.5;
            while (next < order.size() && vy(order[next]) <= centre) {
                const int i = order[next++];
                const int prev = i > 0 ? i - 1 : count - 1;
                const int following = i < count - 1 ? i + 1 : 0;
                if (vy(prev) <= y - 0.5)
                    remove(prev);
                else if (vy(prev) > centre)
                    add(prev, i, prev, centre);
                if (vy(following) <= y - 0.5)
                    remove(i);
                else if (vy(following) > centre)
                    add(i, i, following, centre);
            }

            std::sort(active.begin(), active.end(), [](const Edge& a, const Edge& b) { return a.x < b.x; });
            // An edge left without a partner (an open outline) is ignored.
            for (std::size_t k = 0; k + 1 < active.size(); k += 2) {
                const int from = std::max(left, ToPixel(std::ceil(active[k].x - 0.5)));
                const int to = std::min(right, ToPixel(std::floor(active[k + 1].x - 0.5)));
                if (from <= to && spans.size() < MaxPolySpans)
                    spans.push_back({y, from, to - from + 1});
            }
            for (Edge& e : active)
                e.x += e.slope;
        }
    }
    destImage->FillSpans(spans.data(), static_cast<int>(spans.size()), color, drawMode);
}

void Graphics::DrawString(const std::string& text, int x, int y)
{
    if (font)
        font->DrawString(this, x, y, text, color, clipRect);
}

int Graphics::StringWidth(const std::string& text) const
{
    return FontStringWidth(text);
}

int Graphics::FontStringWidth(const std::string& text) const
{
    return font ? font->StringWidth(text) : 0;
}

// ---- Image draws ------------------------------------------------------------

void Graphics::DrawImage(Image* image, int x, int y)
{
    if (image)
        DrawImageSrc(image, x, y, WholeImage(image));
}

void Graphics::DrawImageSrc(Image* image, int x, int y, const Rect& sourceRect)
{
    if (!image || !SourceInside(image, sourceRect))
        return;
    const int X = TranslatedX(x), Y = TranslatedY(y);
    const Rect c = Rect(X, Y, sourceRect.width, sourceRect.height).Intersection(clipRect);
    if (c.width <= 0 || c.height <= 0)
        return;
    const Rect shrunk(sourceRect.x + c.x - X, sourceRect.y + c.y - Y, c.width, c.height);
    destImage->BlitAt(image, c.x, c.y, shrunk, Tint(), drawMode);
}

void Graphics::DrawImageMirror(Image* image, int x, int y, bool mirror)
{
    if (image)
        DrawImageMirrorSrc(image, x, y, WholeImage(image), mirror);
}

void Graphics::DrawImageMirrorSrc(Image* image, int x, int y, const Rect& sourceRect, bool mirror)
{
    if (!mirror) {
        DrawImageSrc(image, x, y, sourceRect);
        return;
    }
    if (!image || !SourceInside(image, sourceRect))
        return;
    const int X = TranslatedX(x), Y = TranslatedY(y);
    const Rect c = Rect(X, Y, sourceRect.width, sourceRect.height).Intersection(clipRect);
    if (c.width <= 0 || c.height <= 0)
        return;
    // Cutting the destination's left side cuts the source's right side.
    const Rect shrunk(sourceRect.x + sourceRect.width - (c.x - X) - c.width, sourceRect.y + c.y - Y, c.width,
                      c.height);
    destImage->BlitMirrored(image, c.x, c.y, shrunk, Tint(), drawMode);
}

void Graphics::DrawImageStretched(Image* image, int x, int y, int width, int height)
{
    if (image)
        DrawImageStretchedSrc(image, Rect(x, y, width, height), WholeImage(image));
}

void Graphics::DrawImageStretchedSrc(Image* image, const Rect& destRect, const Rect& sourceRect)
{
    if (!image || !SourceInside(image, sourceRect))
        return;
    const Rect d(TranslatedX(destRect.x), TranslatedY(destRect.y), destRect.width, destRect.height);
    destImage->BlitStretched(image, d, sourceRect, clipRect, Tint(), drawMode, fastStretch);
}

void Graphics::DrawImageMirrorStretched(Image* image, const Rect& destRect, const Rect& sourceRect, bool mirror)
{
    if (!mirror) {
        DrawImageStretchedSrc(image, destRect, sourceRect);
        return;
    }
    if (!image || !SourceInside(image, sourceRect))
        return;
    const Rect d(TranslatedX(destRect.x), TranslatedY(destRect.y), destRect.width, destRect.height);
    destImage->BlitStretchedMirrored(image, d, sourceRect, clipRect, Tint(), drawMode, fastStretch);
}

void Graphics::DrawImageF(Image* image, float x, float y)
{
    if (image)
        DrawImageFSrc(image, x, y, WholeImage(image));
}

void Graphics::DrawImageFSrc(Image* image, float x, float y, const Rect& sourceRect)
{
    if (!image || !SourceInside(image, sourceRect))
        return;
    destImage->BlitAtF(image, translateX + x, translateY + y, sourceRect, clipRect, Tint(), drawMode);
}

void Graphics::DrawImageRotatedAroundF(Image* image, float x, float y, float centreX, float centreY, double angle)
{
    if (image)
        DrawImageRotatedAroundF(image, x, y, centreX, centreY, angle, WholeImage(image));
}

void Graphics::DrawImageRotatedAroundF(Image* image, float x, float y, float centreX, float centreY, double angle,
                                       const Rect& sourceRect)
{
    if (!image || !SourceInside(image, sourceRect))
        return;
    destImage->BlitRotated(image, translateX + x, translateY + y, sourceRect, clipRect, Tint(), drawMode, angle,
                           centreX, centreY);
}

void Graphics::DrawImageRotatedAround(Image* image, int x, int y, int centreX, int centreY, double angle)
{
    if (image)
        DrawImageRotatedAround(image, x, y, centreX, centreY, angle, WholeImage(image));
}

void Graphics::DrawImageRotatedAround(Image* image, int x, int y, int centreX, int centreY, double angle,
                                      const Rect& sourceRect)
{
    DrawImageRotatedAroundF(image, static_cast<float>(x), static_cast<float>(y), static_cast<float>(centreX),
                            static_cast<float>(centreY), angle, sourceRect);
}

void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle)
{
    if (image)
        DrawImageRotatedF(image, x, y, angle, WholeImage(image));
}

void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, const Rect& sourceRect)
{
    DrawImageRotatedAroundF(image, x, y, static_cast<float>(sourceRect.width) * 0.5f,
                            static_cast<float>(sourceRect.height) * 0.5f, angle, sourceRect);
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle)
{
    if (image)
        DrawImageRotated(image, x, y, angle, WholeImage(image));
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, const Rect& sourceRect)
{
    // Integer halves: an odd size loses its half pixel.
    DrawImageRotatedAround(image, x, y, sourceRect.width / 2, sourceRect.height / 2, angle, sourceRect);
}

void Graphics::DrawImageMatrix(Image* image, const Matrix3& matrix, float x, float y)
{
    if (image)
        DrawImageMatrixSrc(image, matrix, x, y, WholeImage(image));
}

void Graphics::DrawImageMatrixSrc(Image* image, const Matrix3& matrix, float x, float y, const Rect& sourceRect)
{
    if (!image || !SourceInside(image, sourceRect))
        return;
    destImage->BlitMatrix(image, translateX + x, translateY + y, matrix, clipRect, Tint(), drawMode, sourceRect,
                          linearBlend);
}

void Graphics::DrawTriangleTex(Image* image, const TriVertex& v1, const TriVertex& v2, const TriVertex& v3)
{
    const TriVertex triangle[1][3] = {{v1, v2, v3}};
    DrawTrianglesTex(image, triangle, 1);
}

void Graphics::DrawTrianglesTex(Image* image, const TriVertex (*triangles)[3], int triangleCount)
{
    if (!image || !triangles)
        return;
    destImage->BlitTriangles(image, triangles, triangleCount, clipRect, Tint(), drawMode, translateX, translateY,
                             linearBlend);
}

void Graphics::DrawImageTransform(Image* image, const Transform& transform, float x, float y)
{
    if (image)
        DrawImageTransformCommon(image, transform, WholeImage(image), x, y, false);
}

void Graphics::DrawImageTransformF(Image* image, const Transform& transform, float x, float y)
{
    if (image)
        DrawImageTransformCommon(image, transform, WholeImage(image), x, y, true);
}

void Graphics::DrawImageTransformSrc(Image* image, const Transform& transform, const Rect& sourceRect, float x,
                                     float y)
{
    DrawImageTransformCommon(image, transform, sourceRect, x, y, false);
}

void Graphics::DrawImageTransformSrcF(Image* image, const Transform& transform, const Rect& sourceRect, float x,
                                      float y)
{
    DrawImageTransformCommon(image, transform, sourceRect, x, y, true);
}

void Graphics::DrawImageTransformCommon(Image* image, const Transform& t, const Rect& sourceRect, float x, float y,
                                        bool floatPlacement)
{
    if (!image)
        return;
    if (t.fullMatrix || (floatPlacement && DDImage::ImageUses3D(destImage))) {
        Transform built = t;  // the matrix is built on demand
        DrawImageMatrixSrc(image, built.GetMatrix(), x, y, sourceRect);
        return;
    }

    const float hw = static_cast<float>(sourceRect.width) * 0.5f;
    const float hh = static_cast<float>(sourceRect.height) * 0.5f;
    // Adding 0.5 before truncating places positive positions on the nearest pixel.
    if (t.hasRotation) {
        const float cx = hw - t.preTranslateX, cy = hh - t.preTranslateY;
        const float px = x + t.postTranslateX - cx + 0.5f, py = y + t.postTranslateY - cy + 0.5f;
        if (floatPlacement)
            DrawImageRotatedAroundF(image, px, py, cx, cy, t.rotation, sourceRect);
        else
            DrawImageRotatedAround(image, ToPixel(px), ToPixel(py), ToPixel(cx), ToPixel(cy),
                                   t.rotation, sourceRect);
    } else if (t.hasScale) {
        if (t.scaleX == -1.0f && t.scaleY == 1.0f) {
            DrawImageMirrorSrc(image, ToPixel(t.preTranslateX + x + t.postTranslateX - hw + 0.5f),
                               ToPixel(t.preTranslateY + y + t.postTranslateY - hh + 0.5f), sourceRect, true);
        } else {
            const bool mirror = t.scaleX == -1.0f;
            const float sw = t.scaleX * hw, sh = t.scaleY * hh;
            const Rect d(ToPixel(x + t.postTranslateX - sw), ToPixel(y + t.postTranslateY - sh),
                         ToPixel(2 * sw), ToPixel(2 * sh));
            DrawImageMirrorStretched(image, d, sourceRect, mirror);
        }
    } else {
        const float px = t.preTranslateX + x + t.postTranslateX - hw + 0.5f;
        const float py = t.preTranslateY + y + t.postTranslateY - hh + 0.5f;
        if (floatPlacement)
            DrawImageFSrc(image, px, py, sourceRect);
        else
            DrawImageSrc(image, ToPixel(px), ToPixel(py), sourceRect);
    }
}

void Graphics::DrawImageCel(Image* image, int x, int y, int cel)
{
    // A grid without columns has no cells.
    if (!image || image->celColumns <= 0)
        return;
    DrawImageCelColRow(image, x, y, cel % image->celColumns, cel / image->celColumns);
}

void Graphics::DrawImageCelColRow(Image* image, int x, int y, int column, int row)
{
    if (!image || column < 0 || row < 0 || column >= image->celColumns || row >= image->celRows)
        return;
    DrawImageSrc(image, x, y, image->GetCelRectColRow(column, row));
}

void Graphics::DrawImageCelInRect(Image* image, const Rect& destRect, int cel)
{
    if (!image || image->celColumns <= 0)
        return;
    DrawImageCelInRect(image, destRect, cel % image->celColumns, cel / image->celColumns);
}

void Graphics::DrawImageCelInRect(Image* image, const Rect& destRect, int column, int row)
{
    if (!image || column < 0 || row < 0 || column >= image->celColumns || row >= image->celRows)
        return;
    DrawImageStretchedSrc(image, destRect, image->GetCelRectColRow(column, row));
}

void Graphics::DrawNineGrid(Image* image, const Rect& destRect)
{
    if (image)
        DrawNineGridSrc(image, destRect, WholeImage(image));
}

void Graphics::DrawNineGridSrc(Image* image, const Rect& d, const Rect& s)
{
    if (!image || s.width <= 0 || s.height <= 0 || !SourceInside(image, s))
        return;
    const int cw = s.width / 3, ch = s.height / 3;
    const int mw = s.width - 2 * cw, mh = s.height - 2 * ch;  // at least 1
    const int rightX = d.x + d.width - cw, bottomY = d.y + d.height - ch;

    DrawImageSrc(image, d.x, d.y, Rect(s.x, s.y, cw, ch));
    DrawImageSrc(image, rightX, d.y, Rect(s.x + cw + mw, s.y, cw, ch));
    DrawImageSrc(image, d.x, bottomY, Rect(s.x, s.y + ch + mh, cw, ch));
    DrawImageSrc(image, rightX, bottomY, Rect(s.x + cw + mw, s.y + ch + mh, cw, ch));

    const int across = CeilDiv(d.width - 2 * cw, mw);
    const int down = CeilDiv(d.height - 2 * ch, mh);

    Graphics edges(*this);
    edges.ClipRect(d.x + cw, d.y, d.width - 2 * cw, d.height);
    for (int i = 0; i < across; ++i) {
        edges.DrawImageSrc(image, d.x + cw + i * mw, d.y, Rect(s.x + cw, s.y, mw, ch));
        edges.DrawImageSrc(image, d.x + cw + i * mw, bottomY, Rect(s.x + cw, s.y + ch + mh, mw, ch));
    }

    Graphics sides(*this);
    sides.ClipRect(d.x, d.y + ch, d.width, d.height - 2 * ch);
    for (int j = 0; j < down; ++j) {
        sides.DrawImageSrc(image, d.x, d.y + ch + j * mh, Rect(s.x, s.y + ch, cw, mh));
        sides.DrawImageSrc(image, rightX, d.y + ch + j * mh, Rect(s.x + cw + mw, s.y + ch, cw, mh));
    }

    Graphics centre(*this);
    centre.ClipRect(d.x + cw, d.y + ch, d.width - 2 * cw, d.height - 2 * ch);
    for (int i = 0; i < across; ++i)
        for (int j = 0; j < down; ++j)
            centre.DrawImageSrc(image, d.x + cw + i * mw, d.y + ch + j * mh, Rect(s.x + cw, s.y + ch, mw, mh));
}

// ---- Colour-coded and wrapped text -------------------------------------------

int Graphics::DrawColoredString(const std::string& text, int x, int y, int width, int justification, bool draw,
                                int start, int length, int oldColor)
{
    if (oldColor == -1)
        oldColor = static_cast<int>(color.ToInt());
    if (draw && (justification == JustifyCentre || justification == JustifyRight)) {
        const int measured = DrawColoredString(text, x, y, width, JustifyLeft, false, start, length, oldColor);
        if (justification == JustifyRight)
            x += width - measured;
        else
            x += (width - measured) / 2;
    }

    const std::size_t size = text.size();
    const std::size_t begin = static_cast<std::size_t>(std::clamp<long long>(start, 0, static_cast<long long>(size)));
    const std::size_t end =
        length < 0 ? size : static_cast<std::size_t>(std::clamp<long long>(static_cast<long long>(start) + length,
                                                                           static_cast<long long>(begin),
                                                                           static_cast<long long>(size)));
    std::string run;
    int accumulated = 0;
    for (std::size_t i = begin; i < end;) {
        if (text[i] == '^' && writeColoredString) {
            if (i + 1 < end && text[i + 1] == '^') {
                run += '^';
                i += 2;
                continue;
            }
            if (end - i < 8)
                break;  // a cut-off code ends the text
            const std::uint32_t value = ColorCodeValue(text, i, oldColor);
            if (draw) {
                DrawString(run, x + accumulated, y);
                color = Color(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                              static_cast<int>(value & 0xFF), color.alpha);
            }
            accumulated += FontStringWidth(run);
            run.clear();
            i += 8;
            continue;
        }
        run += text[i];
        ++i;
    }
    if (draw)
        DrawString(run, x + accumulated, y);
    return accumulated + FontStringWidth(run);
}

int Graphics::DrawColoredStringAt(const std::string& text, int x, int y, int oldColor)
{
    return DrawColoredString(text, x, y, -1, JustifyLeft, true, 0, -1, oldColor);
}

int Graphics::DrawWrappedLine(const std::string& text, int x, int y, int width, int justification, int oldColor,
                              int start, int length, int limit)
{
    if (static_cast<long long>(start) + length > limit) {
        length = limit - start;
        if (length <= 0)
            return -1;
    }
    return DrawColoredString(text, x, y, width, justification, true, start, length, oldColor);
}

int Graphics::DrawWrappedText(const std::string& text, const Rect& rect, int lineSpacing, int justification,
                              int limit)
{
    if (!font)
        return 0;
    const Color savedColor = color;
    std::uint32_t packed = color.ToInt();
    // An opaque colour would read as -1 when it is white.
    if ((packed >> 24) == 0xFF)
        packed &= 0x00FFFFFF;
    const int oldColor = static_cast<int>(packed);

    const int n = static_cast<int>(std::min<std::size_t>(text.size(), INT32_MAX));
    if (limit < 0)
        limit = n;
    if (lineSpacing == -1)
        lineSpacing = font->GetLineSpacing();
    int y = font->GetAscent() - font->GetAscentPadding();

    int lineStart = 0;
    int breakPoint = -1;
    int lineWidth = 0;
    char previous = 0;
    char lastExamined = 0;
    bool stopped = false;
    int i = 0;
    while (i < n) {
        char c = text[static_cast<std::size_t>(i)];
        lastExamined = c;
        if (c == '^' && writeColoredString && i + 1 < n) {
            if (text[static_cast<std::size_t>(i + 1)] != '^') {
                i += 8;  // a colour code takes no room
                continue;
            }
            ++i;  // "^^" is measured as its second "^"
        } else if (c == ' ') {
            breakPoint = i;
        } else if (c == '\n') {
            breakPoint = i;
            lineWidth = rect.width + 1;  // forces the break
            ++i;
        }

        lineWidth += font->CharWidthKern(c, previous);
        previous = c;
        if (lineWidth <= rect.width) {
            ++i;
            continue;
        }

        if (breakPoint != -1) {
            const int lineTop = ToPixel(translateY + static_cast<float>(rect.y + y));
            if (lineTop >= clipRect.y && lineTop < clipRect.y + clipRect.height + lineSpacing)
                DrawWrappedLine(text, rect.x, rect.y + y, rect.width, justification, oldColor, lineStart,
                                breakPoint - lineStart, limit);
            const bool newline = text[static_cast<std::size_t>(breakPoint)] == '\n';
            i = breakPoint + 1;
            if (!newline)
                while (i < n && text[static_cast<std::size_t>(i)] == ' ')
                    ++i;
        } else {
            if (i <= lineStart)
                i = lineStart + 1;
            if (DrawWrappedLine(text, rect.x, rect.y + y, rect.width, justification, oldColor, lineStart,
                                i - lineStart, limit) == -1) {
                stopped = true;
                break;
            }
        }
        y += lineSpacing;
        lineStart = i;
        breakPoint = -1;
        lineWidth = 0;
        previous = 0;
    }

    if (lineStart < n) {
        if (DrawWrappedLine(text, rect.x, rect.y + y, rect.width, justification, oldColor, lineStart,
                            n - lineStart, limit) != -1)
            y += lineSpacing;
    } else if (!stopped && lastExamined == '\n') {
        y += lineSpacing;
    }

    color = savedColor;
    return font->GetDescent() + y - lineSpacing;
}

int Graphics::MeasureWrappedText(const Graphics& g, int width, const std::string& text, int lineSpacing)
{
    Graphics measure;
    measure.SetFont(g.GetFont());
    return measure.DrawWrappedText(text, Rect(0, 0, width, 0), lineSpacing, JustifyLeft, -1);
}

void DrawStringWithShadow(Graphics& g, const std::string& text, int x, int y, int shadow, int offset)
{
    const Color saved = g.GetColor();
    g.SetColor(Color::FromArgb(static_cast<std::uint32_t>(shadow)));
    g.DrawString(text, x + offset, y + offset);
    g.SetColor(saved);
    g.DrawString(text, x, y);
}

} // namespace Kova
