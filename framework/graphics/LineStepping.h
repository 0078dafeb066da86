#pragma once
// The stepping of plain and smooth lines, shared by the software images and
// the locked surfaces; each caller supplies how a pixel is plotted.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

namespace Kova::LineStepping {

// Truncation and rounding toward integers that saturate instead of being undefined.
inline long long TruncToLong(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<long long>(std::clamp(value, -9.0e15, 9.0e15));
}

inline long long RoundToLong(double value)
{
    if (std::isnan(value))
        return 0;
    return std::llround(std::clamp(value, -9.0e15, 9.0e15));
}

// Half the int range, so that stepping past a position cannot overflow.
inline int TruncToInt(double value)
{
    return static_cast<int>(std::clamp<long long>(TruncToLong(value), std::numeric_limits<int>::min() / 2,
                                                  std::numeric_limits<int>::max() / 2));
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

    int major = TruncToInt(majorStart);
    int minor = TruncToInt(minorStart);
    const auto px = [&] { return steep ? minor : major; };
    const auto py = [&] { return steep ? major : minor; };
    plot(px(), py());

    const long long twoM = TruncToLong(2 * m);
    const long long twoMLessM = TruncToLong(2 * m - M);
    const long long twoMLessTwoM = TruncToLong(2 * m - 2 * M);
    const double fraction = minorStart - TruncToInt(minorStart);
    long long e = plainErrorStart ? twoMLessM : TruncToLong(fraction * static_cast<double>(twoM) + twoMLessM);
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
    int xs = TruncToInt(x1), ys = TruncToInt(y1), xe = TruncToInt(x2), ye = TruncToInt(y2);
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
    long long fraction = RoundToLong(std::fabs(x1 - xs) * std::fabs(y1 - ys) * 65536.0);
    long long slope = 0;
    if (yMajor && dy != 0)
        slope = RoundToLong(65536.0 * dx / dy);
    else if (!yMajor && dx != 0)
        slope = RoundToLong(65536.0 * dy / dx);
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
