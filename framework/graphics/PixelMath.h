#pragma once
// Exact integer helpers of the software blitters, shaped for per-pixel use:
// no division instructions in the hot loops.

#include <array>
#include <cstdint>

namespace Kova::PixelMath {

// x / 255, truncating, for 0 <= x <= 65535.
constexpr std::uint32_t Div255(std::uint32_t x)
{
    return (x * 0x8081u) >> 23;
}

// ceil(2^32 / d): multiplying by it and keeping the high word divides by d.
inline constexpr std::array<std::uint64_t, 256> ReciprocalTable = [] {
    std::array<std::uint64_t, 256> table{};
    for (std::uint64_t d = 1; d < 256; ++d)
        table[d] = ((std::uint64_t{1} << 32) + d - 1) / d;
    return table;
}();

// n / d, truncating, for 0 <= n <= 65535 and 1 <= d <= 255 (0 for d = 0).
constexpr std::uint32_t DivSmall(std::uint32_t n, std::uint32_t d)
{
    return static_cast<std::uint32_t>((n * ReciprocalTable[d & 0xFF]) >> 32);
}

// Straight-alpha over-compositing of a source alpha a (1..255) onto a
// destination alpha da: the new alpha and the source weight w (0..255) on a
// 0..256 scale. A combined alpha of 0 (a = 0 onto da = 0) gives weight 0,
// which leaves the destination channels as they were.
struct OverWeight {
    std::uint32_t newAlpha;
    std::uint32_t weight;
};

constexpr OverWeight ComputeOverWeight(std::uint32_t a, std::uint32_t da)
{
    const std::uint32_t newAlpha = da + Div255((255 - da) * a);
    if (newAlpha == 0)
        return {0, 0};
    return {newAlpha, DivSmall(a * 255, newAlpha)};
}

constexpr std::uint32_t Red(std::uint32_t p) { return (p >> 16) & 0xFF; }
constexpr std::uint32_t Green(std::uint32_t p) { return (p >> 8) & 0xFF; }
constexpr std::uint32_t Blue(std::uint32_t p) { return p & 0xFF; }
constexpr std::uint32_t Alpha(std::uint32_t p) { return p >> 24; }

// The bilinear fraction of a 16.16 coordinate, made odd (1..65535): odd
// fractions keep every weight below 65536, so the products fit 32 bits.
constexpr std::uint32_t BilinearFraction(long long coordinate)
{
    return (static_cast<std::uint32_t>(coordinate) & 0xFFFE) + 1;
}

// A texel's share of a bilinear sample's coverage: the area its fractions
// wu and wv (the fraction or 65536 minus it, each way) give it, times its alpha.
constexpr std::uint32_t BilinearShare(std::uint32_t wu, std::uint32_t wv, std::uint32_t alpha)
{
    return (((wu * wv) >> 16) * alpha) >> 16;
}

constexpr std::uint32_t Pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

} // namespace Kova::PixelMath
