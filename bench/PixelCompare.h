#pragma once
// Comparing the pictures two sides of a pair drew. Ours hold straight alpha,
// pixman's premultiplied alpha: both are compared premultiplied, channel by
// channel, alpha included.

#include "bench/PairRatios.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace Kova::Bench {

enum class Alpha { Straight, Premultiplied };

inline std::uint32_t Premultiply(std::uint32_t p)
{
    const std::uint32_t a = p >> 24;
    const auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | scale((p >> 16) & 0xFF) << 16 | scale((p >> 8) & 0xFF) << 8 | scale(p & 0xFF);
}

// What the two sides may differ by: every channel within `channel`, except
// at most `share` of the pixels either side drew (the edges of turned and
// stretched pictures, where the two filters place their samples a little
// differently, and pixels on a boundary that nearest sampling gives to
// either neighbour).
struct PixelTolerance {
    int channel = 0;
    double share = 0;
};

inline std::string Describe(const PixelTolerance& tolerance)
{
    std::string text = "channels within " + std::to_string(tolerance.channel);
    if (tolerance.share > 0)
        text += " on all but " + std::to_string(tolerance.share * 100) + " % of the pixels";
    return text;
}

// Empty when the pictures agree within the tolerance, else how they differ.
// `before` (premultiplied, optional) is the picture both started from: the
// share counts the pixels that either side changed.
inline CheckResult ComparePixels(const std::uint32_t* ours, Alpha oursAlpha, const std::uint32_t* reference,
                                 Alpha referenceAlpha, std::size_t count, const PixelTolerance& tolerance,
                                 const std::uint32_t* before = nullptr)
{
    std::size_t outside = 0, drawn = 0;
    int worst = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t a = oursAlpha == Alpha::Straight ? Premultiply(ours[i]) : ours[i];
        const std::uint32_t b = referenceAlpha == Alpha::Straight ? Premultiply(reference[i]) : reference[i];
        if (before && a == before[i] && b == before[i])
            continue;
        ++drawn;
        int difference = 0;
        for (const int shift : {24, 16, 8, 0})
            difference = std::max(difference, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                                       static_cast<int>((b >> shift) & 0xFF)));
        worst = std::max(worst, difference);
        outside += difference > tolerance.channel;
    }
    if (static_cast<double>(outside) <= tolerance.share * static_cast<double>(drawn))
        return {};
    return std::to_string(outside) + " of " + std::to_string(drawn) + " pixels differ by more than " +
           std::to_string(tolerance.channel) + " (up to " + std::to_string(worst) + "); allowed: " + Describe(tolerance);
}

} // namespace Kova::Bench
