#include "framework/graphics/MemoryImage.h"

#include "framework/graphics/BlitKernels.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/D3DTextureData.h"
#include "framework/graphics/ImageHost.h"
#include "framework/graphics/NativeDisplay.h"
#include "framework/graphics/PixelMath.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kova {

namespace {

struct AlphaKinds {
    bool trans = false;   // some alpha is 0
    bool partial = false; // some alpha lies strictly between 0 and 255
};

// Every image is scanned when it is loaded: an opaque one by one AND over its
// pixels, any other four pixels a step until both kinds were seen.
AlphaKinds ScanAlpha(const std::uint32_t* pixels, std::size_t count)
{
    AlphaKinds kinds;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    if (count >= 4) {
        __m128i all = alphaMask;
        const std::size_t whole = count - count % 4;
        for (; i < whole; i += 4)
            all = _mm_and_si128(all, _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i)));
        // At most three pixels after the whole groups of four.
        std::uint32_t tail = 0xFFFFFFFFu;
        for (std::size_t j = 0; j < count % 4; ++j)
            tail &= pixels[whole + j];
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, alphaMask), alphaMask)) == 0xFFFF &&
            (tail >> 24) == 0xFF)
            return kinds;
        i = 0;
    }
    __m128i zero = _mm_setzero_si128();
    __m128i notPartial = _mm_set1_epi32(-1);
    while (i + 16 <= count) {
        for (const std::size_t end = i + 16; i < end; i += 4) {
            const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i)), alphaMask);
            const __m128i isZero = _mm_cmpeq_epi32(a, _mm_setzero_si128());
            zero = _mm_or_si128(zero, isZero);
            notPartial = _mm_and_si128(notPartial, _mm_or_si128(isZero, _mm_cmpeq_epi32(a, alphaMask)));
        }
        kinds.trans = _mm_movemask_epi8(zero) != 0;
        kinds.partial = _mm_movemask_epi8(notPartial) != 0xFFFF;
        if (kinds.trans && kinds.partial)
            return kinds;
    }
#endif
    for (; i < count; ++i) {
        const std::uint32_t a = pixels[i] >> 24;
        kinds.trans |= a == 0;
        kinds.partial |= a != 0 && a != 255;
    }
    return kinds;
}

template <class T>
std::unique_ptr<T[]> CopyArray(const T* from, std::size_t count)
{
    auto to = std::make_unique_for_overwrite<T[]>(count);
    std::copy_n(from, count, to.get());
    return to;
}

// One channel of the display-format form; narrow channels keep their high bits.
std::uint32_t PremultipliedChannel(std::uint32_t channel, std::uint32_t alpha, int bits, int shift, std::uint32_t mask)
{
    const int drop = std::clamp(8 - bits, 0, 8);
    return ((((channel * (alpha + 1)) >> 8) >> drop) << std::clamp(shift, 0, 31)) & mask;
}

std::uint32_t ToNative(std::uint32_t pixel, const NativeDisplay& display)
{
    using namespace PixelMath;
    const std::uint32_t a = Alpha(pixel);
    return (a << 24) |
           PremultipliedChannel(Red(pixel), a, display.redBits, display.redShift, display.redMask) |
           PremultipliedChannel(Green(pixel), a, display.greenBits, display.greenShift, display.greenMask) |
           PremultipliedChannel(Blue(pixel), a, display.blueBits, display.blueShift, display.blueMask);
}

std::uint32_t StraightChannel(std::uint32_t native, std::uint32_t alpha, int bits, int shift, std::uint32_t mask)
{
    const std::uint64_t value = ((static_cast<std::uint64_t>(native & mask) * 256) / (alpha + 1)) & mask;
    return static_cast<std::uint32_t>(((value * 256) >> std::clamp(shift + bits, 0, 63)) & 0xFF);
}

std::uint32_t FromNative(std::uint32_t native, const NativeDisplay& display)
{
    const std::uint32_t a = native >> 24;
    return PixelMath::Pack(a, StraightChannel(native, a, display.redBits, display.redShift, display.redMask),
                           StraightChannel(native, a, display.greenBits, display.greenShift, display.greenMask),
                           StraightChannel(native, a, display.blueBits, display.blueShift, display.blueMask));
}

// Each row is cut into maximal runs of equal class; each byte counts the
// pixels from it to the end of its run, capped at 255.
template <class ClassOf>
void BuildRunLengths(std::uint8_t* out, int width, int height, ClassOf classOf)
{
    for (int y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        int length = 0;
        int nextClass = -1;
        for (int x = width - 1; x >= 0; --x) {
            const int pixelClass = classOf(row + static_cast<std::size_t>(x));
            length = pixelClass == nextClass ? length + 1 : 1;
            nextClass = pixelClass;
            out[row + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(std::min(length, 255));
        }
    }
}

int AlphaClass(std::uint32_t pixel)
{
    const std::uint32_t a = pixel >> 24;
    return a == 0 ? 0 : (a == 255 ? 1 : 2);
}

// The pixels of a blit source: its bits, or its palette through its indices.
struct BitsSource {
    const std::uint32_t* bits;
    std::uint32_t At(std::size_t i) const { return bits[i]; }
    static constexpr bool direct = true;
};

struct PaletteSource {
    const std::uint32_t* palette;
    const std::uint8_t* indices;
    // Made ready for the expand kernel, in blits large enough to pay for it.
    const BlitKernels::PaletteTable* table = nullptr;
    BlitKernels::ExpandKernel expand = table != nullptr ? BlitKernels::Best().expand : nullptr;
    std::uint32_t At(std::size_t i) const { return palette[indices[i]]; }
    static constexpr bool direct = false;

    // count colours from i on.
    void Expand(std::uint32_t* out, std::size_t i, int count) const
    {
        if (expand != nullptr && count >= 16) {
            expand(out, indices + i, *table, count);
            return;
        }
        for (int k = 0; k < count; ++k)
            out[k] = At(i + static_cast<std::size_t>(k));
    }
};

// A table is worth making for a blit of this many pixels.
constexpr long long PaletteTablePixels = 4096;

bool WorthATable(int width, int height)
{
    return width >= 16 && static_cast<long long>(width) * height >= PaletteTablePixels;
}

// A stretch of source words side by side: the source's own row, or, from a
// palette, its colours written into `scratch` (room for `count` words), so
// that both kinds of source run through the same row kernels.
constexpr int ScratchWords = 256;

template <class Source>
const std::uint32_t* SourceWords(const Source& src, std::size_t at, int count, std::uint32_t* scratch)
{
    if constexpr (Source::direct) {
        return src.bits + at;
    } else {
        assert(count <= ScratchWords);
        src.Expand(scratch, at, count);
        return scratch;
    }
}

// A blit rectangle cut to both images, so that nothing reads or writes outside them.
struct BlitArea {
    int srcX, srcY, dstX, dstY, width, height;

    // Where the area's row starts in the source and in the destination.
    std::size_t SourceRow(int row, int srcPitch) const
    {
        return static_cast<std::size_t>(srcY + row) * static_cast<std::size_t>(srcPitch) +
               static_cast<std::size_t>(srcX);
    }
    std::uint32_t* DestRow(std::uint32_t* dst, int dstPitch, int row) const
    {
        return dst + static_cast<std::size_t>(dstY + row) * static_cast<std::size_t>(dstPitch) +
               static_cast<std::size_t>(dstX);
    }
};

bool ClipBlit(BlitArea& area, const Rect& sourceRect, int x, int y, int srcWidth, int srcHeight, int dstWidth,
              int dstHeight)
{
    long long sx = sourceRect.x, sy = sourceRect.y, dx = x, dy = y;
    long long w = sourceRect.width, h = sourceRect.height;
    const auto cutLow = [](long long& low, long long& other, long long& size) {
        if (low < 0) {
            other -= low;
            size += low;
            low = 0;
        }
    };
    cutLow(sx, dx, w);
    cutLow(sy, dy, h);
    cutLow(dx, sx, w);
    cutLow(dy, sy, h);
    w = std::min({w, srcWidth - sx, dstWidth - dx});
    h = std::min({h, srcHeight - sy, dstHeight - dy});
    if (w <= 0 || h <= 0)
        return false;
    area = {static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(dx), static_cast<int>(dy),
            static_cast<int>(w), static_cast<int>(h)};
    return true;
}

// A rectangle cut to the image.
bool ClipToImage(Rect& r, int width, int height)
{
    long long x0 = std::max<long long>(r.x, 0), y0 = std::max<long long>(r.y, 0);
    long long x1 = std::min<long long>(static_cast<long long>(r.x) + r.width, width);
    long long y1 = std::min<long long>(static_cast<long long>(r.y) + r.height, height);
    if (x1 <= x0 || y1 <= y0)
        return false;
    r = Rect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
    return true;
}

// A translucent fill pixel: every colour channel (d (256 - w) + c w) >> 8.
std::uint32_t CompositeFill(std::uint32_t d, std::uint32_t c, std::uint32_t a)
{
    using namespace PixelMath;
    const OverWeight o = ComputeOverWeight(a, Alpha(d));
    const std::uint32_t w = o.weight, iw = 256 - o.weight;
    return Pack(o.newAlpha, (Red(d) * iw + Red(c) * w) >> 8, (Green(d) * iw + Green(c) * w) >> 8,
                (Blue(d) * iw + Blue(c) * w) >> 8);
}

// An opaque run (at most 255 pixels) eight pixels at a time: for copies this
// short the compiler's own expansion, a string instruction, costs several
// times the copy.
inline void CopyOpaqueRun(std::uint32_t* d, const std::uint32_t* s, int n)
{
    int k = 0;
    for (; k + 8 <= n; k += 8)
        std::memcpy(d + k, s + k, 8 * sizeof(std::uint32_t));
    for (; k < n; ++k)
        d[k] = s[k];
}

// Up to 256 colours, numbered in the order they are added, found by a hash
// of their value in a table four times that size.
class ColourNumbers {
public:
    ColourNumbers() { std::fill(std::begin(mNumbers), std::end(mNumbers), std::uint16_t{0}); }

    // The colour's number, given the next free one when it is new; -1 when
    // it is new and all 256 are taken.
    int Find(std::uint32_t colour)
    {
        std::size_t slot = static_cast<std::size_t>((colour * 0x9E3779B1u) >> 22);
        while (mNumbers[slot] != 0 && mColours[slot] != colour)
            slot = (slot + 1) % Slots;
        if (mNumbers[slot] != 0)
            return mNumbers[slot] - 1;
        if (mCount == 256)
            return -1;
        mColours[slot] = colour;
        mNumbers[slot] = static_cast<std::uint16_t>(++mCount);
        return mCount - 1;
    }

    int Count() const { return mCount; }

private:
    static constexpr std::size_t Slots = 1024;
    std::uint32_t mColours[Slots];
    std::uint16_t mNumbers[Slots]; // the colour's number + 1; 0 for an empty slot
    int mCount = 0;
};

// True when the indices use entries 0, 1, 2... in that order, each first used
// after the one before it, and those entries' colours differ: the numbering
// Palletize gives is then the file's own. `known` is the number of entries used.
bool InFirstUseOrder(const std::uint8_t* index, std::size_t count, const std::uint32_t* colours, int& known)
{
    const auto largest = [index](std::size_t at, std::size_t n) {
        std::uint8_t most = 0;
        for (std::size_t k = 0; k < n; ++k)
            most = std::max(most, index[at + k]);
        return most;
    };
    ColourNumbers distinct;
    int seen = 0;
    for (std::size_t i = 0; i < count;) {
        // Stretches below the next new entry hold none: the usual case, looked at whole.
        if (count - i >= 64 && largest(i, 64) < seen) {
            i += 64;
            continue;
        }
        const std::size_t end = std::min(count, i + 8);
        if (end - i == 8 && largest(i, 8) < seen) {
            i = end;
            continue;
        }
        for (; i < end; ++i) {
            const int at = index[i];
            if (at > seen)
                return false;
            if (at == seen) {
                if (distinct.Find(colours[at]) != seen)
                    return false;
                ++seen;
            }
        }
    }
    known = seen;
    return true;
}

// Palletize's numbering of any indices: the table gets each colour once, in
// the order the pixels first use it, and the indices are changed to match.
void Renumber(std::uint8_t* index, std::size_t count, const std::uint32_t* colours, std::uint32_t* table, int& known)
{
    std::array<std::int16_t, 256> renumber;
    renumber.fill(-1);
    known = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t at = index[i];
        if (renumber[at] >= 0)
            continue;
        const std::uint32_t colour = colours[at];
        std::uint32_t* const end = table + known;
        const std::uint32_t* same = std::find(table, end, colour);
        if (same == end)
            table[static_cast<std::size_t>(known++)] = colour;
        renumber[at] = static_cast<std::int16_t>(same - table);
    }
    bool identity = true;
    for (int i = 0; i < 256; ++i)
        identity = identity && (renumber[static_cast<std::size_t>(i)] < 0 || renumber[static_cast<std::size_t>(i)] == i);
    if (!identity)
        for (std::size_t i = 0; i < count; ++i)
            index[i] = static_cast<std::uint8_t>(renumber[index[i]]);
}

// Fast path: opaque destination, untinted source, guided by the source's runs.
template <class Source>
void BlitRowsOpaqueDest(std::uint32_t* dst, int dstPitch, const Source& src, int srcPitch, const std::uint8_t* rl,
                        const BlitArea& area)
{
    const BlitKernels::RunKernel blendRun = BlitKernels::Best().blendOntoOpaque;
    // Runs are at most 255 pixels long.
    std::uint32_t scratch[ScratchWords];
    for (int row = 0; row < area.height; ++row) {
        const std::size_t srcRow = area.SourceRow(row, srcPitch);
        std::uint32_t* d = area.DestRow(dst, dstPitch, row);
        const std::uint8_t* runs = rl + srcRow;
        int i = 0;
        while (i < area.width) {
            const int n = std::min(static_cast<int>(runs[i]), area.width - i);
            const std::size_t at = srcRow + static_cast<std::size_t>(i);
            const std::uint32_t alpha = src.At(at) >> 24;
            if (alpha == 255) {
                if constexpr (Source::direct)
                    CopyOpaqueRun(d + i, src.bits + at, n);
                else
                    src.Expand(d + i, at, n);
            } else if (alpha != 0) {
                // Sprite edges make many short runs, not worth a vector call.
                if (n >= 8)
                    blendRun(d + i, SourceWords(src, at, n, scratch), n);
                else
                    for (int k = 0; k < n; ++k)
                        d[i + k] = BlitKernels::BlendOntoOpaque(d[i + k], src.At(at + static_cast<std::size_t>(k)));
            }
            i += n;
        }
    }
}

// Runs `kernel(dst, srcWords, count)` over the area's rows, a stretch at a
// time: a palette's words are taken into a small buffer first.
template <class Source, class Kernel>
void ForEachSourceStretch(std::uint32_t* dst, int dstPitch, const Source& src, int srcPitch, const BlitArea& area,
                          Kernel&& kernel)
{
    const int stretch = Source::direct ? area.width : ScratchWords;
    std::uint32_t scratch[ScratchWords];
    for (int row = 0; row < area.height; ++row) {
        const std::size_t srcRow = area.SourceRow(row, srcPitch);
        std::uint32_t* d = area.DestRow(dst, dstPitch, row);
        for (int i = 0; i < area.width; i += stretch) {
            const int n = std::min(stretch, area.width - i);
            kernel(d + i, SourceWords(src, srcRow + static_cast<std::size_t>(i), n, scratch), n);
        }
    }
}

// As ForEachSourceStretch for a kernel that leaves the destination as it is
// under a source pixel of alpha 0: guided by the source's runs (`rl`), long
// runs of such pixels are skipped, and the pixels between them make one
// stretch (short gaps cost less inside a stretch than as another call).
template <class Source, class Kernel>
void ForEachShownStretch(std::uint32_t* dst, int dstPitch, const Source& src, int srcPitch, const std::uint8_t* rl,
                         const BlitArea& area, Kernel&& kernel)
{
    constexpr int LongGap = 16;
    const int limit = Source::direct ? area.width : ScratchWords;
    std::uint32_t scratch[ScratchWords];
    for (int row = 0; row < area.height; ++row) {
        const std::size_t srcRow = area.SourceRow(row, srcPitch);
        std::uint32_t* d = area.DestRow(dst, dstPitch, row);
        const std::uint8_t* runs = rl + srcRow;
        const auto gap = [&](int i) {
            return runs[i] >= LongGap && (src.At(srcRow + static_cast<std::size_t>(i)) >> 24) == 0;
        };
        int i = 0;
        while (i < area.width) {
            if (gap(i)) {
                i += runs[i];
                continue;
            }
            int n = 0;
            while (i + n < area.width && n < limit && !gap(i + n))
                n += runs[i + n];
            n = std::min({n, limit, area.width - i});
            kernel(d + i, SourceWords(src, srcRow + static_cast<std::size_t>(i), n, scratch), n);
            i += n;
        }
    }
}

// White or tinted onto a destination with alpha: the row kernels over the
// source's words; `rl`, where given, skips long transparent runs.
template <class Source>
void BlitRowsNormal(std::uint32_t* dst, int dstPitch, const Source& src, int srcPitch, const std::uint8_t* rl,
                    const BlitArea& area, std::uint32_t color, bool white)
{
    const BlitKernels::RunKernels& kernels = BlitKernels::Best();
    const auto kernel = [&](std::uint32_t* d, const std::uint32_t* s, int n) {
        if (white)
            kernels.compositeWhite(d, s, n);
        else
            kernels.tint(d, s, n, color);
    };
    if (rl)
        ForEachShownStretch(dst, dstPitch, src, srcPitch, rl, area, kernel);
    else
        ForEachSourceStretch(dst, dstPitch, src, srcPitch, area, kernel);
}

BlitKernels::AddMode AddModeOf(std::uint32_t color, bool white, bool sourceHasAlpha)
{
    using namespace PixelMath;
    const std::uint32_t ca = Alpha(color);
    return {!white, sourceHasAlpha, Div255(Red(color) * ca), Div255(Green(color) * ca), Div255(Blue(color) * ca)};
}

template <class Source>
void BlitRowsAdditive(std::uint32_t* dst, int dstPitch, const Source& src, int srcPitch, const BlitArea& area,
                      const BlitKernels::AddMode& mode)
{
    const BlitKernels::AddKernel add = BlitKernels::Best().add;
    ForEachSourceStretch(dst, dstPitch, src, srcPitch, area,
                         [&](std::uint32_t* d, const std::uint32_t* s, int n) { add(d, s, n, mode); });
}

template <class Source>
void BlitRowsAddAmounts(std::uint32_t* dst, int dstPitch, const Source& amounts, int srcPitch, const BlitArea& area)
{
    const BlitKernels::RunKernel add = BlitKernels::Best().addAmounts;
    ForEachSourceStretch(dst, dstPitch, amounts, srcPitch, area,
                         [&](std::uint32_t* d, const std::uint32_t* s, int n) { add(d, s, n); });
}

} // namespace

MemoryImage::MemoryImage() : MemoryImage(GetImageHost()) {}

MemoryImage::MemoryImage(ImageHost* host) : app(host)
{
    if (app)
        app->AddMemoryImage(this);
}

MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other), bitsChangedCount(other.bitsChangedCount), textureFlags(other.textureFlags),
      forcedTransFlags(other.forcedTransFlags), hasTrans(other.hasTrans), hasAlpha(other.hasAlpha),
      isVolatile(other.isVolatile), wantDiscardBits(other.wantDiscardBits), wantPalettize(other.wantPalettize),
      bitsChanged(other.bitsChanged), app(other.app)
{
    const std::size_t count = GetPixelCount();
    if (other.bits) {
        bits = CopyArray(other.bits.get(), count + 1);
    } else if (!other.palette) {
        // The source lends its picture for the copy and ends as it was.
        MemoryImage& source = const_cast<MemoryImage&>(other);
        bits = CopyArray(source.GetBits(), count + 1);
        source.bits.reset();
    }
    if (other.palette)
        palette = CopyArray(other.palette.get(), 256);
    if (other.colorIndices)
        colorIndices = CopyArray(other.colorIndices.get(), count);
    if (other.nativeAlpha)
        nativeAlpha = CopyArray(other.nativeAlpha.get(), other.palette ? 256 : count);
    if (other.rlAlpha)
        rlAlpha = CopyArray(other.rlAlpha.get(), count);
    if (other.rlAdditive)
        rlAdditive = CopyArray(other.rlAdditive.get(), count);
    if (app)
        app->AddMemoryImage(this);
}

MemoryImage::~MemoryImage()
{
    if (app)
        app->RemoveMemoryImage(this);
    // The application takes the texture off its display; an image of none frees it itself.
    if (!app && textureData)
        textureData->owner->RemoveImageTexture(this);
}

std::size_t MemoryImage::GetPixelCount() const
{
    if (width <= 0 || height <= 0)
        return 0;
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

void MemoryImage::AllocateBits()
{
    const std::size_t count = GetPixelCount();
    bits = std::make_unique<std::uint32_t[]>(count + 1);
    bits[count] = GuardWord;
}

std::uint32_t* MemoryImage::GetBits()
{
    if (bits)
        return bits.get();

    AllocateBits();
    const std::size_t count = GetPixelCount();
    if (palette && colorIndices) {
        for (std::size_t i = 0; i < count; ++i)
            bits[i] = palette[colorIndices[i]];
        colorIndices.reset();
        palette.reset();
        nativeAlpha.reset();
    } else if (nativeAlpha) {
        // Only DiscardBits leaves the picture in this form, built for the global display.
        ImageHost* host = GetImageHost();
        if (const NativeDisplay* display = host ? host->GetNativeDisplay() : nullptr)
            for (std::size_t i = 0; i < count; ++i)
                bits[i] = FromNative(nativeAlpha[i], *display);
    } else if (textureData) {
        if (!(app ? app->RecoverBitsFromTexture(this) : RecoverBitsFromTexture(this)))
            std::fill_n(bits.get(), count, 0u);
    }
    return bits.get();
}

std::uint32_t* MemoryImage::GetNativeAlpha(const NativeDisplay& display)
{
    if (nativeAlpha)
        return nativeAlpha.get();

    UpdateTransFlags();
    if (palette) {
        nativeAlpha = std::make_unique_for_overwrite<std::uint32_t[]>(256);
        for (std::size_t i = 0; i < 256; ++i)
            nativeAlpha[i] = ToNative(palette[i], display);
    } else {
        const std::uint32_t* pixels = GetBits();
        const std::size_t count = GetPixelCount();
        nativeAlpha = std::make_unique_for_overwrite<std::uint32_t[]>(count);
        for (std::size_t i = 0; i < count; ++i)
            nativeAlpha[i] = ToNative(pixels[i], display);
    }
    return nativeAlpha.get();
}

std::uint8_t* MemoryImage::GetRLAlpha()
{
    if (rlAlpha)
        return rlAlpha.get();

    UpdateTransFlags();
    rlAlpha = std::make_unique_for_overwrite<std::uint8_t[]>(GetPixelCount());
    if (palette && colorIndices) {
        const std::uint32_t* pal = palette.get();
        const std::uint8_t* indices = colorIndices.get();
        BuildRunLengths(rlAlpha.get(), width, height, [=](std::size_t i) { return AlphaClass(pal[indices[i]]); });
    } else {
        const std::uint32_t* pixels = nativeAlpha ? nativeAlpha.get() : GetBits();
        BuildRunLengths(rlAlpha.get(), width, height, [=](std::size_t i) { return AlphaClass(pixels[i]); });
    }
    return rlAlpha.get();
}

std::uint8_t* MemoryImage::GetRLAdditive(const NativeDisplay& display)
{
    if (rlAdditive)
        return rlAdditive.get();

    const std::uint32_t* native = GetNativeAlpha(display);
    rlAdditive = std::make_unique_for_overwrite<std::uint8_t[]>(GetPixelCount());
    if (palette && colorIndices) {
        const std::uint8_t* indices = colorIndices.get();
        BuildRunLengths(rlAdditive.get(), width, height,
                        [=](std::size_t i) { return (native[indices[i]] & 0xFFFFFF) != 0 ? 1 : 0; });
    } else {
        BuildRunLengths(rlAdditive.get(), width, height,
                        [=](std::size_t i) { return (native[i] & 0xFFFFFF) != 0 ? 1 : 0; });
    }
    return rlAdditive.get();
}

void MemoryImage::DiscardBits()
{
    wantDiscardBits = true;

    if (app && app->Is3DAccelerated()) {
        if (textureData) {
            bits.reset();
            colorIndices.reset();
            palette.reset();
        }
        return;
    }

    if (!bits && !colorIndices)
        return;
    // Without a display there is no form to keep the picture in: the pixels stay.
    ImageHost* host = GetImageHost();
    const NativeDisplay* display = host ? host->GetNativeDisplay() : nullptr;
    if (!display)
        return;
    GetNativeAlpha(*display);
    bits.reset();
    if (textureData) {
        colorIndices.reset();
        palette.reset();
    }
}

void MemoryImage::FreeAlphaCaches()
{
    if (!bits && !colorIndices)
        GetBits();
    nativeAlpha.reset();
    rlAdditive.reset();
    rlAlpha.reset();
    addAmounts.reset();
}

const std::uint32_t* MemoryImage::GetAddAmounts()
{
    if (!bits)
        return nullptr;
    if (addAmounts && addAmountsOf == bits.get())
        return addAmounts.get();
    const std::size_t count = GetPixelCount();
    addAmounts = std::make_unique_for_overwrite<std::uint32_t[]>(count);
    addAmountsOf = bits.get();
    for (std::size_t i = 0; i < count; ++i)
        addAmounts[i] = BlitKernels::AddAmount(bits[i]);
    return addAmounts.get();
}

void MemoryImage::FreeTexture()
{
    if (app)
        app->RemoveImageFromDisplay(this);
}

void MemoryImage::FreeAllCaches()
{
    FreeAlphaCaches();
    FreeTexture();
}

void MemoryImage::ReapplyStorageOptions()
{
    if (wantPalettize)
        Palletize();
    if (wantDiscardBits)
        DiscardBits();
}

void MemoryImage::RecordBitsChange()
{
    ++bitsChangedCount;
    bitsChanged = true;
    nativeAlpha.reset();
    rlAlpha.reset();
    rlAdditive.reset();
    addAmounts.reset();
}

void MemoryImage::UpdateTransFlags()
{
    if (!bitsChanged || forcedTransFlags)
        return;

    const auto scan = [this](const std::uint32_t* pixels, std::size_t count) {
        const AlphaKinds kinds = ScanAlpha(pixels, count);
        hasTrans = kinds.trans;
        hasAlpha = kinds.partial;
    };

    hasAlpha = false;
    if (bits)
        scan(bits.get(), GetPixelCount());
    else if (palette)
        scan(palette.get(), 256);
    else
        hasTrans = true;
    bitsChanged = false;
}

void MemoryImage::FreeNativeAlpha()
{
    if (!bits && !colorIndices)
        GetBits();
    nativeAlpha.reset();
    rlAdditive.reset();
}

void MemoryImage::ClearBits()
{
    std::uint32_t* pixels = GetBits();
    if (pixels) {
        std::fill_n(pixels, GetPixelCount(), 0u);
        RecordBitsChange();
    }
}

void MemoryImage::CopyBitsFrom(const std::uint32_t* pixels, int newWidth, int newHeight, bool recomputeFlags)
{
    if (pixels == bits.get())
        return;

    colorIndices.reset();
    palette.reset();
    if (newWidth != width || newHeight != height || !bits) {
        width = newWidth;
        height = newHeight;
        bits = std::make_unique_for_overwrite<std::uint32_t[]>(GetPixelCount() + 1);
    }
    const std::size_t count = GetPixelCount();
    if (pixels)
        std::copy_n(pixels, count, bits.get());
    else
        std::fill_n(bits.get(), count, 0u);
    bits[count] = GuardWord;
    RecordBitsChange();
    if (recomputeFlags)
        UpdateTransFlags();
}

void MemoryImage::AdoptBits(std::unique_ptr<std::uint32_t[]> pixels, int newWidth, int newHeight,
                            bool recomputeFlags)
{
    assert(pixels);
    colorIndices.reset();
    palette.reset();
    width = newWidth;
    height = newHeight;
    bits = std::move(pixels);
    bits[GetPixelCount()] = GuardWord;
    RecordBitsChange();
    if (recomputeFlags)
        UpdateTransFlags();
}

void MemoryImage::AdoptPalette(std::unique_ptr<std::uint8_t[]> indices, const std::uint32_t* colours, int newWidth,
                               int newHeight, bool recomputeFlags)
{
    assert(indices && colours);
    width = newWidth;
    height = newHeight;
    const std::size_t count = GetPixelCount();
    std::uint8_t* index = indices.get();

    // Palletize numbers the colours in the order they first appear and gives
    // one number to equal colours: the same numbering, found per index.
    auto table = std::make_unique<std::uint32_t[]>(256);
    int known = 0;
    if (InFirstUseOrder(index, count, colours, known))
        std::copy_n(colours, known, table.get());
    else
        Renumber(index, count, colours, table.get(), known);
    // Entries past the last colour repeat the first, as Palletize leaves them.
    if (known > 0)
        std::fill(table.get() + known, table.get() + 256, table[0]);

    bits.reset();
    colorIndices = std::move(indices);
    palette = std::move(table);
    RecordBitsChange();
    wantPalettize = true;
    if (recomputeFlags)
        UpdateTransFlags();
}

void MemoryImage::CreateBlank(int newWidth, int newHeight)
{
    bits.reset();
    colorIndices.reset();
    palette.reset();
    width = newWidth;
    height = newHeight;
    hasTrans = true;
    hasAlpha = true;
    RecordBitsChange();
}

void MemoryImage::ForceTransAlpha(bool trans, bool alpha)
{
    hasTrans = trans;
    hasAlpha = alpha;
    forcedTransFlags = true;
}

void MemoryImage::SetVolatile(bool isVolatileNow)
{
    isVolatile = isVolatileNow;
}

bool MemoryImage::Palletize()
{
    UpdateTransFlags();
    if (palette)
        return true;

    const std::uint32_t* pixels = GetBits();
    if (!pixels)
        return false;

    const std::size_t count = GetPixelCount();
    colorIndices = std::make_unique_for_overwrite<std::uint8_t[]>(count);
    palette = std::make_unique<std::uint32_t[]>(256);
    if (!BuildPaletteFromBits(pixels, colorIndices.get(), width, height, palette.get())) {
        colorIndices.reset();
        palette.reset();
        wantPalettize = false;
        return false;
    }

    // Entries past the last colour repeat the first, so that whatever reads
    // all 256 entries (transparency flags, the display form) sees only the
    // picture's own colours.
    if (count > 0) {
        const std::uint8_t last = *std::max_element(colorIndices.get(), colorIndices.get() + count);
        std::fill(palette.get() + last + 1, palette.get() + 256, palette[0]);
    }
    bits.reset();
    nativeAlpha.reset();
    wantPalettize = true;
    return true;
}

bool MemoryImage::BuildPaletteFromBits(const std::uint32_t* pixels, std::uint8_t* indicesOut, int width, int height,
                                       std::uint32_t* paletteOut)
{
    if (width <= 0 || height <= 0)
        return true;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);

    ColourNumbers numbers;
    paletteOut[0] = pixels[0];
    indicesOut[0] = static_cast<std::uint8_t>(numbers.Find(pixels[0]));
    std::uint32_t lastColor = pixels[0];
    std::uint8_t lastIndex = 0;
    for (std::size_t i = 1; i < count; ++i) {
        const std::uint32_t color = pixels[i];
        if (color != lastColor) {
            const int known = numbers.Count();
            const int number = numbers.Find(color);
            if (number < 0)
                return false;
            if (number == known)
                paletteOut[known] = color;
            lastColor = color;
            lastIndex = static_cast<std::uint8_t>(number);
        }
        indicesOut[i] = lastIndex;
    }
    return true;
}

void MemoryImage::FillRect(const Rect& rect, const Color& color, DrawMode)
{
    std::uint32_t* pixels = GetBits();
    Rect r = rect;
    const std::uint32_t c = color.ToInt();
    const std::uint32_t ca = c >> 24;
    if (ClipToImage(r, width, height) && ca != 0) {
        for (int y = r.y; y < r.y + r.height; ++y) {
            std::uint32_t* d = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(r.x);
            if (ca == 255)
                std::fill_n(d, r.width, c);
            else
                for (int i = 0; i < r.width; ++i)
                    d[i] = CompositeFill(d[i], c, ca);
        }
    }
    RecordBitsChange();
}

void MemoryImage::ClearRect(const Rect& rect)
{
    std::uint32_t* pixels = GetBits();
    Rect r = rect;
    if (ClipToImage(r, width, height))
        for (int y = r.y; y < r.y + r.height; ++y)
            std::fill_n(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(r.x),
                        r.width, 0u);
    RecordBitsChange();
}

void MemoryImage::FillSpansWithCoverage(const Span* spans, int count, const Color& color, DrawMode,
                                        const std::uint8_t* coverage, int coverageX, int coverageY,
                                        int coveragePitch, int)
{
    std::uint32_t* pixels = GetBits();
    const std::uint32_t c = color.ToInt();
    const std::uint32_t ca = c >> 24;
    for (int s = 0; s < count; ++s) {
        Rect r(spans[s].x, spans[s].y, spans[s].width, 1);
        if (!ClipToImage(r, width, height))
            continue;
        std::uint32_t* d = pixels + static_cast<std::size_t>(r.y) * static_cast<std::size_t>(width);
        const std::uint8_t* coverageRow = coverage + static_cast<std::ptrdiff_t>(r.y - coverageY) * coveragePitch;
        for (int x = r.x; x < r.x + r.width; ++x) {
            const std::uint32_t a = (ca * (std::uint32_t{coverageRow[x - coverageX]} + 1)) >> 8;
            if (a != 0)
                d[x] = CompositeFill(d[x], c, a);
        }
    }
    RecordBitsChange();
}

void MemoryImage::BlitAt(Image* source, int x, int y, const Rect& sourceRect, const Color& color, DrawMode drawMode)
{
    if (!source)
        return;
    source->drawn = true;
    auto* memorySource = dynamic_cast<MemoryImage*>(source);
    if (!memorySource)
        return;
    if (drawMode == DrawMode::Normal)
        BlitNormal(memorySource, x, y, sourceRect, color);
    else if (drawMode == DrawMode::Additive)
        BlitAdditive(memorySource, x, y, sourceRect, color);
}

void MemoryImage::BlitAtF(Image* source, float x, float y, const Rect& sourceRect, const Rect& clipRect,
                          const Color& color, DrawMode drawMode)
{
    if (!source)
        return;
    source->drawn = true;
    BlitRotated(source, x, y, sourceRect, clipRect, color, drawMode, 0.0, 0.0f, 0.0f);
}

void MemoryImage::BlitNormal(MemoryImage* source, int x, int y, const Rect& sourceRect, const Color& color)
{
    std::uint32_t* dst = GetBits();
    BlitArea area;
    if (ClipBlit(area, sourceRect, x, y, source->width, source->height, width, height)) {
        const bool white = color.IsWhite();
        const bool fast = white && !hasAlpha && !hasTrans;
        // Onto alpha, runs pay where the source has holes and its runs are
        // made once (not for a source redrawn between blits).
        const bool skipHoles = !fast && (source->rlAlpha || (!source->bitsChanged && source->hasTrans));
        // Built before the source is read: it may rebuild the source's pixels.
        const std::uint8_t* rl = fast || skipHoles ? source->GetRLAlpha() : nullptr;
        if (!source->bits && !source->colorIndices)
            source->GetBits();
        const std::uint32_t c = color.ToInt();
        const auto run = [&](const auto& src) {
            if (fast)
                BlitRowsOpaqueDest(dst, width, src, source->width, rl, area);
            else
                BlitRowsNormal(dst, width, src, source->width, rl, area, c, white);
        };
        if (source->bits) {
            run(BitsSource{source->bits.get()});
        } else if (WorthATable(area.width, area.height)) {
            BlitKernels::PaletteTable table;
            BlitKernels::PreparePalette(table, source->palette.get());
            run(PaletteSource{source->palette.get(), source->colorIndices.get(), &table});
        } else {
            run(PaletteSource{source->palette.get(), source->colorIndices.get()});
        }
    }
    RecordBitsChange();
}

void MemoryImage::BlitAdditive(MemoryImage* source, int x, int y, const Rect& sourceRect, const Color& color)
{
    std::uint32_t* dst = GetBits();
    BlitArea area;
    if (ClipBlit(area, sourceRect, x, y, source->width, source->height, width, height)) {
        source->UpdateTransFlags();
        if (!source->bits && !source->colorIndices)
            source->GetBits();
        const bool white = color.IsWhite();
        const BlitKernels::AddMode mode = AddModeOf(color.ToInt(), white, source->hasAlpha);
        if (source->bits && white && source->hasAlpha) {
            // The amounts depend on the source alone: made once, then only added.
            BlitRowsAddAmounts(dst, width, BitsSource{source->GetAddAmounts()}, source->width, area);
        } else if (source->bits) {
            BlitRowsAdditive(dst, width, BitsSource{source->bits.get()}, source->width, area, mode);
        } else {
            // What each colour adds, in any mode: a palette of amounts.
            std::uint32_t amounts[256];
            for (int i = 0; i < 256; ++i)
                amounts[i] = BlitKernels::AddPixel(0, source->palette[static_cast<std::size_t>(i)], mode);
            BlitKernels::PaletteTable table;
            const bool tabled = WorthATable(area.width, area.height);
            if (tabled)
                BlitKernels::PreparePalette(table, amounts);
            BlitRowsAddAmounts(dst, width, PaletteSource{amounts, source->colorIndices.get(), tabled ? &table : nullptr},
                               source->width, area);
        }
    }
    RecordBitsChange();
}

} // namespace Kova
