// Lines on software images: plain lines in normal and additive mode (one
// Bresenham walk with a fractional start) and the antialiased line.

#include "framework/graphics/MemoryImage.h"

#include "framework/graphics/LineStepping.h"
#include "framework/graphics/PixelMath.h"
#include "framework/graphics/SaturationTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Kova {

namespace {

using namespace PixelMath;

// An 8-bit value scaled into its channel mask with rounding: ((c M + M / 2) >> 8) AND M
// comes to this for every byte-wide mask, so 255 becomes 254.
constexpr std::uint32_t ScaleChannel(std::uint32_t value, std::uint32_t factor)
{
    return (value * factor + 127) >> 8;
}

} // namespace

void MemoryImage::DrawLine(double startX, double startY, double endX, double endY, const Color& color,
                           DrawMode drawMode)
{
    if (const auto axis = LineStepping::AxisLineRect(startX, startY, endX, endY))
        FillRect(*axis, color, drawMode);
    else if (drawMode == DrawMode::Normal)
        DrawNormalLine(startX, startY, endX, endY, color);
    else if (drawMode == DrawMode::Additive)
        DrawAdditiveLine(startX, startY, endX, endY, color);
    RecordBitsChange();
}

void MemoryImage::DrawSmoothLine(double startX, double startY, double endX, double endY, const Color& color,
                                 DrawMode drawMode)
{
    if (const auto axis = LineStepping::AxisLineRect(startX, startY, endX, endY))
        FillRect(*axis, color, drawMode);
    else if (drawMode == DrawMode::Normal)
        DrawNormalSmoothLine(startX, startY, endX, endY, color);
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
    LineStepping::WalkPlainLine(x1, y1, x2, y2, false, std::numeric_limits<int>::max(), [&](int x, int y) {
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
    LineStepping::WalkPlainLine(x1, y1, x2, y2, true, std::numeric_limits<int>::max(), [&](int x, int y) {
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

    LineStepping::StepSmoothLine(x1, y1, x2, y2, std::numeric_limits<long long>::max(), plot);
}

} // namespace Kova
