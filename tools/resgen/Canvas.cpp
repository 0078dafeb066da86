#include "tools/resgen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Kova::ResGen {

namespace {

int Channel(std::uint32_t color, int shift)
{
    return static_cast<int>((color >> shift) & 0xFF);
}

// Coverage of a pixel by a shape given as a signed distance (negative inside).
int CoverageOf(double distance)
{
    return static_cast<int>(std::clamp(0.5 - distance, 0.0, 1.0) * 255.0 + 0.5);
}

} // namespace

std::uint32_t Argb(int a, int r, int g, int b)
{
    const auto c = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

std::uint32_t Darker(std::uint32_t color, int num, int den)
{
    std::uint32_t out = color & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= static_cast<std::uint32_t>(Channel(color, shift) * num / den) << shift;
    return out;
}

std::uint32_t Lighter(std::uint32_t color)
{
    std::uint32_t out = color & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= static_cast<std::uint32_t>((Channel(color, shift) + 255) / 2) << shift;
    return out;
}

std::uint32_t WithAlpha(std::uint32_t color, int alpha)
{
    return (color & 0x00FFFFFFu) | static_cast<std::uint32_t>(std::clamp(alpha, 0, 255)) << 24;
}

std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double v = Channel(a, shift) + (Channel(b, shift) - Channel(a, shift)) * t;
        out |= static_cast<std::uint32_t>(std::lround(v)) << shift;
    }
    return out;
}

std::uint32_t ColorOf(const std::string& text)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : text)
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    // Texts that differ in one letter land far apart.
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    hash *= 0xC2B2AE35u;
    hash ^= hash >> 16;
    // A hue around the wheel at a friendly brightness.
    const double hue = (hash % 360) / 60.0;
    const double x = 1 - std::fabs(std::fmod(hue, 2.0) - 1);
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
    case 0: r = 1, g = x; break;
    case 1: r = x, g = 1; break;
    case 2: g = 1, b = x; break;
    case 3: g = x, b = 1; break;
    case 4: r = x, b = 1; break;
    default: r = 1, b = x; break;
    }
    const auto c = [](double v) { return static_cast<int>(60 + v * 160); };
    return Argb(255, c(r), c(g), c(b));
}

void Put(Picture& p, int x, int y, std::uint32_t color)
{
    if (x >= 0 && y >= 0 && x < p.width && y < p.height)
        p.At(x, y) = color;
}

void Blend(Picture& p, int x, int y, std::uint32_t color, int coverage)
{
    if (x < 0 || y < 0 || x >= p.width || y >= p.height || coverage <= 0)
        return;
    const int sa = Channel(color, 24) * std::min(coverage, 255) / 255;
    if (sa == 0)
        return;
    std::uint32_t& d = p.At(x, y);
    const int da = Channel(d, 24);
    const int outA = sa + da * (255 - sa) / 255;
    if (outA == 0)
        return;
    std::uint32_t out = static_cast<std::uint32_t>(outA) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const int v = (Channel(color, shift) * sa + Channel(d, shift) * da * (255 - sa) / 255) / outA;
        out |= static_cast<std::uint32_t>(std::clamp(v, 0, 255)) << shift;
    }
    d = out;
}

void FillRect(Picture& p, int x, int y, int w, int h, std::uint32_t color)
{
    for (int row = std::max(y, 0); row < std::min(y + h, p.height); ++row)
        for (int col = std::max(x, 0); col < std::min(x + w, p.width); ++col)
            p.At(col, row) = color;
}

void BlendRect(Picture& p, int x, int y, int w, int h, std::uint32_t color)
{
    for (int row = std::max(y, 0); row < std::min(y + h, p.height); ++row)
        for (int col = std::max(x, 0); col < std::min(x + w, p.width); ++col)
            Blend(p, col, row, color);
}

void FillDisc(Picture& p, double cx, double cy, double r, std::uint32_t color)
{
    ShadeEllipse(p, static_cast<int>(cx - r) - 1, static_cast<int>(cy - r) - 1, static_cast<int>(2 * r) + 3,
                 static_cast<int>(2 * r) + 3, cx, cy, r, r, [&](double d) { return d <= 1 ? color : 0u; });
}

void BlendDisc(Picture& p, double cx, double cy, double r, std::uint32_t color)
{
    for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y)
        for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x)
            Blend(p, x, y, color, CoverageOf(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - r));
}

void BlendRing(Picture& p, double cx, double cy, double r, double thickness, std::uint32_t color)
{
    const double half = thickness / 2;
    for (int y = static_cast<int>(cy - r - half) - 1; y <= static_cast<int>(cy + r + half) + 1; ++y)
        for (int x = static_cast<int>(cx - r - half) - 1; x <= static_cast<int>(cx + r + half) + 1; ++x)
            Blend(p, x, y, color, CoverageOf(std::fabs(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - r) - half));
}

void BlendLine(Picture& p, double x0, double y0, double x1, double y1, double thickness, std::uint32_t color)
{
    const double half = thickness / 2;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double length2 = std::max(dx * dx + dy * dy, 1e-9);
    const int left = static_cast<int>(std::min(x0, x1) - half) - 1;
    const int right = static_cast<int>(std::max(x0, x1) + half) + 1;
    const int top = static_cast<int>(std::min(y0, y1) - half) - 1;
    const int bottom = static_cast<int>(std::max(y0, y1) + half) + 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const double px = x + 0.5 - x0;
            const double py = y + 0.5 - y0;
            const double t = std::clamp((px * dx + py * dy) / length2, 0.0, 1.0);
            Blend(p, x, y, color, CoverageOf(std::hypot(px - t * dx, py - t * dy) - half));
        }
}

void BlendPolygon(Picture& p, const std::vector<double>& xy, std::uint32_t color)
{
    const std::size_t n = xy.size() / 2;
    if (n < 3)
        return;
    double minX = xy[0], maxX = xy[0], minY = xy[1], maxY = xy[1];
    for (std::size_t i = 0; i < n; ++i) {
        minX = std::min(minX, xy[2 * i]);
        maxX = std::max(maxX, xy[2 * i]);
        minY = std::min(minY, xy[2 * i + 1]);
        maxY = std::max(maxY, xy[2 * i + 1]);
    }
    const auto inside = [&](double sx, double sy) {
        bool in = false;
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const double xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
            if ((yi > sy) != (yj > sy) && sx < (xj - xi) * (sy - yi) / (yj - yi) + xi)
                in = !in;
        }
        return in;
    };
    for (int y = std::max(static_cast<int>(std::floor(minY)), 0); y <= std::min(static_cast<int>(maxY), p.height - 1);
         ++y)
        for (int x = std::max(static_cast<int>(std::floor(minX)), 0);
             x <= std::min(static_cast<int>(maxX), p.width - 1); ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
            Blend(p, x, y, color, hits * 255 / 16);
        }
}

void BlendStar(Picture& p, double cx, double cy, double outer, double inner, int points, double turn,
               std::uint32_t color)
{
    std::vector<double> xy;
    for (int i = 0; i < 2 * points; ++i) {
        const double angle = turn + i * 3.14159265358979 / points - 3.14159265358979 / 2;
        const double r = i % 2 == 0 ? outer : inner;
        xy.push_back(cx + r * std::cos(angle));
        xy.push_back(cy + r * std::sin(angle));
    }
    BlendPolygon(p, xy, color);
}

void BlendRoundRect(Picture& p, double x, double y, double w, double h, double r, std::uint32_t color)
{
    r = std::min({r, w / 2, h / 2});
    for (int py = static_cast<int>(y); py < static_cast<int>(std::ceil(y + h)); ++py)
        for (int px = static_cast<int>(x); px < static_cast<int>(std::ceil(x + w)); ++px) {
            const double cx = std::clamp(px + 0.5, x + r, x + w - r);
            const double cy = std::clamp(py + 0.5, y + r, y + h - r);
            const double d = std::hypot(px + 0.5 - cx, py + 0.5 - cy) - r;
            const double edge = std::min({px + 0.5 - x, x + w - px - 0.5, py + 0.5 - y, y + h - py - 0.5});
            Blend(p, px, py, color, CoverageOf(std::max(d, -edge)));
        }
}

void VerticalGradient(Picture& p, int x, int y, int w, int h, std::uint32_t top, std::uint32_t bottom, int steps)
{
    for (int row = 0; row < h; ++row) {
        const int band = h > 1 ? row * steps / h : 0;
        FillRect(p, x, y + row, w, 1, Mix(top, bottom, steps > 1 ? band / static_cast<double>(steps - 1) : 0));
    }
}

void BlendGlow(Picture& p, double cx, double cy, double rx, double ry, std::uint32_t color, double power)
{
    const int alpha = Channel(color, 24);
    for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y)
        for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
            const double d = std::hypot((x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry);
            if (d >= 1)
                continue;
            // In steps of 8, so that a glow keeps few colours.
            const int a = static_cast<int>(alpha * std::pow(1 - d, power)) / 8 * 8;
            Blend(p, x, y, WithAlpha(color, a));
        }
}

void DrawPanel(Picture& p, int x, int y, int w, int h, std::uint32_t body, int radius)
{
    BlendRoundRect(p, x, y, w, h, radius, Darker(body, 2, 5));
    Picture inner(w - 4, h - 4);
    VerticalGradient(inner, 0, 0, inner.width, inner.height, Lighter(body), Darker(body, 4, 5), 16);
    for (int yy = 0; yy < inner.height; ++yy)
        for (int xx = 0; xx < inner.width; ++xx) {
            const double cx = std::clamp(xx + 0.5, radius - 2.0, inner.width - radius + 2.0);
            const double cy = std::clamp(yy + 0.5, radius - 2.0, inner.height - radius + 2.0);
            if (std::hypot(xx + 0.5 - cx, yy + 0.5 - cy) > std::max(radius - 2, 0))
                inner.At(xx, yy) = 0;
        }
    BlendPicture(p, inner, x + 2, y + 2);
    BlendRect(p, x + radius, y + 2, w - 2 * radius, 1, 0x80FFFFFF);
}

void BlendPicture(Picture& into, const Picture& from, int x, int y)
{
    for (int row = 0; row < from.height; ++row)
        for (int col = 0; col < from.width; ++col)
            Blend(into, x + col, y + row, from.At(col, row));
}

Picture Scaled(const Picture& from, int w, int h)
{
    Picture out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int x0 = x * from.width / w, x1 = std::max(x0 + 1, (x + 1) * from.width / w);
            const int y0 = y * from.height / h, y1 = std::max(y0 + 1, (y + 1) * from.height / h);
            long sum[4] = {0, 0, 0, 0};
            long count = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint32_t c = from.At(sx, sy);
                    const int a = Channel(c, 24);
                    sum[0] += a;
                    for (int k = 1; k < 4; ++k)
                        sum[k] += Channel(c, 24 - 8 * k) * a;
                    ++count;
                }
            const int a = static_cast<int>(sum[0] / count);
            out.At(x, y) = sum[0] == 0 ? 0
                                       : Argb(a, static_cast<int>(sum[1] / sum[0]), static_cast<int>(sum[2] / sum[0]),
                                              static_cast<int>(sum[3] / sum[0]));
        }
    return out;
}

std::uint32_t Dice::Next()
{
    // xorshift32: small, fast and the same everywhere.
    mState ^= mState << 13;
    mState ^= mState >> 17;
    mState ^= mState << 5;
    return mState;
}

int TextWidth(const std::string& text, const TextStyle& style)
{
    int width = 0;
    for (const char c : text)
        width += RenderGlyph(style.face, static_cast<unsigned char>(c), style.size).advance;
    return width + 2 * style.outline;
}

void DrawText(Picture& p, int x, int baseline, const std::string& text, const TextStyle& style)
{
    const auto stamp = [&](int dx, int dy, std::uint32_t color) {
        int pen = x + style.outline;
        for (const char c : text) {
            const Glyph& g = RenderGlyph(style.face, static_cast<unsigned char>(c), style.size);
            for (int gy = 0; gy < g.height; ++gy)
                for (int gx = 0; gx < g.width; ++gx)
                    Blend(p, pen + g.left + gx + dx, baseline - g.top + gy + dy, color,
                          g.coverage[static_cast<std::size_t>(gy * g.width + gx)]);
            pen += g.advance;
        }
    };
    if (style.shadow)
        stamp(std::max(1, style.size / 12), std::max(1, style.size / 12), 0x90000000);
    for (int dy = -style.outline; dy <= style.outline; ++dy)
        for (int dx = -style.outline; dx <= style.outline; ++dx)
            if ((dx != 0 || dy != 0) && dx * dx + dy * dy <= style.outline * style.outline + 1)
                stamp(dx, dy, style.outlineColor);
    stamp(0, 0, style.color);
}

void DrawTextInBox(Picture& p, int x, int y, int w, int h, const std::string& text, TextStyle style)
{
    style.size = std::min(style.size, h);
    while (style.size > 6 && (TextWidth(text, style) > w || MetricsOf(style.face, style.size).ascent > h))
        --style.size;
    const FaceMetrics m = MetricsOf(style.face, style.size);
    const int capHeight = m.ascent * 3 / 4;
    DrawText(p, x + (w - TextWidth(text, style)) / 2, y + (h + capHeight) / 2, text, style);
}

std::string Words(const std::string& name)
{
    std::string out;
    bool startOfWord = true;
    for (const char c : name) {
        if (c == '_') {
            out += ' ';
            startOfWord = true;
            continue;
        }
        out += startOfWord ? c : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        startOfWord = false;
    }
    return out;
}

} // namespace Kova::ResGen
