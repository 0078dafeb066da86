#pragma once

#include <cstdint>

namespace Kova {

// One corner of a triangle in 16.16 fixed point, as the fillers receive it.
// Colour channels hold 0..255 in the integer part; u and v are in texels.
struct FillerVertex {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t alpha = 0;
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
    std::int32_t u = 0;
    std::int32_t v = 0;
};

// The texture of a textured triangle: 32-bit ARGB texels, rows of `width`
// without gaps. Every texel read is bounded by `pixelCount`.
struct FillerTexture {
    const std::uint32_t* bits = nullptr;
    std::int32_t widthShift = 0;
    std::int32_t maxU = 0;
    std::int32_t maxV = 0;
    std::int32_t width = 0;
    std::uint32_t pixelCount = 0;
    std::int32_t height = 0;
};

// The drawing colour, each channel 0..255.
struct FillerColor {
    std::int32_t alpha = 0;
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
};

// Draws one triangle given as three consecutive records into the pixels whose
// row 0 starts at `destPixels`; `pitch` is the row distance in bytes.
using TriangleFiller = void (*)(const FillerVertex* vertices, void* destPixels, int pitch,
                                const FillerTexture* texture, const FillerColor* color);

// The five feature flags that, with the destination's format group, pick a filler.
inline constexpr unsigned FillBilinear = 1;
inline constexpr unsigned FillConstantColor = 2;
inline constexpr unsigned FillVertexColor = 4;
inline constexpr unsigned FillAlpha = 8;
inline constexpr unsigned FillTextured = 16;

// Destination pixel layouts the rasteriser knows; any other code draws as 0x8888.
inline constexpr int FormatArgb8888 = 0x8888;
inline constexpr int FormatXrgb8888 = 0x888;
inline constexpr int FormatRgb565 = 0x565;
inline constexpr int FormatRgb555 = 0x555;

// The largest multiple of 1.0 not above a 16.16 value, for every sign.
constexpr std::int32_t FixedFloor(std::int32_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) & 0xFFFF0000u);
}

} // namespace Kova
