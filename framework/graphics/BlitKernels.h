#pragma once
// The row loops of the software blitters that run on whole runs of pixels,
// in the scalar form and in vector forms picked by what the processor offers.

#include "framework/graphics/PixelMath.h"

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
// product shifted on its own.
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

// n destination pixels from n source pixels, one of the per-pixel rules above.
using RunKernel = void (*)(std::uint32_t* dest, const std::uint32_t* source, int count);

struct RunKernels {
    const char* name;
    RunKernel blendOntoOpaque;  // BlendOntoOpaque over pixels of alpha 1..254
    RunKernel compositeWhite;   // CompositeWhite
};

// The fastest set this processor runs, chosen once.
const RunKernels& Best();
// Every set this processor runs, the scalar one first.
std::vector<RunKernels> Available();

} // namespace Kova::BlitKernels
