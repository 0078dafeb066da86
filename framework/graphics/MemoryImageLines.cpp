// Lines on software images: plain lines in normal and additive mode (one
// Bresenham walk with a fractional start) and the antialiased line.

#include "framework/graphics/MemoryImage.h"

#include "framework/graphics/PixelMath.h"
#include "framework/graphics/SaturationTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Kova {

namespace {

using namespace PixelMath;

int TruncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, -2147483648.0, 2147483647.0));
}

long long RoundToLong(double value)
{
    if (std::isnan(value))
        return 0;
    return std::llround(std::clamp(value, -9.0e15, 9.0e15));
}

// An 8-bit value scaled into its channel mask with rounding: ((c M + M / 2) >> 8) AND M
// comes to this for every byte-wide mask, so 255 becomes 254.
constexpr std::uint32_t ScaleChannel(std::uint32_t value, std::uint32_t factor)
{
    return (value * factor + 127) >> 8;
}

// Walks a plain line from end to end along its major axis, calling plot(x, y)
// for each pixel. The additive variants start their error term without the
// start's fraction.
template <class Plot>
void WalkPlainLine(double x1, double y1, double x2, double y2, bool fractionalStart, Plot plot)
{
    const bool steep = std::abs(x2 - x1) <= std::abs(y2 - y1);
    double startMajor = steep ? y1 : x1, startMinor = steep ? x1 : y1;
    double endMajor = steep ? y2 : x2, endMinor = steep ? x2 : y2;
    if (startMajor > endMajor) {
        std::swap(startMajor, endMajor);
        std::swap(startMinor, endMinor);
    }
    const int minorStep = endMinor >= startMinor ? 1 : -1;
    const double m = std::abs(endMinor - startMinor), M = std::abs(endMajor - startMajor);
    const long long twoMinor = TruncToInt(2 * m);
    const long long firstError = TruncToInt(2 * m - M);
    const long long minorError = TruncToInt(2 * m - 2 * M);
    const double fraction = startMinor - std::trunc(startMinor);
    long long error = fractionalStart ? TruncToInt(fraction * static_cast<double>(twoMinor) + firstError) : firstError;

    const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
    const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
    int major = TruncToInt(startMajor), minor = TruncToInt(startMinor);
    plot(steep ? minor : major, steep ? major : minor);
    for (++major; major <= endMajor; ++major) {
        if (error < 1) {
            error += twoMinor;
        } else {
            minor += minorStep;
            error += minorError;
            const int x = steep ? minor : major, y = steep ? major : minor;
            if (x < minX || x > maxX || y < minY || y > maxY)
                return;
        }
        plot(steep ? minor : major, steep ? major : minor);
    }
}

} // namespace

void MemoryImage::DrawLine(double startX, double startY, double endX, double endY, const Color& color,
                           int drawMode)
{
    if (startY == endY) {
        const int x = TruncToInt(std::min(startX, endX));
        FillRect(Rect(x, TruncToInt(startY), TruncToInt(std::max(startX, endX)) - x + 1, 1), color, drawMode);
    } else if (startX == endX) {
        const int y = TruncToInt(std::min(startY, endY));
        FillRect(Rect(TruncToInt(startX), y, 1, TruncToInt(std::max(startY, endY)) - y + 1), color, drawMode);
    } else if (drawMode == 0) {
        DrawNormalLine(startX, startY, endX, endY, color);
    } else if (drawMode == 1) {
        DrawAdditiveLine(startX, startY, endX, endY, color);
    }
    RecordBitsChange();
}

void MemoryImage::DrawSmoothLine(double startX, double startY, double endX, double endY, const Color& color,
                                 int drawMode)
{
    if (startY == endY) {
        const int x = TruncToInt(std::min(startX, endX));
        FillRect(Rect(x, TruncToInt(startY), TruncToInt(std::max(startX, endX)) - x + 1, 1), color, drawMode);
    } else if (startX == endX) {
        const int y = TruncToInt(std::min(startY, endY));
        FillRect(Rect(TruncToInt(startX), y, 1, TruncToInt(std::max(startY, endY)) - y + 1), color, drawMode);
    } else if (drawMode == 0) {
        DrawNormalSmoothLine(startX, startY, endX, endY, color);
    }
    RecordBitsChange();
}

void MemoryImage::DrawNormalLine(double x1, double y1, double x2, double y2, const Color& color)
{
    std::uint32_t* pixels = GetBits();
    const std::uint32_t c = color.ToInt();
    const std::uint32_t a = Alpha(c);
    const std::uint32_t cr = Red(c), cg = Green(c), cb = Blue(c);
    std::uint32_t stored;
    if (a == 255) {
        stored = Pack(255, ScaleChannel(cr, 255), ScaleChannel(cg, 255), ScaleChannel(cb, 255));
    } else {
        // The premultiplied colour, packed into the channels.
        stored = Pack(0, ScaleChannel((cr * a + 128) >> 8, 255), ScaleChannel((cg * a + 128) >> 8, 255),
                      ScaleChannel((cb * a + 128) >> 8, 255));
    }
    const std::uint32_t keep = 256 - a;
    WalkPlainLine(x1, y1, x2, y2, true, [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        std::uint32_t& d = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(x)];
        if (a == 255) {
            d = stored;
            return;
        }
        const auto channel = [&](std::uint32_t dc, std::uint32_t sc) {
            return std::min(ScaleChannel(dc, keep) + sc, 255u);
        };
        d = Pack(255, channel(Red(d), Red(stored)), channel(Green(d), Green(stored)), channel(Blue(d), Blue(stored)));
    });
}

void MemoryImage::DrawAdditiveLine(double x1, double y1, double x2, double y2, const Color& color)
{
    std::uint32_t* pixels = GetBits();
    const std::uint32_t c = color.ToInt();
    const std::uint32_t a = Alpha(c);
    const std::uint32_t ar = (Red(c) * a) / 255, ag = (Green(c) * a) / 255, ab = (Blue(c) * a) / 255;
    const std::uint8_t* sat = SaturationTable.data();
    WalkPlainLine(x1, y1, x2, y2, false, [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        std::uint32_t& d = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(x)];
        d = Pack(255, sat[Red(d) + ar], sat[Green(d) + ag], sat[Blue(d) + ab]);
    });
}

void MemoryImage::DrawNormalSmoothLine(double x1, double y1, double x2, double y2, const Color& color)
{
    std::uint32_t* pixels = GetBits();
    const std::uint32_t c = color.ToInt();
    const std::uint32_t a = Alpha(c);
    const std::uint32_t cr = Red(c), cg = Green(c), cb = Blue(c);

    // Both bounds are checked: a line stepping left has its neighbour at x - 1.
    const auto plot = [&](int x, int y, std::uint32_t coverage) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        if (a < 255)
            coverage = ((a + 1) * coverage) >> 8;
        if (coverage == 0)
            return;
        std::uint32_t& d = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(x)];
        const OverWeight o = ComputeOverWeight(coverage, Alpha(d));
        const std::uint32_t w = o.weight, keep = 256 - o.weight;
        d = Pack(o.newAlpha, (Red(d) * keep + cr * w) >> 8, (Green(d) * keep + cg * w) >> 8,
                 (Blue(d) * keep + cb * w) >> 8);
    };

    int xs = TruncToInt(x1), ys = TruncToInt(y1), xe = TruncToInt(x2), ye = TruncToInt(y2);
    if (ye < ys) {
        std::swap(xs, xe);
        std::swap(ys, ye);
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const long long across = std::abs(static_cast<long long>(xe) - xs);
    const long long down = static_cast<long long>(ye) - ys;
    const int xStep = xe >= xs ? 1 : -1;
    const double dx = std::abs(x2 - x1), dy = y2 - y1;
    const bool yMajor = across < down;

    long long fraction = RoundToLong(std::abs(x1 - xs) * std::abs(y1 - ys) * 65536);
    const long long slope = RoundToLong(yMajor ? 65536 * dx / dy : 65536 * dy / dx);
    const auto coverageOf = [](long long f) { return 255 - static_cast<std::uint32_t>((f >> 8) & 255); };

    plot(xs, ys, coverageOf(fraction));
    int x = xs, y = ys;
    const long long steps = (yMajor ? down : across) - 1;
    for (long long step = 0; step < steps; ++step) {
        fraction += slope;
        if (fraction > 0xFFFF) {
            fraction &= 0xFFFF;
            if (yMajor)
                x += xStep;
            else
                ++y;
        }
        if (yMajor)
            ++y;
        else
            x += xStep;
        const std::uint32_t k = coverageOf(fraction);
        plot(x, y, k);
        if (yMajor)
            plot(x + xStep, y, 255 - k);
        else
            plot(x, y + 1, 255 - k);
    }
    plot(xe, ye, coverageOf(fraction));
}

} // namespace Kova
