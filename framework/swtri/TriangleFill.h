#pragma once

#include "framework/swtri/FillerPixels.h"
#include "framework/swtri/FillerRecords.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The one frame every triangle filler shares, instantiated once per pixel format
// and feature combination so that no pixel loop tests a feature. Positions,
// texture coordinates and colours are 16.16 fixed point; a pixel is painted when
// its centre lies inside, left and top edges included, right and bottom excluded.

namespace Kova {
namespace FillerMath {

// 2^48 / d: the 32.32 reciprocal of a 16.16 difference, truncated toward zero.
inline std::int64_t Reciprocal(std::int64_t d)
{
    return (std::int64_t(1) << 48) / d;
}

// (p * q) >> shift with an arithmetic shift, kept to 32 bits. Products that do
// not fit (gradients across a sliver of a triangle) saturate instead of wrapping.
inline std::int32_t MulShift(std::int64_t p, std::int64_t q, int shift)
{
    return static_cast<std::int32_t>(
        std::clamp<__int128>((static_cast<__int128>(p) * q) >> shift, INT32_MIN, INT32_MAX));
}

// The same for edge positions and slopes, kept to 64 bits: an edge flatter than
// 1:32768 has no 32-bit slope but must still land inside the triangle's columns.
inline std::int64_t MulShiftWide(std::int64_t p, std::int64_t q, int shift)
{
    return static_cast<std::int64_t>(
        std::clamp<__int128>((static_cast<__int128>(p) * q) >> shift, INT64_MIN, INT64_MAX));
}

// The first whole row or column at or after a 16.16 value.
inline std::int32_t CeilToInt(std::int64_t value)
{
    return static_cast<std::int32_t>((value + 0xFFFF) >> 16);
}

// Interpolation can stray a little outside the corners' range; 0..255.x is kept.
inline std::uint32_t ClampChannel(std::uint32_t value)
{
    return static_cast<std::uint32_t>(std::clamp<std::int32_t>(static_cast<std::int32_t>(value), 0, 0xFFFFFF));
}

} // namespace FillerMath

// What a pixel loop reads besides the interpolated values.
struct FillerSource {
    const std::uint32_t* bits = nullptr;
    std::uint32_t width = 0;
    std::uint32_t pixelCount = 0;
    std::uint32_t unguardedCount = 0; // indices below this have all four bilinear taps inside
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    std::uint32_t alpha = 0;
};

inline std::uint32_t FetchTexel(const FillerSource& s, std::uint32_t index)
{
    return index < s.pixelCount ? s.bits[index] : 0;
}

// Point sampling: the texel that contains (u, v); only the linear index is checked.
inline std::uint32_t SamplePoint(const FillerSource& s, std::uint32_t u, std::uint32_t v)
{
    return FetchTexel(s, (v >> 16) * s.width + (u >> 16));
}

struct BilinearSample {
    std::uint32_t rgb; // premultiplied by `alpha`
    std::uint32_t alpha;
};

// The four texels around a bilinear sample: top left, top right, bottom left,
// bottom right. Each read is checked unless all four lie inside.
struct BilinearTaps {
    std::uint32_t t00, t10, t01, t11;
};

inline BilinearTaps FetchBilinearTaps(const FillerSource& s, std::uint32_t index)
{
    if (index < s.unguardedCount) {
        const std::uint32_t* p = s.bits + index;
        return {p[0], p[1], p[s.width], p[s.width + 1]};
    }
    return {FetchTexel(s, index), FetchTexel(s, index + 1), FetchTexel(s, index + s.width),
            FetchTexel(s, index + s.width + 1)};
}

inline std::uint32_t BilinearIndex(const FillerSource& s, std::uint32_t u, std::uint32_t v)
{
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(v) >> 16) * s.width +
           static_cast<std::uint32_t>(static_cast<std::int32_t>(u) >> 16);
}

// Alpha-weighted bilinear sample of the four texels around (u, v), already lowered
// by half a texel. Odd fractions keep every weight product within 32 bits.
inline BilinearSample SampleBilinearScalar(const FillerSource& s, std::uint32_t u, std::uint32_t v)
{
    const BilinearTaps t = FetchBilinearTaps(s, BilinearIndex(s, u, v));
    const std::uint32_t fx = (u & 0xFFFE) + 1;
    const std::uint32_t fy = (v & 0xFFFE) + 1;
    const std::uint32_t k00 = ((((0x10000 - fx) * (0x10000 - fy)) >> 16) * (t.t00 >> 24)) >> 16;
    const std::uint32_t k10 = (((fx * (0x10000 - fy)) >> 16) * (t.t10 >> 24)) >> 16;
    const std::uint32_t k01 = ((((0x10000 - fx) * fy) >> 16) * (t.t01 >> 24)) >> 16;
    const std::uint32_t k11 = (((fx * fy) >> 16) * (t.t11 >> 24)) >> 16;
    // The alpha weights sum to at most 254, so red and blue share a product
    // without carrying into each other.
    const std::uint32_t rb = (t.t00 & 0x00FF00FFu) * k00 + (t.t10 & 0x00FF00FFu) * k10 +
                             (t.t01 & 0x00FF00FFu) * k01 + (t.t11 & 0x00FF00FFu) * k11;
    const std::uint32_t g = (t.t00 & 0x0000FF00u) * k00 + (t.t10 & 0x0000FF00u) * k10 +
                            (t.t01 & 0x0000FF00u) * k01 + (t.t11 & 0x0000FF00u) * k11;
    return {((rb >> 8) & 0x00FF00FFu) | ((g >> 8) & 0x0000FF00u), (k00 + k10 + k01 + k11) & 0xFF};
}

#if defined(__SSE2__)
// The same sample with the four texels side by side in 16-bit lanes. Every
// product fits 16 bits (weights below 65536, alpha weights at most 254, their
// sum too), so the result is the scalar one to the bit.
inline BilinearSample SampleBilinearSse2(const FillerSource& s, std::uint32_t u, std::uint32_t v)
{
    const std::uint32_t index = BilinearIndex(s, u, v);
    __m128i top, bottom;
    if (index < s.unguardedCount) {
        const std::uint32_t* p = s.bits + index;
        top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + s.width));
    } else {
        const BilinearTaps t = FetchBilinearTaps(s, index);
        top = _mm_cvtsi32_si128(static_cast<int>(t.t00));
        top = _mm_unpacklo_epi32(top, _mm_cvtsi32_si128(static_cast<int>(t.t10)));
        bottom = _mm_cvtsi32_si128(static_cast<int>(t.t01));
        bottom = _mm_unpacklo_epi32(bottom, _mm_cvtsi32_si128(static_cast<int>(t.t11)));
    }
    const __m128i zero = _mm_setzero_si128();
    top = _mm_unpacklo_epi8(top, zero);
    bottom = _mm_unpacklo_epi8(bottom, zero);

    const short fx = static_cast<short>((u & 0xFFFE) + 1);
    const short fy = static_cast<short>((v & 0xFFFE) + 1);
    const short gx = static_cast<short>(0x10000 - ((u & 0xFFFE) + 1));
    const short gy = static_cast<short>(0x10000 - ((v & 0xFFFE) + 1));
    const __m128i columns = _mm_set_epi16(fx, fx, fx, fx, gx, gx, gx, gx);
    const __m128i weightTop = _mm_mulhi_epu16(columns, _mm_set1_epi16(gy));
    const __m128i weightBottom = _mm_mulhi_epu16(columns, _mm_set1_epi16(fy));
    const __m128i alphaTop = _mm_shufflehi_epi16(_mm_shufflelo_epi16(top, 0xFF), 0xFF);
    const __m128i alphaBottom = _mm_shufflehi_epi16(_mm_shufflelo_epi16(bottom, 0xFF), 0xFF);
    const __m128i kTop = _mm_mulhi_epu16(weightTop, alphaTop);
    const __m128i kBottom = _mm_mulhi_epu16(weightBottom, alphaBottom);

    // The alpha lanes carry 256 so that they sum the alpha weights themselves.
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i alphaLanes = _mm_set_epi16(0x100, 0, 0, 0, 0x100, 0, 0, 0);
    top = _mm_or_si128(_mm_and_si128(top, colourLanes), alphaLanes);
    bottom = _mm_or_si128(_mm_and_si128(bottom, colourLanes), alphaLanes);
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(top, kTop), _mm_mullo_epi16(bottom, kBottom));
    sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
    sum = _mm_srli_epi16(sum, 8);
    const std::uint32_t packed = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
    return {packed & 0x00FFFFFFu, packed >> 24};
}
#endif

inline BilinearSample SampleBilinear(const FillerSource& s, std::uint32_t u, std::uint32_t v)
{
#if defined(__SSE2__)
    return SampleBilinearSse2(s, u, v);
#else
    return SampleBilinearScalar(s, u, v);
#endif
}

// Each of red, green and blue times its own factor, shifted right by 8.
inline std::uint32_t Modulate(std::uint32_t rgb, std::uint32_t mr, std::uint32_t mg, std::uint32_t mb)
{
    return ((((rgb >> 16) & 0xFF) * mr >> 8 & 0xFF) << 16) | ((((rgb >> 8) & 0xFF) * mg >> 8 & 0xFF) << 8) |
           ((rgb & 0xFF) * mb >> 8 & 0xFF);
}

// All three channels times one factor, shifted right by 8.
inline std::uint32_t ScaleColor(std::uint32_t rgb, std::uint32_t m)
{
    return ((((rgb & 0x00FF00FFu) * m) >> 8) & 0x00FF00FFu) | ((((rgb & 0x0000FF00u) * m) >> 8) & 0x0000FF00u);
}

template <class Pixels, unsigned Features>
struct TriangleFillTraits {
    static constexpr bool kTextured = (Features & FillTextured) != 0;
    static constexpr bool kAlpha = (Features & FillAlpha) != 0;
    static constexpr bool kVertexColor = (Features & FillVertexColor) != 0;
    static constexpr bool kConstantColor = (Features & FillConstantColor) != 0;
    static constexpr bool kBilinear = kTextured && (Features & FillBilinear) != 0;
    // The drawing colour is folded into the corners' colours before set-up,
    // except where the format multiplies the two per pixel.
    static constexpr bool kFoldColor =
        kVertexColor && kConstantColor && !(kTextured && Pixels::kModulatesColorPerPixel);
    static constexpr int kFirstColor = kTextured ? 2 : 0;
    static constexpr int kChannels = kFirstColor + (kVertexColor ? 4 : 0);
    static_assert(kTextured || kVertexColor, "untextured triangles without vertex colours draw nothing");
};

// One pixel: q holds u, v (textured) then alpha, red, green, blue (vertex colours).
template <class Pixels, unsigned Features>
inline void ShadeTrianglePixel(typename Pixels::Pixel* p, const std::uint32_t* q, const FillerSource& s)
{
    using Traits = TriangleFillTraits<Pixels, Features>;
    constexpr int c0 = Traits::kFirstColor;

    if constexpr (!Traits::kTextured) {
        const std::uint32_t a = FillerMath::ClampChannel(q[c0]);
        if (a <= 0x80000)
            return;
        const std::uint32_t r = FillerMath::ClampChannel(q[c0 + 1]);
        const std::uint32_t g = FillerMath::ClampChannel(q[c0 + 2]);
        const std::uint32_t b = FillerMath::ClampChannel(q[c0 + 3]);
        if (a > 0xF00000)
            Pixels::Store(p, (r & 0xFF0000u) | ((g >> 8) & 0xFF00u) | (b >> 16));
        else
            Pixels::BlendVertexColor(p, r, g, b, a);
    } else {
        std::uint32_t src;
        std::uint32_t ta;
        if constexpr (Traits::kBilinear) {
            const BilinearSample sample = SampleBilinear(s, q[0], q[1]);
            src = sample.rgb;
            ta = sample.alpha;
        } else {
            src = SamplePoint(s, q[0], q[1]);
            ta = src >> 24;
        }
        if constexpr (Traits::kAlpha) {
            if (ta <= 8)
                return;
        }

        if constexpr (!Traits::kVertexColor && !Traits::kConstantColor) {
            if constexpr (!Traits::kAlpha) {
                Pixels::Store(p, src);
            } else if (ta >= 240) {
                Pixels::Store(p, src);
            } else if constexpr (Traits::kBilinear) {
                Pixels::BlendPremultiplied(p, src, ta);
            } else {
                Pixels::BlendStraight(p, src, ta);
            }
        } else {
            std::uint32_t mr, mg, mb, ma;
            if constexpr (Traits::kVertexColor) {
                const std::uint32_t va = FillerMath::ClampChannel(q[c0]);
                const std::uint32_t vr = FillerMath::ClampChannel(q[c0 + 1]);
                const std::uint32_t vg = FillerMath::ClampChannel(q[c0 + 2]);
                const std::uint32_t vb = FillerMath::ClampChannel(q[c0 + 3]);
                if constexpr (Traits::kConstantColor && !Traits::kFoldColor) {
                    mr = (s.red * vr) >> 24;
                    mg = (s.green * vg) >> 24;
                    mb = (s.blue * vb) >> 24;
                    ma = (s.alpha * va) >> 24;
                } else {
                    mr = vr >> 16;
                    mg = vg >> 16;
                    mb = vb >> 16;
                    ma = va >> 16;
                }
            } else {
                mr = s.red;
                mg = s.green;
                mb = s.blue;
                ma = s.alpha;
            }
            std::uint32_t color = Modulate(src, mr, mg, mb);
            if constexpr (Traits::kBilinear)
                color = ScaleColor(color, ma);
            const std::uint32_t coverage = (ma * (Traits::kAlpha ? ta : 255u)) >> 8;
            if (coverage >= 240) {
                Pixels::Store(p, color);
            } else if constexpr (Traits::kBilinear) {
                Pixels::BlendPremultiplied(p, color, coverage);
            } else {
                Pixels::BlendStraight(p, color, coverage);
            }
        }
    }
}

template <class Pixels, unsigned Features>
void TriangleFill(const FillerVertex* vertices, void* destPixels, int pitch, const FillerTexture* texture,
                  const FillerColor* color)
{
    using Traits = TriangleFillTraits<Pixels, Features>;
    using Pixel = typename Pixels::Pixel;
    using FillerMath::CeilToInt;
    using FillerMath::MulShift;
    using FillerMath::MulShiftWide;
    using FillerMath::Reciprocal;
    constexpr int kChannels = Traits::kChannels;
    constexpr int c0 = Traits::kFirstColor;

    struct Corner {
        std::int64_t x;
        std::int64_t y;
        std::int64_t q[kChannels];
    };
    Corner corners[3];
    for (int i = 0; i < 3; ++i) {
        const FillerVertex& v = vertices[i];
        Corner& c = corners[i];
        c.x = v.x;
        c.y = v.y;
        if constexpr (Traits::kTextured) {
            c.q[0] = v.u;
            c.q[1] = v.v;
        }
        if constexpr (Traits::kVertexColor) {
            const std::int32_t channels[4] = {v.alpha, v.red, v.green, v.blue};
            for (int k = 0; k < 4; ++k) {
                std::uint32_t value = FillerMath::ClampChannel(static_cast<std::uint32_t>(channels[k]));
                if constexpr (Traits::kFoldColor) {
                    const std::int32_t factors[4] = {color->alpha, color->red, color->green, color->blue};
                    value = (value * static_cast<std::uint32_t>(factors[k])) >> 8;
                }
                c.q[c0 + k] = static_cast<std::int32_t>(value);
            }
        }
    }

    // Top, middle, bottom; equal y keep their order.
    const Corner* a = &corners[0];
    const Corner* b = &corners[1];
    const Corner* c = &corners[2];
    if (a->y > b->y)
        std::swap(a, b);
    if (b->y > c->y)
        std::swap(b, c);
    if (a->y > b->y)
        std::swap(a, b);

    const std::int32_t y0 = CeilToInt(a->y);
    const std::int32_t y1 = CeilToInt(b->y);
    const std::int32_t y2 = CeilToInt(c->y);
    if (y0 == y2)
        return;

    // Long edge, top to bottom: steps per row.
    const std::int64_t longRecip = Reciprocal(c->y - a->y);
    const std::int64_t dx = MulShiftWide(c->x - a->x, longRecip, 32);
    std::int32_t dq[kChannels];
    for (int k = 0; k < kChannels; ++k)
        dq[k] = MulShift(c->q[k] - a->q[k], longRecip, 32);

    const std::int64_t xm = a->x + MulShiftWide(dx, b->y - a->y, 16);
    if (xm == b->x)
        return;
    const bool longIsLeft = xm < b->x;

    // Gradients per pixel, constant over the triangle.
    const std::int64_t widthRecip = Reciprocal(b->x - xm);
    std::int32_t qx[kChannels];
    for (int k = 0; k < kChannels; ++k)
        qx[k] = MulShift(b->q[k] - a->q[k] - MulShift(dq[k], b->y - a->y, 16), widthRecip, 32);

    const std::int64_t py = std::int64_t(y0) * 65536 - a->y;
    std::int64_t xL = a->x + MulShiftWide(dx, py, 16);
    std::uint32_t qL[kChannels];
    for (int k = 0; k < kChannels; ++k)
        qL[k] = static_cast<std::uint32_t>(a->q[k] + MulShift(dq[k], py, 16));

    // Rounding of the slopes must not carry a row past the triangle's own columns.
    const std::int64_t minX = std::min({a->x, b->x, c->x});
    const std::int64_t maxX = std::max({a->x, b->x, c->x});

    FillerSource source;
    if constexpr (Traits::kTextured) {
        source.bits = texture->bits;
        source.width = static_cast<std::uint32_t>(texture->width);
        source.pixelCount = texture->pixelCount;
        const std::uint64_t guard = std::uint64_t(source.width) + 1;
        source.unguardedCount = source.pixelCount > guard ? static_cast<std::uint32_t>(source.pixelCount - guard) : 0;
    }
    if constexpr (Traits::kConstantColor && !Traits::kFoldColor) {
        source.red = static_cast<std::uint32_t>(color->red);
        source.green = static_cast<std::uint32_t>(color->green);
        source.blue = static_cast<std::uint32_t>(color->blue);
        source.alpha = static_cast<std::uint32_t>(color->alpha);
    }

    Pixel* const pixels = static_cast<Pixel*>(destPixels);
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(static_cast<std::uint32_t>(pitch) / sizeof(Pixel));
    std::int32_t y = y0;

    auto drawRows = [&](std::int32_t endRow, std::int64_t xS, std::int64_t slope) {
        for (; y < endRow; ++y) {
            const std::int64_t left = std::clamp(longIsLeft ? xL : xS, minX, maxX);
            const std::int64_t right = std::clamp(longIsLeft ? xS : xL, minX, maxX);
            const std::int32_t x0 = CeilToInt(left);
            const std::int32_t x1 = CeilToInt(right);
            if (x1 > x0) {
                const std::int64_t offset = std::int64_t(x0) * 65536 - xL;
                std::uint32_t q[kChannels];
                for (int k = 0; k < kChannels; ++k)
                    q[k] = qL[k] + static_cast<std::uint32_t>(MulShift(qx[k], offset, 16));
                if constexpr (Traits::kBilinear) {
                    q[0] -= 0x8000;
                    q[1] -= 0x8000;
                }
                // Locals, so that the pixel stores cannot be taken to alias them.
                const FillerSource src = source;
                std::uint32_t step[kChannels];
                for (int k = 0; k < kChannels; ++k)
                    step[k] = static_cast<std::uint32_t>(qx[k]);
                Pixel* p = pixels + std::ptrdiff_t(y) * stride + x0;
                for (std::int32_t n = x1 - x0; n > 0; --n, ++p) {
                    ShadeTrianglePixel<Pixels, Features>(p, q, src);
                    for (int k = 0; k < kChannels; ++k)
                        q[k] += step[k];
                }
            }
            xL += dx;
            xS += slope;
            for (int k = 0; k < kChannels; ++k)
                qL[k] += static_cast<std::uint32_t>(dq[k]);
        }
    };

    if (y1 > y0) {
        const std::int64_t slope = MulShiftWide(b->x - a->x, Reciprocal(b->y - a->y), 32);
        drawRows(y1, a->x + MulShiftWide(slope, py, 16), slope);
    }
    if (y2 > y1) {
        const std::int64_t slope = MulShiftWide(c->x - b->x, Reciprocal(c->y - b->y), 32);
        drawRows(y2, b->x + MulShiftWide(slope, std::int64_t(y1) * 65536 - b->y, 16), slope);
    }
}

} // namespace Kova
