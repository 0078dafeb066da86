#pragma once
// The stepping of plain and smooth lines, shared by the software images and
// the locked surfaces; each caller supplies how a pixel is plotted.

#include "framework/core/Conversions.h"
#include "framework/core/Rect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

namespace Kova::LineStepping {

// Error terms stay within +-9e15, so that adding a step to one cannot overflow.
inline constexpr long long ErrorLimit = 9'000'000'000'000'000;
// Positions stay within half the int range, so that stepping past one cannot overflow.
inline constexpr int PositionLow = std::numeric_limits<int>::min() / 2;
inline constexpr int PositionHigh = std::numeric_limits<int>::max() / 2;

inline long long TruncError(double value)
{
    return TruncSaturate(value, -ErrorLimit, ErrorLimit);
}

inline long long RoundError(double value)
{
    return RoundSaturate(value, -ErrorLimit, ErrorLimit);
}

inline int TruncPosition(double value)
{
    return TruncSaturate(value, PositionLow, PositionHigh);
}

// A horizontal or vertical line as the one-pixel-wide rectangle it covers,
// both end points included; nothing for any other line.
inline std::optional<Rect> AxisLineRect(double x1, double y1, double x2, double y2)
{
    if (y1 == y2) {
        const int x = TruncPosition(std::min(x1, x2));
        return Rect(x, TruncPosition(y1), TruncPosition(std::max(x1, x2)) - x + 1, 1);
    }
    if (x1 == x2) {
        const int y = TruncPosition(std::min(y1, y2));
        return Rect(TruncPosition(x1), y, 1, TruncPosition(std::max(y1, y2)) - y + 1);
    }
    return std::nullopt;
}

// A plain line: the first pixel, then one per step of the major axis while an
// integer error term decides the minor steps; a minor step that leaves the box
// of the end points ends the line. The additive variants start the error term
// without the start's fraction (plainErrorStart). Steps beyond majorLimit are
// not taken.
template <class Plot>
void WalkPlainLine(double x1, double y1, double x2, double y2, bool plainErrorStart, int majorLimit, Plot plot)
{
    const double dx = x2 - x1, dy = y2 - y1;
    const bool steep = std::fabs(dx) <= std::fabs(dy);
    if (steep ? y1 > y2 : x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const double majorStart = steep ? y1 : x1, majorEnd = steep ? y2 : x2;
    const double minorStart = steep ? x1 : y1, minorEnd = steep ? x2 : y2;
    const int minorStep = minorEnd >= minorStart ? 1 : -1;
    const double m = std::fabs(minorEnd - minorStart), M = std::fabs(majorEnd - majorStart);
    const double minX = std::min(x1, x2), maxX = std::max(x1, x2), minY = std::min(y1, y2), maxY = std::max(y1, y2);

    int major = TruncPosition(majorStart);
    int minor = TruncPosition(minorStart);
    const auto px = [&] { return steep ? minor : major; };
    const auto py = [&] { return steep ? major : minor; };
    plot(px(), py());

    const long long twoM = TruncError(2 * m);
    const long long twoMLessM = TruncError(2 * m - M);
    const long long twoMLessTwoM = TruncError(2 * m - 2 * M);
    const double fraction = minorStart - TruncPosition(minorStart);
    long long e = plainErrorStart ? twoMLessM : TruncError(fraction * static_cast<double>(twoM) + twoMLessM);
    while (true) {
        ++major;
        if (major > majorEnd || major > majorLimit)
            break;
        if (e < 1) {
            e += twoM;
        } else {
            minor += minorStep;
            e += twoMLessTwoM;
            if (px() < minX || px() > maxX || py() < minY || py() > maxY)
                break;
        }
        plot(px(), py());
    }
}

// A smooth line: a 16-bit error term gives each step's coverage; the pixel on
// the line gets it and its neighbour across the line the rest. At most maxSteps
// inner steps are taken.
template <class Plot>
void StepSmoothLine(double x1, double y1, double x2, double y2, long long maxSteps, Plot plot)
{
    int xs = TruncPosition(x1), ys = TruncPosition(y1), xe = TruncPosition(x2), ye = TruncPosition(y2);
    if (ye < ys) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        std::swap(xs, xe);
        std::swap(ys, ye);
    }
    const long long across = std::llabs(static_cast<long long>(xe) - xs);
    const long long down = static_cast<long long>(ye) - ys;
    const int xStep = xe >= xs ? 1 : -1;
    const double dx = std::fabs(x2 - x1), dy = y2 - y1;
    const bool yMajor = across < down;
    long long fraction = RoundError(std::fabs(x1 - xs) * std::fabs(y1 - ys) * 65536.0);
    long long slope = 0;
    if (yMajor && dy != 0)
        slope = RoundError(65536.0 * dx / dy);
    else if (!yMajor && dx != 0)
        slope = RoundError(65536.0 * dy / dx);
    const auto coverageOf = [](long long f) { return 255 - static_cast<std::uint32_t>((f >> 8) & 255); };

    plot(xs, ys, coverageOf(fraction));
    int x = xs, y = ys;
    const long long steps = std::min((yMajor ? down : across) - 1, maxSteps);
    for (long long i = 0; i < steps; ++i) {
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

} // namespace Kova::LineStepping
