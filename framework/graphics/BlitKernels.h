#pragma once
// The row loops of the software blitters that run on whole runs of pixels,
// in the scalar form and in vector forms picked by what the processor offers.
// Every vector form gives the scalar form's words bit for bit; the scalar set
// can be forced (ForceScalar, or KOVA_SCALAR_BLIT=1 in the environment) so
// that both paths stay testable.

#include "framework/graphics/PixelMath.h"
#include "framework/graphics/SaturationTable.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Kova::BlitKernels {

// Untinted source pixel onto an opaque destination, weight a = source alpha
// (1..254): red and green (d (256 - a) + s a) >> 8, blue with each product
// shifted on its own, alpha 255. Red and blue travel together in one word;
// the blue carry of the shared shift is taken back out.
inline std::uint32_t BlendOntoOpaque(std::uint32_t d, std::uint32_t s)
{
    const std::uint32_t a = s >> 24, ia = 256 - a;
    const std::uint32_t x = (d & 0xFF00FF) * ia;
    const std::uint32_t y = (s & 0xFF00FF) * a;
    std::uint32_t rb = ((x + y) >> 8) & 0xFF00FF;
    rb -= ((x & 0xFF) + (y & 0xFF)) >> 8;
    const std::uint32_t g = (((d & 0xFF00) * ia + (s & 0xFF00) * a) >> 8) & 0xFF00;
    return 0xFF000000 | rb | g;
}

// White colour onto a destination with alpha: source alpha composited with
// the over weight w; red and green (d (256 - w) + s w) >> 8, blue with each
// product shifted on its own. A source alpha of 0 leaves the pixel as it is.
inline std::uint32_t CompositeWhite(std::uint32_t d, std::uint32_t s)
{
    using namespace PixelMath;
    const std::uint32_t a = Alpha(s);
    if (a == 0)
        return d;
    const OverWeight o = ComputeOverWeight(a, Alpha(d));
    const std::uint32_t w = o.weight, iw = 256 - o.weight;
    return Pack(o.newAlpha, (Red(d) * iw + Red(s) * w) >> 8, (Green(d) * iw + Green(s) * w) >> 8,
                ((Blue(d) * iw) >> 8) + ((Blue(s) * w) >> 8));
}

// The filtered stretch's composite: like CompositeWhite, but every channel
// shifts both products on their own. A source alpha of 0 leaves the pixel.
inline std::uint32_t CompositeSeparate(std::uint32_t d, std::uint32_t s)
{
    using namespace PixelMath;
    const std::uint32_t a = Alpha(s);
    if (a == 0)
        return d;
    const OverWeight o = ComputeOverWeight(a, Alpha(d));
    const std::uint32_t w = o.weight, iw = 256 - o.weight;
    const auto mix = [=](std::uint32_t dc, std::uint32_t sc) { return ((dc * iw) >> 8) + ((sc * w) >> 8); };
    return Pack(o.newAlpha, mix(Red(d), Red(s)), mix(Green(d), Green(s)), mix(Blue(d), Blue(s)));
}

// A tinted source pixel (colour 0xAARRGGBB, not white) onto a destination with
// alpha: the effective alpha (sa ca) / 255 composited with the over weight w;
// a grey colour k scales the source channels by k / 256, any other colour
// scales each channel by its own component, each with its own rounding.
inline std::uint32_t CompositeTinted(std::uint32_t d, std::uint32_t s, std::uint32_t color)
{
    using namespace PixelMath;
    const std::uint32_t a = Div255(Alpha(s) * Alpha(color));
    if (a == 0)
        return d;
    const OverWeight o = ComputeOverWeight(a, Alpha(d));
    const std::uint32_t w = o.weight, iw = 256 - o.weight;
    const std::uint32_t kr = Red(color), kg = Green(color), kb = Blue(color);
    if (kr == kg && kg == kb) {
        const std::uint32_t k = kr;
        const std::uint32_t red = ((((Red(s) * k) >> 8) * w) + Red(d) * iw) >> 8;
        const std::uint32_t blue = ((((Blue(s) * k) >> 8) * w) >> 8) + ((Blue(d) * iw) >> 8);
        const std::uint32_t green = (((Green(s) * w * k) >> 8) + Green(d) * iw) >> 8;
        return Pack(o.newAlpha, red, green, blue);
    }
    const std::uint32_t red = (Red(s) * w * kr + Red(d) * iw * 256) >> 16;
    const std::uint32_t green = (((Green(s) * w * kg) >> 8) + Green(d) * iw) >> 8;
    const std::uint32_t blue = ((Blue(s) * w * kb) >> 16) + ((Blue(d) * iw) >> 8);
    return Pack(o.newAlpha, red, green, blue);
}

// n destination pixels from n source pixels, one of the per-pixel rules above.
using RunKernel = void (*)(std::uint32_t* dest, const std::uint32_t* source, int count);

// Nearest-pixel stretch row: dest[i] = CompositeWhite(dest[i], sourceRow[columns[i]]).
// Columns lie in 0..rowWidth - 1 and never decrease.
using GatherKernel = void (*)(std::uint32_t* dest, const std::uint32_t* sourceRow, int rowWidth,
                              const std::int32_t* columns, int count);

// Two taps of the filtered stretch's pass across: source pixels `first` and
// `second` of a row with the weights (weights & 0xFFFF) and (weights >> 16),
// each at most 257. A cell with fewer taps pads with weight 0.
struct FilterPair {
    std::int32_t first;
    std::int32_t second;
    std::uint32_t weights;
};

// The pass across for one source row: cell j (four sums, blue, green, red,
// alpha) is the sum over its `pairsPerCell` pairs pairs[j * pairsPerCell + k]
// of channel x weight.
using FilterRowKernel = void (*)(std::int32_t* cells, const std::uint32_t* sourceRow, const FilterPair* pairs,
                                 int pairsPerCell, int cellCount);

// The pass down and the composite for one destination row: pixel j takes the
// sums S = sum over t of rows[t][4 j + c] x weights[t], each channel
// clamp(S >> 16, 0, 255), and is composited by CompositeSeparate. The sums
// stay below 2^31.
using FilterColumnKernel = void (*)(std::uint32_t* dest, const std::int32_t* const* rows,
                                    const std::int32_t* weights, int taps, int count);

// The rotated draw's pixels, already sampled: for pixel i the four texels
// of its 2 by 2 sample (t00 at the sample's top left, t10 right of it, t01
// below, t11 below right) and its odd 16-bit fractions fu, fv (1..65535).
struct RotateSamples {
    const std::uint32_t* t00;
    const std::uint32_t* t10;
    const std::uint32_t* t01;
    const std::uint32_t* t11;
    const std::uint32_t* fu;
    const std::uint32_t* fv;
};

// How the samples are drawn: additive or normal, untinted or tinted. A tinted
// normal draw scales the coverage by colorAlpha and each channel by tint
// (colour channel + 1); a tinted additive draw scales each channel by tint
// (colour channel x alpha / 255).
struct RotateMode {
    bool additive;
    bool tinted;
    std::uint32_t colorAlpha;
    std::uint32_t tint[3];  // red, green, blue
};

// One rotated pixel from its sample (as in RotateSamples, drawn as `mode`
// says): each texel's share of the coverage is its bilinear weight times its
// alpha, the channels are premultiplied by those shares, then the additive
// composite, or the normal one onto a destination with alpha. The scalar
// kernel and the rotated draw's per-pixel path both draw with it.
inline void RotatePixel(std::uint32_t& dp, std::uint32_t t00, std::uint32_t t10, std::uint32_t t01, std::uint32_t t11,
                        std::uint32_t fu, std::uint32_t fv, bool additive, bool tinted, std::uint32_t colorAlpha,
                        const std::uint32_t (&tint)[3])
{
    using namespace PixelMath;
    const std::uint32_t iu = 65536 - fu, iv = 65536 - fv;
    std::uint32_t a00 = BilinearShare(iu, iv, Alpha(t00));
    std::uint32_t a10 = BilinearShare(fu, iv, Alpha(t10));
    std::uint32_t a01 = BilinearShare(iu, fv, Alpha(t01));
    std::uint32_t a11 = BilinearShare(fu, fv, Alpha(t11));
    if (tinted && !additive) {
        a00 = (a00 * colorAlpha) >> 8;
        a10 = (a10 * colorAlpha) >> 8;
        a01 = (a01 * colorAlpha) >> 8;
        a11 = (a11 * colorAlpha) >> 8;
    }
    const std::uint32_t coverage = a00 + a10 + a01 + a11;
    if (coverage == 0)
        return;
    const auto sum = [&](std::uint32_t (*channel)(std::uint32_t)) {
        return (channel(t00) * a00 + channel(t10) * a10 + channel(t01) * a01 + channel(t11) * a11) >> 8;
    };
    std::uint32_t pr = sum(Red), pg = sum(Green), pb = sum(Blue);
    if (tinted) {
        pr = (pr * tint[0]) >> 8;
        pg = (pg * tint[1]) >> 8;
        pb = (pb * tint[2]) >> 8;
    }
    if (additive) {
        const std::uint8_t* sat = SaturationTable.data();
        dp = (dp & 0xFF000000) | (std::uint32_t{sat[std::min(Red(dp) + pr, 511u)]} << 16) |
             (std::uint32_t{sat[std::min(Green(dp) + pg, 511u)]} << 8) | sat[std::min(Blue(dp) + pb, 511u)];
    } else if (coverage > 250) {
        dp = Pack(255, pr, pg, pb);
    } else {
        const std::uint32_t da = Alpha(dp), keep = 256 - coverage;
        const std::uint32_t n = 256 - (((256 - da) * keep) >> 8);
        const auto blend = [&](std::uint32_t dc, std::uint32_t pc) {
            return std::min(((((dc * da) >> 8) * keep) + 256 * pc) / n, 255u);
        };
        dp = Pack(n - 1, blend(Red(dp), pr), blend(Green(dp), pg), blend(Blue(dp), pb));
    }
}

// One run of rotated pixels, each as RotatePixel.
using RotateKernel = void (*)(std::uint32_t* dest, const RotateSamples& samples, int count, const RotateMode& mode);

// A tinted normal blit: effective alpha (sa ca) / 255 composited with the
// over weight, channels scaled by the colour as BlitNormal's tinted path.
using TintKernel = void (*)(std::uint32_t* dest, const std::uint32_t* source, int count, std::uint32_t color);

// What an additive blit adds to each channel of a pixel, the sum saturating
// and the destination alpha kept: white adds the source channels, weighed by
// the pixel's alpha when the source image has alpha (`weighByAlpha`); tinted
// first scales them by the colour's channels k (channel x alpha / 255), red
// and green weighed as (s k sa) >> 16, blue as (((s k) >> 8) sa) >> 8.
struct AddMode {
    bool tinted;
    bool weighByAlpha;
    std::uint32_t kr, kg, kb;
};

inline std::uint32_t AddPixel(std::uint32_t d, std::uint32_t s, const AddMode& m)
{
    using namespace PixelMath;
    std::uint32_t r = Red(s), g = Green(s), b = Blue(s);
    const std::uint32_t sa = Alpha(s);
    if (m.tinted && m.weighByAlpha) {
        r = (r * m.kr * sa) >> 16;
        g = (g * m.kg * sa) >> 16;
        b = (((b * m.kb) >> 8) * sa) >> 8;
    } else if (m.tinted) {
        r = (r * m.kr) >> 8;
        g = (g * m.kg) >> 8;
        b = (b * m.kb) >> 8;
    } else if (m.weighByAlpha) {
        r = (r * sa) >> 8;
        g = (g * sa) >> 8;
        b = (b * sa) >> 8;
    }
    const std::uint8_t* sat = SaturationTable.data();
    return (d & 0xFF000000) | (std::uint32_t{sat[Red(d) + r]} << 16) | (std::uint32_t{sat[Green(d) + g]} << 8) |
           sat[Blue(d) + b];
}

// n pixels of an additive blit, each as AddPixel.
using AddKernel = void (*)(std::uint32_t* dest, const std::uint32_t* source, int count, const AddMode& mode);

// What a white additive blit of a source with alpha adds, worked out ahead
// of the blit: AddPixel's amounts, each channel weighed by the pixel's
// alpha, in a word whose alpha is 0.
inline std::uint32_t AddAmount(std::uint32_t s)
{
    using namespace PixelMath;
    const std::uint32_t sa = Alpha(s);
    return Pack(0, (Red(s) * sa) >> 8, (Green(s) * sa) >> 8, (Blue(s) * sa) >> 8);
}

// The sum that saturates, the destination's alpha kept: AddPixel of a white
// draw with alpha, given its amount.
inline std::uint32_t AddAmountTo(std::uint32_t d, std::uint32_t amount)
{
    using namespace PixelMath;
    const std::uint8_t* sat = SaturationTable.data();
    return (d & 0xFF000000) | (std::uint32_t{sat[Red(d) + Red(amount)]} << 16) |
           (std::uint32_t{sat[Green(d) + Green(amount)]} << 8) | sat[Blue(d) + Blue(amount)];
}

// A palette made ready for turning indices into colours: the colours, and
// each of their four bytes in a table of its own, for byte shuffles.
struct PaletteTable {
    const std::uint32_t* colours;
    alignas(64) std::uint8_t planes[4][256];
};

void PreparePalette(PaletteTable& table, const std::uint32_t* colours);

// out[i] = colours[indices[i]] for i < count.
using ExpandKernel = void (*)(std::uint32_t* out, const std::uint8_t* indices, const PaletteTable& palette,
                              int count);

struct RunKernels {
    const char* name;
    RunKernel blendOntoOpaque;    // BlendOntoOpaque over pixels of alpha 1..254
    RunKernel compositeWhite;     // CompositeWhite
    RunKernel compositeSeparate;  // CompositeSeparate
    GatherKernel gatherWhite;
    FilterRowKernel filterRow;
    FilterColumnKernel filterColumn;
    RotateKernel rotate;
    TintKernel tint;
    AddKernel add;
    RunKernel addAmounts;         // AddAmountTo over amounts made by AddAmount
    ExpandKernel expand;
};

// The fastest set this processor runs (chosen once), or the scalar set while
// it is forced.
const RunKernels& Best();
// Every set this processor runs, the scalar one first.
std::vector<RunKernels> Available();
// Makes Best answer the scalar set (true) or the fastest one (false); the
// environment's KOVA_SCALAR_BLIT=1 sets it at start. One switch with
// Platform::ForceScalarKernels, so the present path follows it too.
void ForceScalar(bool scalar);
bool ScalarForced();

} // namespace Kova::BlitKernels
