// The transformed draws of MemoryImage: float-positioned and rotated draws
// (bilinear, 16.16 fixed point), nearest-pixel and filtered stretches, and the
// matrix and triangle draws that go to the triangle rasteriser.

#include "framework/graphics/MemoryImage.h"

#include "framework/core/Conversions.h"
#include "framework/core/Matrix3.h"
#include "framework/graphics/BlitKernels.h"
#include "framework/graphics/PixelMath.h"
#include "framework/swtri/TriangleRasterizer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Kova {

namespace {

using namespace PixelMath;

// 16.16 steps and row lengths are held within +-9e15, so that stepping cannot overflow.
constexpr long long StepLimit = 9'000'000'000'000'000;

long long TruncStep(double value)
{
    return TruncSaturate(value, -StepLimit, StepLimit);
}

// 16.16 positions are signed 32-bit.
std::int32_t ToFixed(double value)
{
    return TruncSaturate<std::int32_t>(value * 65536.0);
}

Rect Bounds(const MemoryImage& image)
{
    return Rect(0, 0, image.width, image.height);
}

bool SourceInside(const MemoryImage& image, const Rect& r)
{
    return r.x >= 0 && r.y >= 0 && r.width >= 0 && r.height >= 0 &&
           static_cast<long long>(r.x) + r.width <= image.width &&
           static_cast<long long>(r.y) + r.height <= image.height;
}

bool Contains(const Rect& outer, const Rect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y &&
           static_cast<long long>(inner.x) + inner.width <= static_cast<long long>(outer.x) + outer.width &&
           static_cast<long long>(inner.y) + inner.height <= static_cast<long long>(outer.y) + outer.height;
}

// The pixels of a source: its bits, or its palette through its indices, so
// that drawing a palettized image does not unpack it.
struct BitsPixels {
    const std::uint32_t* bits;
    std::uint32_t At(std::size_t i) const { return bits[i]; }
};

struct PalettePixels {
    const std::uint32_t* palette;
    const std::uint8_t* indices;
    std::uint32_t At(std::size_t i) const { return palette[indices[i]]; }
};

template <class Draw>
void WithSourcePixels(MemoryImage& source, Draw draw)
{
    if (source.palette && source.colorIndices && !source.bits)
        draw(PalettePixels{source.palette.get(), source.colorIndices.get()});
    else
        draw(BitsPixels{source.GetBits()});
}

// ---- Rotation -------------------------------------------------------------------

struct RotateRow {
    int y;
    int x0;               // first destination column of the box
    long long first;      // pixel range of the row, relative to x0
    long long last;
    long long u0, v0;     // 16.16 source position of pixel x0
};

// Narrows [first, last] to the pixels whose 2 by 2 sample along one axis stays
// inside `size` texels; false when the row has none.
bool LimitAxis(long long start, long long step, int size, bool vertical, long long& first, long long& last)
{
    const long long span = static_cast<long long>(size) * 65536;
    if (step > 0) {
        if ((start >> 16) >= size - 1)
            return false;
        first = std::max(first, std::max(0LL, (65536 - start) / step));
        last = std::min(last, (span - start - 0x17FFF) / step);
    } else if (step < 0) {
        if ((start >> 16) < 0)
            return false;
        first = std::max(first, std::max(0LL, (span - start - 0x27FFF) / step));
        last = std::min(last, vertical ? -(start / step) : (0x7FFF - start) / step);
    } else if (start < 0 || start >= span - 65536) {
        return false;
    }
    return true;
}

struct RotateParams {
    std::uint32_t* dest;
    int destPitch;
    std::size_t sourceOrigin;  // index of the source rectangle's top left texel
    int sourcePitch;
    int sourceWidth, sourceHeight;  // of the rectangle
    long long du, dv;
    std::uint32_t colorAlpha;
    std::uint32_t tint[3];      // red, green, blue scale of a tinted draw
};

template <class Pixels, bool Additive, bool Tinted>
void RotatePixels(const RotateParams& p, const Pixels& src, const RotateRow& row)
{
    std::uint32_t* d = p.dest + static_cast<std::size_t>(row.y) * static_cast<std::size_t>(p.destPitch) +
                       static_cast<std::size_t>(row.x0);
    long long u = row.u0 + row.first * p.du;
    long long v = row.v0 + row.first * p.dv;
    const std::size_t pitch = static_cast<std::size_t>(p.sourcePitch);
    for (long long i = row.first; i <= row.last; ++i, u += p.du, v += p.dv) {
        const long long col = u >> 16, line = v >> 16;
        assert(col >= 0 && col < p.sourceWidth - 1 && line >= 0 && line < p.sourceHeight - 1);
        const std::size_t at = p.sourceOrigin + static_cast<std::size_t>(line) * pitch + static_cast<std::size_t>(col);
        const std::uint32_t t00 = src.At(at), t10 = src.At(at + 1);
        const std::uint32_t t01 = src.At(at + pitch), t11 = src.At(at + pitch + 1);

        BlitKernels::RotatePixel(d[i], t00, t10, t01, t11, BilinearFraction(u), BilinearFraction(v), Additive, Tinted,
                                 p.colorAlpha, p.tint);
    }
}

template <class Pixels, bool Additive, bool Tinted>
void RotateRows(const RotateParams& p, const Pixels& src, const std::vector<RotateRow>& rows)
{
    for (const RotateRow& row : rows)
        RotatePixels<Pixels, Additive, Tinted>(p, src, row);
}

template <class Pixels>
void RotateDispatch(const RotateParams& p, const Pixels& src, const std::vector<RotateRow>& rows, bool additive,
                    bool tinted)
{
    if (additive)
        tinted ? RotateRows<Pixels, true, true>(p, src, rows) : RotateRows<Pixels, true, false>(p, src, rows);
    else
        tinted ? RotateRows<Pixels, false, true>(p, src, rows) : RotateRows<Pixels, false, false>(p, src, rows);
}

// The same draw with the pixels sampled a run at a time and composited by
// the kernel set: the kernels take the texels and fractions, so that palette
// and plain sources share them.
template <class Pixels>
void RotateRowsSampled(const RotateParams& p, const Pixels& src, const std::vector<RotateRow>& rows,
                       const BlitKernels::RotateMode& mode)
{
    constexpr int Run = 64;
    std::uint32_t t00[Run], t10[Run], t01[Run], t11[Run], fu[Run], fv[Run];
    const BlitKernels::RotateSamples samples{t00, t10, t01, t11, fu, fv};
    const BlitKernels::RotateKernel kernel = BlitKernels::Best().rotate;
    const std::size_t pitch = static_cast<std::size_t>(p.sourcePitch);
    for (const RotateRow& row : rows) {
        std::uint32_t* d = p.dest + static_cast<std::size_t>(row.y) * static_cast<std::size_t>(p.destPitch) +
                           static_cast<std::size_t>(row.x0);
        long long u = row.u0 + row.first * p.du;
        long long v = row.v0 + row.first * p.dv;
        for (long long i = row.first; i <= row.last;) {
            const int count = static_cast<int>(std::min<long long>(Run, row.last - i + 1));
            for (int k = 0; k < count; ++k, u += p.du, v += p.dv) {
                const long long col = u >> 16, line = v >> 16;
                assert(col >= 0 && col < p.sourceWidth - 1 && line >= 0 && line < p.sourceHeight - 1);
                const std::size_t at =
                    p.sourceOrigin + static_cast<std::size_t>(line) * pitch + static_cast<std::size_t>(col);
                t00[k] = src.At(at);
                t10[k] = src.At(at + 1);
                t01[k] = src.At(at + pitch);
                t11[k] = src.At(at + pitch + 1);
                fu[k] = BilinearFraction(u);
                fv[k] = BilinearFraction(v);
            }
            kernel(d + i, samples, count, mode);
            i += count;
        }
    }
}

// ---- Smooth stretch ---------------------------------------------------------------

// The filter passes keep four integer sums per cell, in the order blue,
// green, red, alpha, cells side by side.
constexpr std::size_t CellSums = 4;

void AddPixel(std::int32_t* cell, std::uint32_t pixel, std::int32_t weight)
{
    cell[0] += static_cast<std::int32_t>(Blue(pixel)) * weight;
    cell[1] += static_cast<std::int32_t>(Green(pixel)) * weight;
    cell[2] += static_cast<std::int32_t>(Red(pixel)) * weight;
    cell[3] += static_cast<std::int32_t>(Alpha(pixel)) * weight;
}

// out[i] += in[i] x weight.
void AccumulateSums(std::int32_t* out, const std::int32_t* in, std::size_t count, std::int32_t weight)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] += in[i] * weight;
}

// One source line (column or row) added to a target cell with a weight.
struct Tap {
    int target;
    int line;
    std::int32_t weight;
};

// The taps of one pass: `lines` source lines starting `offset` (0..1) before
// the area begins, onto `size` destination cells 1..size (two spare cells on
// either side take what spills over). `scale` is 257 across and 256 down.
std::vector<Tap> FilterTaps(double areaStart, double areaSize, int firstLine, int lines, int size, int scale)
{
    std::vector<Tap> taps;
    const int lastCell = size + 3;
    if (size <= areaSize) {
        // Shrinking: each source line covers [l, l + s) of the destination.
        const double s = size / areaSize;
        for (int i = 0; i < lines; ++i) {
            const double l = s * (firstLine - areaStart) + 1 + s * i;
            const int cell = std::clamp(TruncSaturate<int>(l), 0, lastCell);
            const int cellEnd = TruncSaturate<int>(l + s);
            if (cell == cellEnd) {
                taps.push_back({cell, i, static_cast<std::int32_t>(s * scale)});
            } else {
                taps.push_back({cell, i, static_cast<std::int32_t>((cellEnd - l) * scale)});
                taps.push_back({std::min(cell + 1, lastCell), i,
                                static_cast<std::int32_t>((l + s - cellEnd) * scale)});
            }
        }
    } else {
        // Growing: each cell mixes two neighbouring lines, both kept inside the area.
        const double step = size == 1 ? areaSize / size : (areaSize - 1) / (size - 1);
        for (int k = 1; k <= size + 2; ++k) {
            const double t = step * (k - 1) + areaStart - firstLine;
            const int line = std::clamp(TruncSaturate<int>(t), 0, lines - 1);
            const std::int32_t near = static_cast<std::int32_t>((1 - (t - std::trunc(t))) * scale);
            taps.push_back({k, line, near});
            taps.push_back({k, std::min(line + 1, lines - 1), scale - near});
        }
    }
    const auto byTarget = [](const Tap& a, const Tap& b) { return a.target < b.target; };
    if (!std::is_sorted(taps.begin(), taps.end(), byTarget))
        std::stable_sort(taps.begin(), taps.end(), byTarget);
    return taps;
}

// The taps of one target: [begin, end) of a list sorted by target.
struct TapRun {
    std::vector<Tap>::const_iterator begin, end;
};

std::vector<TapRun> RunsByTarget(const std::vector<Tap>& taps, int size)
{
    std::vector<TapRun> runs(static_cast<std::size_t>(size), TapRun{taps.end(), taps.end()});
    for (auto it = taps.begin(); it != taps.end();) {
        auto end = it;
        while (end != taps.end() && end->target == it->target)
            ++end;
        if (it->target >= 1 && it->target <= size)
            runs[static_cast<std::size_t>(it->target - 1)] = TapRun{it, end};
        it = end;
    }
    return runs;
}

// Work buffers of the stretches, kept per thread so that a draw allocates
// nothing once they have grown.
struct StretchScratch {
    std::vector<std::int32_t> columns;
    std::vector<std::uint32_t> row;
    std::vector<BlitKernels::FilterPair> pairs;
    std::vector<std::int32_t> cache;
    std::vector<int> cachedLine;
    std::vector<const std::int32_t*> tapRows;
    std::vector<std::int32_t> tapWeights;
};

StretchScratch& Scratch()
{
    thread_local StretchScratch scratch;
    return scratch;
}

// The pass across as a table: destination column j (cell j + 1) takes its taps
// two by two, every column the same number of pairs (padded with weight 0).
// False when a weight does not fit the kernels' 16-bit lanes.
bool BuildColumnPairs(const std::vector<Tap>& taps, int width, std::vector<BlitKernels::FilterPair>& pairs,
                      int& pairsPerCell)
{
    const std::vector<TapRun> runs = RunsByTarget(taps, width);
    pairsPerCell = 1;
    for (const TapRun& run : runs)
        pairsPerCell = std::max(pairsPerCell, static_cast<int>((run.end - run.begin + 1) / 2));
    pairs.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(pairsPerCell), {0, 0, 0});
    for (int j = 0; j < width; ++j) {
        BlitKernels::FilterPair* cell = &pairs[static_cast<std::size_t>(j) * static_cast<std::size_t>(pairsPerCell)];
        int k = 0;
        for (auto tap = runs[static_cast<std::size_t>(j)].begin; tap != runs[static_cast<std::size_t>(j)].end;
             ++tap, ++k) {
            if (tap->weight < 0 || tap->weight > 0x7FFF)
                return false;
            BlitKernels::FilterPair& pair = cell[k / 2];
            const auto weight = static_cast<std::uint32_t>(tap->weight);
            if (k % 2 == 0) {
                pair.first = pair.second = tap->line;
                pair.weights = weight;
            } else {
                pair.second = tap->line;
                pair.weights |= weight << 16;
            }
        }
    }
    return true;
}

} // namespace

// ---- Float and rotated draws ---------------------------------------------------

bool MemoryImage::PrepareFloatBlit(const Rect& sourceRect, float x, float y, const Rect& clipRect, DoubleRect& box,
                                   float centreX, float centreY, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double w = sourceRect.width, h = sourceRect.height;
    const double corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    double minX = 10000000, minY = 10000000, maxX = -10000000, maxY = -10000000;
    for (const auto& corner : corners) {
        const double px = corner[0] - centreX, py = corner[1] - centreY;
        const double X = x + centreX + px * c + py * s;
        const double Y = y + centreY - px * s + py * c;
        minX = std::min(minX, X);
        maxX = std::max(maxX, X);
        minY = std::min(minY, Y);
        maxY = std::max(maxY, Y);
    }
    box = DoubleRect(minX, minY, maxX - minX, maxY - minY).Intersection(DoubleRect(clipRect));
    return box.width > 0 && box.height > 0;
}

void MemoryImage::BlitRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clipRect,
                              const Color& color, DrawMode drawMode, double angle, float centreX, float centreY)
{
    if (!source)
        return;
    source->drawn = true;
    auto* src = dynamic_cast<MemoryImage*>(source);
    if (!src)
        return;
    std::uint32_t* dst = GetBits();
    const Rect clip = clipRect.Intersection(Bounds(*this));
    DoubleRect box;
    if (!SourceInside(*src, sourceRect) ||
        !PrepareFloatBlit(sourceRect, x, y, clip, box, centreX, centreY, angle)) {
        RecordBitsChange();
        return;
    }

    const double cosA = std::cos(angle), sinA = std::sin(angle);
    RotateParams p{};
    p.dest = dst;
    p.destPitch = width;
    p.sourceOrigin = static_cast<std::size_t>(sourceRect.y) * static_cast<std::size_t>(src->width) +
                     static_cast<std::size_t>(sourceRect.x);
    p.sourcePitch = src->width;
    p.sourceWidth = sourceRect.width;
    p.sourceHeight = sourceRect.height;
    p.du = TruncStep(cosA * 65536);
    p.dv = TruncStep(sinA * 65536);

    const bool tinted = !color.IsWhite();
    const bool additive = drawMode != DrawMode::Normal;
    const std::uint32_t ca = ClampToByte(color.alpha);
    const int channels[3] = {color.red, color.green, color.blue};
    p.colorAlpha = ca;
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t k = ClampToByte(channels[i]);
        p.tint[i] = additive ? (k * ca) / 255 : k + 1;
    }

    // Each row's pixel range is found up front, so that the pixel loop needs no bounds tests.
    std::vector<RotateRow> rows;
    const int x0 = TruncSaturate<int>(box.x), y0 = TruncSaturate<int>(box.y);
    const long long lastColumn = TruncStep(box.width - 1);
    for (int i = 0; i < box.height; ++i) {
        const int rowY = y0 + i;
        const float fx = static_cast<float>(x0) - centreX - x;
        const float fy = static_cast<float>(rowY) - centreY - y;
        RotateRow row{rowY, x0, 0, lastColumn, ToFixed((fx * cosA - fy * sinA + centreX)),
                      ToFixed((fx * sinA + fy * cosA + centreY))};
        if (LimitAxis(row.u0, p.du, p.sourceWidth, false, row.first, row.last) &&
            LimitAxis(row.v0, p.dv, p.sourceHeight, true, row.first, row.last) && row.first <= row.last)
            rows.push_back(row);
    }

    if (BlitKernels::ScalarForced()) {
        WithSourcePixels(*src, [&](const auto& pixels) { RotateDispatch(p, pixels, rows, additive, tinted); });
    } else {
        const BlitKernels::RotateMode mode{additive, tinted, p.colorAlpha, {p.tint[0], p.tint[1], p.tint[2]}};
        WithSourcePixels(*src, [&](const auto& pixels) { RotateRowsSampled(p, pixels, rows, mode); });
    }
    RecordBitsChange();
}

// ---- Stretched draws -------------------------------------------------------------

namespace {

bool StretchArea(DoubleRect& sourceArea, Rect& clippedDest, const Rect& destRect, const Rect& sourceRect,
                 const Rect& clipRect, bool mirrored)
{
    // A destination of no size would divide by zero.
    if (destRect.width <= 0 || destRect.height <= 0)
        return false;
    clippedDest = destRect.Intersection(clipRect);
    const double scaleX = static_cast<double>(sourceRect.width) / destRect.width;
    const double scaleY = static_cast<double>(sourceRect.height) / destRect.height;
    const double skippedX = mirrored ? static_cast<double>(destRect.x) + destRect.width - clippedDest.x -
                                           clippedDest.width
                                     : static_cast<double>(clippedDest.x) - destRect.x;
    sourceArea.x = sourceRect.x + skippedX * scaleX;
    sourceArea.y = sourceRect.y + (static_cast<double>(clippedDest.y) - destRect.y) * scaleY;
    sourceArea.width = sourceRect.width + scaleX * (clippedDest.width - destRect.width);
    sourceArea.height = sourceRect.height + scaleY * (clippedDest.height - destRect.height);
    return sourceArea.width > 0 && sourceArea.height > 0 && clippedDest.width > 0 && clippedDest.height > 0;
}

} // namespace

bool MemoryImage::ComputeStretchRects(DoubleRect& sourceArea, Rect& clippedDest, const Rect& destRect,
                                      const Rect& sourceRect, const Rect& clipRect)
{
    return StretchArea(sourceArea, clippedDest, destRect, sourceRect, clipRect, false);
}

bool MemoryImage::ComputeStretchSpans(DoubleRect& sourceArea, Rect& clippedDest, const Rect& destRect,
                                      const Rect& sourceRect, const Rect& clipRect)
{
    return StretchArea(sourceArea, clippedDest, destRect, sourceRect, clipRect, true);
}

void MemoryImage::BlitStretched(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clipRect,
                                const Color& color, DrawMode, bool fastStretch)
{
    if (!source)
        return;
    source->drawn = true;
    auto* src = dynamic_cast<MemoryImage*>(source);
    if (!src)
        return;
    GetBits();
    DoubleRect area;
    Rect clipped;
    if (!SourceInside(*src, sourceRect) ||
        !ComputeStretchRects(area, clipped, destRect, sourceRect, clipRect.Intersection(Bounds(*this)))) {
        RecordBitsChange();
        return;
    }
    if (fastStretch)
        StretchFast(src, area, clipped, color);
    else
        StretchSmooth(src, area, clipped);
}

void MemoryImage::StretchFast(MemoryImage* source, const DoubleRect& area, const Rect& dest, const Color& color)
{
    std::uint32_t* dst = GetBits();
    if (source && color.IsWhite() && dest.width > 0 && dest.height > 0 && source->width > 0 &&
        source->height > 0 && Contains(Bounds(*this), dest)) {
        StretchScratch& scratch = Scratch();
        // Source positions accumulate in floating point and are kept inside the image.
        std::vector<std::int32_t>& columns = scratch.columns;
        columns.resize(static_cast<std::size_t>(dest.width));
        const double stepX = area.width / dest.width, stepY = area.height / dest.height;
        double sx = area.x;
        for (std::int32_t& column : columns) {
            column = std::clamp(TruncSaturate<int>(sx), 0, source->width - 1);
            sx += stepX;
        }
        const BlitKernels::RunKernels& kernels = BlitKernels::Best();
        WithSourcePixels(*source, [&](const auto& pixels) {
            double sy = area.y;
            for (int i = 0; i < dest.height; ++i, sy += stepY) {
                const std::size_t rowStart =
                    static_cast<std::size_t>(std::clamp(TruncSaturate<int>(sy), 0, source->height - 1)) *
                    static_cast<std::size_t>(source->width);
                std::uint32_t* d = dst + static_cast<std::size_t>(dest.y + i) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(dest.x);
                if constexpr (std::is_same_v<std::decay_t<decltype(pixels)>, BitsPixels>) {
                    kernels.gatherWhite(d, pixels.bits + rowStart, source->width, columns.data(), dest.width);
                } else {
                    // A palettized row is looked up first, then composited.
                    std::vector<std::uint32_t>& row = scratch.row;
                    row.resize(static_cast<std::size_t>(dest.width));
                    for (int j = 0; j < dest.width; ++j)
                        row[static_cast<std::size_t>(j)] = pixels.At(rowStart + static_cast<std::size_t>(columns[j]));
                    kernels.compositeWhite(d, row.data(), dest.width);
                }
            }
        });
    }
    RecordBitsChange();
}

namespace {

// The filtered stretch as first written: every source row of the area filtered
// across into memory, then each destination row summed down from them. It is
// what the scalar kernels run, and what the table-driven form below matches.
void StretchSmoothPlain(MemoryImage& image, MemoryImage& source, const DoubleRect& area, const Rect& dest, int x0,
                        int y0, int nx, int ny)
{
    std::uint32_t* dst = image.GetBits();
    const int w = dest.width, h = dest.height;
    const std::size_t cells = static_cast<std::size_t>(w) + 4;

    // Across: each source row into a row of cells, destination column j in cell j + 1.
    const std::size_t rowSums = cells * CellSums;
    std::vector<std::int32_t> across(static_cast<std::size_t>(ny) * rowSums);
    const std::vector<Tap> columnTaps = FilterTaps(area.x, area.width, x0, nx, w, 257);
    WithSourcePixels(source, [&](const auto& pixels) {
        for (int r = 0; r < ny; ++r) {
            const std::size_t rowStart =
                static_cast<std::size_t>(y0 + r) * static_cast<std::size_t>(source.width) + static_cast<std::size_t>(x0);
            std::int32_t* out = &across[static_cast<std::size_t>(r) * rowSums];
            for (const Tap& tap : columnTaps)
                AddPixel(out + static_cast<std::size_t>(tap.target) * CellSums,
                         pixels.At(rowStart + static_cast<std::size_t>(tap.line)), tap.weight);
        }
    });

    // Down: each destination row gathers the rows of cells that reach it.
    const std::vector<Tap> rowTaps = FilterTaps(area.y, area.height, y0, ny, h, 256);
    const std::size_t usedSums = static_cast<std::size_t>(w) * CellSums;
    std::vector<std::int32_t> line(usedSums);
    auto tap = rowTaps.begin();
    for (int i = 0; i < h; ++i) {
        const int target = i + 1;
        while (tap != rowTaps.end() && tap->target < target)
            ++tap;
        std::fill(line.begin(), line.end(), 0);
        for (; tap != rowTaps.end() && tap->target == target; ++tap)
            AccumulateSums(line.data(), &across[static_cast<std::size_t>(tap->line) * rowSums + CellSums], usedSums,
                           tap->weight);

        std::uint32_t* d = dst + static_cast<std::size_t>(dest.y + i) * static_cast<std::size_t>(image.width) +
                           static_cast<std::size_t>(dest.x);
        for (int j = 0; j < w; ++j) {
            const std::int32_t* c = &line[static_cast<std::size_t>(j) * CellSums];
            const auto channel = [](std::int32_t sum) {
                return std::uint32_t{ClampToByte(sum >> 16)};
            };
            const std::uint32_t a = channel(c[3]);
            if (a == 0)
                continue;
            // Over an opaque pixel the weight is the alpha itself.
            const std::uint32_t da = Alpha(d[j]);
            const OverWeight o = da == 255 ? OverWeight{255, a} : ComputeOverWeight(a, da);
            const std::uint32_t wt = o.weight, keep = 256 - o.weight;
            const auto mix = [&](std::uint32_t dc, std::uint32_t sc) { return ((dc * keep) >> 8) + ((sc * wt) >> 8); };
            d[j] = Pack(o.newAlpha, mix(Red(d[j]), channel(c[2])), mix(Green(d[j]), channel(c[1])),
                        mix(Blue(d[j]), channel(c[0])));
        }
    }
}

// The same sums from tables built once per draw: the pass across runs on a
// source row only when a destination row first needs it, into a small ring of
// rows, and the pass down is fused with the composite. Integer sums do not
// depend on their order, so the words are the plain form's.
bool StretchSmoothTables(MemoryImage& image, MemoryImage& source, const DoubleRect& area, const Rect& dest, int x0,
                         int y0, int nx, int ny)
{
    const int w = dest.width, h = dest.height;
    StretchScratch& scratch = Scratch();
    int pairsPerCell = 1;
    if (!BuildColumnPairs(FilterTaps(area.x, area.width, x0, nx, w, 257), w, scratch.pairs, pairsPerCell))
        return false;
    const std::vector<Tap> rowTaps = FilterTaps(area.y, area.height, y0, ny, h, 256);
    const std::vector<TapRun> rowRuns = RunsByTarget(rowTaps, h);

    // A destination row's source rows lie within `ring` consecutive rows, and
    // later destination rows never need earlier source rows.
    int ring = 1;
    for (const TapRun& run : rowRuns)
        if (run.begin != run.end) {
            const auto [low, high] = std::minmax_element(run.begin, run.end,
                                                         [](const Tap& a, const Tap& b) { return a.line < b.line; });
            ring = std::max(ring, high->line - low->line + 1);
        }
    const std::size_t rowSums = static_cast<std::size_t>(w) * CellSums;
    scratch.cache.resize(static_cast<std::size_t>(ring) * rowSums);
    scratch.cachedLine.assign(static_cast<std::size_t>(ring), -1);

    const BlitKernels::RunKernels& kernels = BlitKernels::Best();
    std::uint32_t* dst = image.GetBits();
    WithSourcePixels(source, [&](const auto& pixels) {
        const auto rowOfCells = [&](int line) {
            const std::size_t slot = static_cast<std::size_t>(line % ring);
            std::int32_t* cells = &scratch.cache[slot * rowSums];
            if (scratch.cachedLine[slot] != line) {
                const std::size_t rowStart = static_cast<std::size_t>(y0 + line) *
                                                 static_cast<std::size_t>(source.width) +
                                             static_cast<std::size_t>(x0);
                const std::uint32_t* row;
                if constexpr (std::is_same_v<std::decay_t<decltype(pixels)>, BitsPixels>) {
                    row = pixels.bits + rowStart;
                } else {
                    scratch.row.resize(static_cast<std::size_t>(nx));
                    for (int k = 0; k < nx; ++k)
                        scratch.row[static_cast<std::size_t>(k)] = pixels.At(rowStart + static_cast<std::size_t>(k));
                    row = scratch.row.data();
                }
                kernels.filterRow(cells, row, scratch.pairs.data(), pairsPerCell, w);
                scratch.cachedLine[slot] = line;
            }
            return cells;
        };
        for (int i = 0; i < h; ++i) {
            const TapRun& run = rowRuns[static_cast<std::size_t>(i)];
            // A row no source row reaches sums to alpha 0 and is left alone.
            if (run.begin == run.end)
                continue;
            scratch.tapRows.clear();
            scratch.tapWeights.clear();
            for (auto tap = run.begin; tap != run.end; ++tap) {
                scratch.tapRows.push_back(rowOfCells(tap->line));
                scratch.tapWeights.push_back(tap->weight);
            }
            kernels.filterColumn(dst + static_cast<std::size_t>(dest.y + i) * static_cast<std::size_t>(image.width) +
                                     static_cast<std::size_t>(dest.x),
                                 scratch.tapRows.data(), scratch.tapWeights.data(),
                                 static_cast<int>(scratch.tapRows.size()), w);
        }
    });
    return true;
}

} // namespace

void MemoryImage::StretchSmooth(MemoryImage* source, const DoubleRect& area, const Rect& dest)
{
    GetBits();
    if (!source || dest.width <= 0 || dest.height <= 0 || !Contains(Bounds(*this), dest) ||
        !(area.width > 0) || !(area.height > 0)) {
        RecordBitsChange();
        return;
    }
    const int x0 = std::max(0, TruncSaturate<int>(std::floor(area.x)));
    const int y0 = std::max(0, TruncSaturate<int>(std::floor(area.y)));
    const int nx = std::min(TruncSaturate<int>(std::ceil(area.x - x0 + area.width)), source->width - x0);
    const int ny = std::min(TruncSaturate<int>(std::ceil(area.y - y0 + area.height)), source->height - y0);
    if (nx < 1 || ny < 1) {
        RecordBitsChange();
        return;
    }
    if (BlitKernels::ScalarForced() || !StretchSmoothTables(*this, *source, area, dest, x0, y0, nx, ny))
        StretchSmoothPlain(*this, *source, area, dest, x0, y0, nx, ny);
    RecordBitsChange();
}

// ---- Matrix and triangle draws ----------------------------------------------------

int MemoryImage::GetFormatCode() const
{
    return forcedTransFlags && !hasAlpha && !hasTrans ? 0x888 : 0x8888;
}

void MemoryImage::BlitMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clipRect,
                             const Color& color, DrawMode, const Rect& sourceRect, bool linearBlend)
{
    if (!source)
        return;
    source->drawn = true;
    auto* src = dynamic_cast<MemoryImage*>(source);
    if (!src)
        return;
    std::uint32_t* dst = GetBits();
    const Rect clip = clipRect.Intersection(Bounds(*this));
    if (clip.width > 0 && clip.height > 0 && SourceInside(*src, sourceRect))
        DrawMatrixQuadSoftware(sourceRect, src, x, y, matrix, clip, color, dst, width * 4, GetFormatCode(),
                               linearBlend);
    RecordBitsChange();
}

void MemoryImage::BlitTriangles(Image* source, const TriVertex (*triangles)[3], int triangleCount,
                                const Rect& clipRect, const Color& color, DrawMode, float translateX, float translateY,
                                bool linearBlend)
{
    if (!source)
        return;
    source->drawn = true;
    auto* src = dynamic_cast<MemoryImage*>(source);
    if (!src)
        return;
    std::uint32_t* dst = GetBits();
    const Rect clip = clipRect.Intersection(Bounds(*this));
    if (clip.width > 0 && clip.height > 0 && triangles)
        DrawTrianglesSoftware(src, triangleCount, triangles, clip, color, dst, width * 4, GetFormatCode(),
                              translateX, translateY, linearBlend);
    RecordBitsChange();
}

void MemoryImage::DrawMatrixQuadSoftware(const Rect& sourceRect, MemoryImage* source, float x, float y,
                                         const Matrix3& matrix, const Rect& clipRect, const Color& color,
                                         void* destPixels, int destPitchBytes, int formatCode, bool linearBlend)
{
    // Texture coordinates divide by the image's size.
    if (!source || source->width <= 0 || source->height <= 0)
        return;
    const float w = static_cast<float>(sourceRect.width), h = static_cast<float>(sourceRect.height);
    const float imageWidth = static_cast<float>(source->width), imageHeight = static_cast<float>(source->height);
    const float u0 = static_cast<float>(sourceRect.x) / imageWidth;
    const float u1 = static_cast<float>(sourceRect.x + sourceRect.width) / imageWidth;
    const float v0 = static_cast<float>(sourceRect.y) / imageHeight;
    const float v1 = static_cast<float>(sourceRect.y + sourceRect.height) / imageHeight;
    TriVertex vertices[4] = {{-w / 2, -h / 2, u0, v0, 0xFFFFFFFF},
                             {w / 2, -h / 2, u1, v0, 0xFFFFFFFF},
                             {-w / 2, h / 2, u0, v1, 0xFFFFFFFF},
                             {w / 2, h / 2, u1, v1, 0xFFFFFFFF}};
    // Pixel centres lie at integer coordinates.
    for (TriVertex& v : vertices) {
        const Vector2 p = matrix.TransformPoint(Vector2{v.x, v.y});
        v.x = p.x + (x - 0.5f);
        v.y = p.y + (y - 0.5f);
    }
    RasterizeImageTriangleStrip(clipRect, color, vertices, 4, source, destPixels, destPitchBytes, formatCode, linearBlend,
                           false);
}

void MemoryImage::DrawTrianglesSoftware(MemoryImage* source, int triangleCount, const TriVertex (*triangles)[3],
                                        const Rect& clipRect, const Color& color, void* destPixels,
                                        int destPitchBytes, int formatCode, float translateX, float translateY,
                                        bool linearBlend)
{
    if (!triangles)
        return;
    for (int t = 0; t < triangleCount; ++t) {
        TriVertex vertices[3];
        bool vertexColors = false;
        for (int i = 0; i < 3; ++i) {
            vertices[i] = triangles[t][i];
            vertices[i].x += translateX;
            vertices[i].y += translateY;
            vertexColors |= vertices[i].color != 0;
        }
        RasterizeImageTriangleStrip(clipRect, color, vertices, 3, source, destPixels, destPitchBytes, formatCode,
                               linearBlend, vertexColors);
    }
}

void RasterizeImageTriangleStrip(const Rect& clip, const Color& color, const TriVertex* vertices, int count,
                                 MemoryImage* texture, void* destPixels, int pitch, int formatCode, bool bilinear,
                                 bool vertexColors)
{
    if (!texture) {
        RasterizeTriangleStrip(clip, color, vertices, count, nullptr, destPixels, pitch, formatCode, bilinear,
                               vertexColors);
        return;
    }
    texture->UpdateTransFlags();
    TriangleTexture view;
    view.bits = texture->GetBits();
    view.width = texture->GetWidth();
    view.height = texture->GetHeight();
    view.pixelCount = texture->GetPixelCount();
    view.hasAlpha = texture->hasTrans || texture->hasAlpha;
    RasterizeTriangleStrip(clip, color, vertices, count, &view, destPixels, pitch, formatCode, bilinear,
                           vertexColors);
}

} // namespace Kova
