#include "framework/graphics/BlitKernels.h"

#include "framework/core/Conversions.h"
#include "platform/KernelChoice.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Kova::BlitKernels {

namespace {

// ---- Scalar ------------------------------------------------------------------------

template <std::uint32_t (*Pixel)(std::uint32_t, std::uint32_t)>
void ScalarRun(std::uint32_t* d, const std::uint32_t* s, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = Pixel(d[i], s[i]);
}

void GatherWhiteScalar(std::uint32_t* d, const std::uint32_t* row, int, const std::int32_t* columns, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = CompositeWhite(d[i], row[columns[i]]);
}

void FilterRowScalar(std::int32_t* cells, const std::uint32_t* row, const FilterPair* pairs, int pairsPerCell,
                     int cellCount)
{
    for (int j = 0; j < cellCount; ++j, cells += 4) {
        std::int32_t sums[4] = {0, 0, 0, 0};
        for (int k = 0; k < pairsPerCell; ++k, ++pairs) {
            const std::uint32_t p0 = row[pairs->first], p1 = row[pairs->second];
            const auto w0 = static_cast<std::int32_t>(pairs->weights & 0xFFFF);
            const auto w1 = static_cast<std::int32_t>(pairs->weights >> 16);
            for (int c = 0; c < 4; ++c)
                sums[c] += static_cast<std::int32_t>((p0 >> (8 * c)) & 0xFF) * w0 +
                           static_cast<std::int32_t>((p1 >> (8 * c)) & 0xFF) * w1;
        }
        std::memcpy(cells, sums, sizeof sums);
    }
}

std::uint32_t FilteredPixel(const std::int32_t* const* rows, const std::int32_t* weights, int taps, std::size_t at)
{
    std::uint32_t pixel = 0;
    for (int c = 0; c < 4; ++c) {
        std::int32_t sum = 0;
        for (int t = 0; t < taps; ++t)
            sum += rows[t][at + static_cast<std::size_t>(c)] * weights[t];
        pixel |= std::uint32_t{ClampToByte(sum >> 16)} << (8 * c);
    }
    return pixel;
}

void FilterColumnScalar(std::uint32_t* d, const std::int32_t* const* rows, const std::int32_t* weights, int taps,
                        int n)
{
    for (int j = 0; j < n; ++j)
        d[j] = CompositeSeparate(d[j], FilteredPixel(rows, weights, taps, static_cast<std::size_t>(j) * 4));
}

void RotateScalar(std::uint32_t* d, const RotateSamples& s, int n, const RotateMode& m)
{
    for (int i = 0; i < n; ++i)
        RotatePixel(d[i], s.t00[i], s.t10[i], s.t01[i], s.t11[i], s.fu[i], s.fv[i], m.additive, m.tinted,
                    m.colorAlpha, m.tint);
}

void TintScalar(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t color)
{
    for (int i = 0; i < n; ++i)
        d[i] = CompositeTinted(d[i], s[i], color);
}

void AddAmountsScalar(std::uint32_t* d, const std::uint32_t* amounts, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = AddAmountTo(d[i], amounts[i]);
}

void ExpandScalar(std::uint32_t* out, const std::uint8_t* indices, const PaletteTable& palette, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = palette.colours[indices[i]];
}

void AddScalar(std::uint32_t* d, const std::uint32_t* s, int n, const AddMode& m)
{
    for (int i = 0; i < n; ++i)
        d[i] = AddPixel(d[i], s[i], m);
}

#if defined(__x86_64__)

// ---- AVX2 ----------------------------------------------------------------------------
// Pixels stay packed in their 32-bit lanes and are worked on as pairs of
// 16-bit halves: (blue, red) and (green, alpha), each multiplied by the weight
// held in both halves of the lane.

#define KOVA_AVX2 __attribute__((target("avx2")))

// Over weights per pixel (32-bit lanes) from the source and destination
// alphas: newA = da + (255 - da) a / 255 by multiplication, and the weight
// (a 255) / newA in both 16-bit halves of the lane. The weight is at most
// 255, so the correctly rounded float quotient truncates to the integer one;
// 0 / 0 (nothing over nothing) gives the invalid-integer pattern, whose low
// byte, all that is kept, is 0.
struct WeightsAvx2 {
    __m256i newAlpha;  // in the top byte
    __m256i weight;    // w in both halves
    __m256i keep;      // 256 - w in both halves
};

// All eight alphas 255.
KOVA_AVX2 inline bool OpaqueAvx2(__m256i p)
{
    return _mm256_testc_si256(p, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
}

KOVA_AVX2 inline WeightsAvx2 OverWeightsAvx2(__m256i d, __m256i s, bool destOpaque)
{
    const __m256i a = _mm256_srli_epi32(s, 24), da = _mm256_srli_epi32(d, 24);
    // Onto opaque pixels the weight is the source alpha: no divide in the
    // common draws (an opaque source never comes here).
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    if (destOpaque) {
        const __m256i w = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
        return {alphaBits, w, _mm256_sub_epi16(_mm256_set1_epi16(256), w)};
    }
    const __m256i opaque = _mm256_set1_epi32(255);
    const __m256i t = _mm256_mullo_epi16(_mm256_sub_epi32(opaque, da), a);
    const __m256i newA = _mm256_add_epi32(da, _mm256_srli_epi32(_mm256_mulhi_epu16(t, _mm256_set1_epi32(0x8081)), 7));
    const __m256 quotient =
        _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_mullo_epi16(a, opaque)), _mm256_cvtepi32_ps(newA));
    const char z = -128;  // the shuffle index that gives a zero byte
    const __m256i w = _mm256_shuffle_epi8(_mm256_cvttps_epi32(quotient),
                                          _mm256_setr_epi8(0, z, 0, z, 4, z, 4, z, 8, z, 8, z, 12, z, 12, z,  //
                                                           0, z, 0, z, 4, z, 4, z, 8, z, 8, z, 12, z, 12, z));
    return {_mm256_slli_epi32(newA, 24), w, _mm256_sub_epi16(_mm256_set1_epi16(256), w)};
}

// An opaque source weighs 255 against 1 over any pixel (the new alpha is
// 255 whatever the old one), and (d + 255 s) >> 8 is s less one where d < s;
// a channel whose products are shifted apart gives (255 s) >> 8, s less one
// unless 0. `apart` has 0xFF in the bytes of those channels.
KOVA_AVX2 inline __m256i OpaqueSourceOverAvx2(__m256i d, __m256i s, __m256i apart)
{
    const __m256i atLeast = _mm256_cmpeq_epi8(_mm256_max_epu8(d, s), d);  // 0xFF where d >= s
    const __m256i zero = _mm256_cmpeq_epi8(s, _mm256_setzero_si256());
    const __m256i keep = _mm256_or_si256(_mm256_andnot_si256(apart, atLeast), _mm256_and_si256(apart, zero));
    const __m256i minus = _mm256_andnot_si256(keep, _mm256_set1_epi32(0x00FFFFFF));
    return _mm256_or_si256(_mm256_add_epi8(s, minus), _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
}

// CompositeWhite: red with green summed before the shift. Clearing the low
// byte of the destination product in the blue half makes the shared shift
// equal the two separate shifts there.
KOVA_AVX2 inline __m256i CompositeWhiteAvx2(__m256i d, __m256i s)
{
    if (OpaqueAvx2(s))
        return OpaqueSourceOverAvx2(d, s, _mm256_set1_epi32(0xFF));
    const WeightsAvx2 o = OverWeightsAvx2(d, s, OpaqueAvx2(d));
    const __m256i low = _mm256_set1_epi32(0x00FF00FF);
    const __m256i destRb =
        _mm256_and_si256(_mm256_mullo_epi16(_mm256_and_si256(d, low), o.keep), _mm256_set1_epi32(0xFFFFFF00));
    const __m256i rb =
        _mm256_srli_epi16(_mm256_add_epi16(destRb, _mm256_mullo_epi16(_mm256_and_si256(s, low), o.weight)), 8);
    const __m256i g = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(d, 8), o.keep),
                                       _mm256_mullo_epi16(_mm256_srli_epi16(s, 8), o.weight));
    return _mm256_or_si256(_mm256_or_si256(rb, _mm256_and_si256(g, _mm256_set1_epi32(0xFF00))), o.newAlpha);
}

// CompositeSeparate: every product shifted on its own, which is the high
// half of the channel (moved to the high byte) times the weight.
KOVA_AVX2 inline __m256i CompositeSeparateAvx2(__m256i d, __m256i s)
{
    if (OpaqueAvx2(s))
        return OpaqueSourceOverAvx2(d, s, _mm256_set1_epi32(-1));
    const WeightsAvx2 o = OverWeightsAvx2(d, s, OpaqueAvx2(d));
    const __m256i rb = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_slli_epi16(d, 8), o.keep),
                                        _mm256_mulhi_epu16(_mm256_slli_epi16(s, 8), o.weight));
    const __m256i high = _mm256_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m256i g = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_and_si256(d, high), o.keep),
                                       _mm256_mulhi_epu16(_mm256_and_si256(s, high), o.weight));
    return _mm256_or_si256(_mm256_or_si256(rb, _mm256_and_si256(_mm256_slli_epi32(g, 8), _mm256_set1_epi32(0xFF00))),
                           o.newAlpha);
}

// Eight source pixels of alpha 0 leave their destination as it is.
KOVA_AVX2 inline bool AllTransparentAvx2(__m256i s)
{
    return _mm256_testz_si256(s, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
}

// (d (256 - w) + s w) >> 8 on vectors, one 16-bit lane per channel (blue,
// green, red, alpha in memory order). Clearing the low byte of the destination
// product in the blue lanes makes the shared shift equal the two separate
// shifts there. Onto an opaque destination the weight is the source alpha.
KOVA_AVX2 inline __m256i BlendLanesAvx2(__m256i dest, __m256i source)
{
    const __m256i weight = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(source, 0xFF), 0xFF);
    const __m256i destProduct = _mm256_mullo_epi16(dest, _mm256_sub_epi16(_mm256_set1_epi16(256), weight));
    const __m256i destPart =
        _mm256_and_si256(destProduct, _mm256_set1_epi64x(static_cast<long long>(0xFFFFFFFFFFFFFF00ull)));
    return _mm256_srli_epi16(_mm256_add_epi16(destPart, _mm256_mullo_epi16(source, weight)), 8);
}

KOVA_AVX2 void BlendRunOntoOpaqueAvx2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i dest = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i low = BlendLanesAvx2(_mm256_unpacklo_epi8(dest, zero), _mm256_unpacklo_epi8(source, zero));
        const __m256i high = BlendLanesAvx2(_mm256_unpackhi_epi8(dest, zero), _mm256_unpackhi_epi8(source, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_or_si256(_mm256_packus_epi16(low, high), opaque));
    }
    for (; i < n; ++i)
        d[i] = BlendOntoOpaque(d[i], s[i]);
}

// The last pixels of a run (fewer than eight) in one vector: the source
// padded with transparent pixels, the destination with opaque ones (which
// keep the common weights), and only the real pixels written back.
template <class Lanes>
KOVA_AVX2 __attribute__((always_inline)) inline void TailAvx2(std::uint32_t* d, const std::uint32_t* s, int n, Lanes lanes)
{
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i source = _mm256_maskload_epi32(reinterpret_cast<const int*>(s), mask);
    if (AllTransparentAvx2(source))
        return;
    const __m256i dest = _mm256_blendv_epi8(_mm256_set1_epi32(static_cast<int>(0xFF000000u)),
                                            _mm256_maskload_epi32(reinterpret_cast<const int*>(d), mask), mask);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(d), mask, lanes(dest, source));
}

template <__m256i (*Lanes)(__m256i, __m256i)>
struct LanesOf {
    KOVA_AVX2 __m256i operator()(__m256i dest, __m256i source) const { return Lanes(dest, source); }
};

template <std::uint32_t (*Pixel)(std::uint32_t, std::uint32_t), __m256i (*Lanes)(__m256i, __m256i)>
KOVA_AVX2 void CompositeRunAvx2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        if (AllTransparentAvx2(source))
            continue;
        const __m256i dest = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), Lanes(dest, source));
    }
    if (n - i == 1)
        d[i] = Pixel(d[i], s[i]);
    else if (i < n)
        TailAvx2(d + i, s + i, n - i, LanesOf<Lanes>{});
}

KOVA_AVX2 void CompositeRunWhiteAvx2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    CompositeRunAvx2<CompositeWhite, CompositeWhiteAvx2>(d, s, n);
}

KOVA_AVX2 void CompositeRunSeparateAvx2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    CompositeRunAvx2<CompositeSeparate, CompositeSeparateAvx2>(d, s, n);
}

// ---- AVX-512 -------------------------------------------------------------------------

// The composites of the AVX2 set sixteen pixels at a time, the same lane
// arithmetic on wider vectors (and the AVX2 run for the last few pixels).

#define KOVA_AVX512 __attribute__((target("avx512f,avx512bw")))

// Shifts and conversions in their zero-masked forms: the plain ones start
// from an undefined vector, which this compiler takes for an uninitialised read.
KOVA_AVX512 inline __m512i Srl32(__m512i x, unsigned n) { return _mm512_maskz_srli_epi32(0xFFFF, x, n); }
KOVA_AVX512 inline __m512i Sll32(__m512i x, unsigned n) { return _mm512_maskz_slli_epi32(0xFFFF, x, n); }
KOVA_AVX512 inline __m512i Srl16(__m512i x, unsigned n) { return _mm512_maskz_srli_epi16(0xFFFFFFFFu, x, n); }
KOVA_AVX512 inline __m512i Sll16(__m512i x, unsigned n) { return _mm512_maskz_slli_epi16(0xFFFFFFFFu, x, n); }
KOVA_AVX512 inline __m512 ToFloat(__m512i x) { return _mm512_maskz_cvtepi32_ps(0xFFFF, x); }
KOVA_AVX512 inline __m512i Truncate(__m512 x) { return _mm512_maskz_cvttps_epi32(0xFFFF, x); }

struct WeightsAvx512 {
    __m512i newAlpha;
    __m512i weight;
    __m512i keep;
};

KOVA_AVX512 inline bool OpaqueAvx512(__m512i p, __m512i alphaBits)
{
    return _mm512_cmpneq_epi32_mask(_mm512_and_si512(p, alphaBits), alphaBits) == 0;
}

// As OverWeightsAvx2.
KOVA_AVX512 inline WeightsAvx512 OverWeightsAvx512(__m512i d, __m512i s, bool destOpaque, __m512i alphaBits)
{
    const __m512i a = Srl32(s, 24);
    if (destOpaque) {
        const __m512i w = _mm512_or_si512(a, Sll32(a, 16));
        return {alphaBits, w, _mm512_sub_epi16(_mm512_set1_epi16(256), w)};
    }
    const __m512i da = Srl32(d, 24);
    const __m512i opaque = _mm512_set1_epi32(255);
    const __m512i t = _mm512_mullo_epi16(_mm512_sub_epi32(opaque, da), a);
    const __m512i newA = _mm512_add_epi32(da, Srl32(_mm512_mulhi_epu16(t, _mm512_set1_epi32(0x8081)), 7));
    // 0 / 0 gives the invalid-integer pattern, whose low byte is 0.
    const __m512i q = _mm512_and_si512(
        Truncate(_mm512_div_ps(ToFloat(_mm512_mullo_epi16(a, opaque)), ToFloat(newA))), opaque);
    const __m512i w = _mm512_or_si512(q, Sll32(q, 16));
    return {Sll32(newA, 24), w, _mm512_sub_epi16(_mm512_set1_epi16(256), w)};
}

// As OpaqueSourceOverAvx2, `apart` a bit per byte.
KOVA_AVX512 inline __m512i OpaqueSourceOverAvx512(__m512i d, __m512i s, __mmask64 apart, __m512i alphaBits)
{
    const __mmask64 atLeast = _mm512_cmpge_epu8_mask(d, s);
    const __mmask64 zero = _mm512_cmpeq_epi8_mask(s, _mm512_setzero_si512());
    const __mmask64 keep = (~apart & atLeast) | (apart & zero);
    const __m512i minus = _mm512_maskz_mov_epi8(~keep, _mm512_set1_epi32(0x00FFFFFF));
    return _mm512_or_si512(_mm512_add_epi8(s, minus), alphaBits);
}

KOVA_AVX512 inline __m512i CompositeWhiteAvx512(__m512i d, __m512i s, __m512i alphaBits)
{
    if (OpaqueAvx512(s, alphaBits))
        return OpaqueSourceOverAvx512(d, s, 0x1111111111111111ull, alphaBits);
    const bool destOpaque = OpaqueAvx512(d, alphaBits);
    const WeightsAvx512 o = OverWeightsAvx512(d, s, destOpaque, alphaBits);
    const __m512i low = _mm512_set1_epi32(0x00FF00FF);
    const __m512i destRb = _mm512_and_si512(_mm512_mullo_epi16(_mm512_and_si512(d, low), o.keep),
                                            _mm512_set1_epi32(static_cast<int>(0xFFFFFF00u)));
    const __m512i rb =
        Srl16(_mm512_add_epi16(destRb, _mm512_mullo_epi16(_mm512_and_si512(s, low), o.weight)), 8);
    const __m512i g = _mm512_add_epi16(_mm512_mullo_epi16(Srl16(d, 8), o.keep),
                                       _mm512_mullo_epi16(Srl16(s, 8), o.weight));
    return _mm512_or_si512(_mm512_or_si512(rb, _mm512_and_si512(g, _mm512_set1_epi32(0xFF00))), o.newAlpha);
}

KOVA_AVX512 inline __m512i CompositeSeparateAvx512(__m512i d, __m512i s, __m512i alphaBits)
{
    if (OpaqueAvx512(s, alphaBits))
        return OpaqueSourceOverAvx512(d, s, ~0ull, alphaBits);
    const bool destOpaque = OpaqueAvx512(d, alphaBits);
    const WeightsAvx512 o = OverWeightsAvx512(d, s, destOpaque, alphaBits);
    const __m512i rb = _mm512_add_epi16(_mm512_mulhi_epu16(Sll16(d, 8), o.keep),
                                        _mm512_mulhi_epu16(Sll16(s, 8), o.weight));
    const __m512i high = _mm512_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m512i g = _mm512_add_epi16(_mm512_mulhi_epu16(_mm512_and_si512(d, high), o.keep),
                                       _mm512_mulhi_epu16(_mm512_and_si512(s, high), o.weight));
    return _mm512_or_si512(
        _mm512_or_si512(rb, _mm512_and_si512(Sll32(g, 8), _mm512_set1_epi32(0xFF00))), o.newAlpha);
}

template <__m512i (*Lanes)(__m512i, __m512i, __m512i)>
KOVA_AVX512 void CompositeRunAvx512(std::uint32_t* d, const std::uint32_t* s, int n)
{
    const __m512i alphaBits = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512i source = _mm512_loadu_si512(s + i);
        if (_mm512_test_epi32_mask(source, alphaBits) == 0)
            continue;
        _mm512_storeu_si512(d + i, Lanes(_mm512_loadu_si512(d + i), source, alphaBits));
    }
    if (i == n)
        return;
    // The last pixels masked: transparent source and opaque destination in the lanes past the end.
    const __mmask16 tail = static_cast<__mmask16>((1u << (n - i)) - 1);
    const __m512i source = _mm512_maskz_loadu_epi32(tail, s + i);
    if (_mm512_test_epi32_mask(source, alphaBits) == 0)
        return;
    _mm512_mask_storeu_epi32(d + i, tail, Lanes(_mm512_mask_loadu_epi32(alphaBits, tail, d + i), source, alphaBits));
}

KOVA_AVX512 void CompositeRunWhiteAvx512(std::uint32_t* d, const std::uint32_t* s, int n)
{
    CompositeRunAvx512<CompositeWhiteAvx512>(d, s, n);
}

KOVA_AVX512 void CompositeRunSeparateAvx512(std::uint32_t* d, const std::uint32_t* s, int n)
{
    CompositeRunAvx512<CompositeSeparateAvx512>(d, s, n);
}

// A growing stretch takes eight neighbouring columns from at most eight
// consecutive source pixels: one load and a lane shuffle. Shrinking rows
// gather.
KOVA_AVX2 void GatherWhiteAvx2(std::uint32_t* d, const std::uint32_t* row, int rowWidth, const std::int32_t* columns,
                               int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + i));
        const std::int32_t base = columns[i];
        __m256i source;
        if (columns[i + 7] - base < 8 && base + 8 <= rowWidth)
            source = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + base)),
                                                 _mm256_sub_epi32(index, _mm256_set1_epi32(base)));
        else
            source = _mm256_i32gather_epi32(reinterpret_cast<const int*>(row), index, 4);
        if (AllTransparentAvx2(source))
            continue;
        const __m256i dest = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), CompositeWhiteAvx2(dest, source));
    }
    for (; i < n; ++i)
        d[i] = CompositeWhite(d[i], row[columns[i]]);
}

// Two cells at a time: each pair's two pixels interleaved byte by byte and
// widened, so that one multiply-add gives p0 w0 + p1 w1 per channel.
KOVA_AVX2 void FilterRowAvx2(std::int32_t* cells, const std::uint32_t* row, const FilterPair* pairs,
                             int pairsPerCell, int cellCount)
{
    const auto pairBytes = [row](const FilterPair& p) {
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(row[p.first])),
                                 _mm_cvtsi32_si128(static_cast<int>(row[p.second])));
    };
    int j = 0;
    for (; j + 2 <= cellCount; j += 2) {
        const FilterPair* a = pairs + static_cast<std::ptrdiff_t>(j) * pairsPerCell;
        const FilterPair* b = a + pairsPerCell;
        __m256i sum = _mm256_setzero_si256();
        for (int k = 0; k < pairsPerCell; ++k) {
            const __m256i pixels = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(pairBytes(a[k]), pairBytes(b[k])));
            const __m256i weights = _mm256_setr_epi32(
                static_cast<int>(a[k].weights), static_cast<int>(a[k].weights), static_cast<int>(a[k].weights),
                static_cast<int>(a[k].weights), static_cast<int>(b[k].weights), static_cast<int>(b[k].weights),
                static_cast<int>(b[k].weights), static_cast<int>(b[k].weights));
            sum = _mm256_add_epi32(sum, _mm256_madd_epi16(pixels, weights));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells + static_cast<std::ptrdiff_t>(j) * 4), sum);
    }
    if (j < cellCount)
        FilterRowScalar(cells + static_cast<std::ptrdiff_t>(j) * 4, row,
                        pairs + static_cast<std::ptrdiff_t>(j) * pairsPerCell, pairsPerCell, cellCount - j);
}

KOVA_AVX2 void FilterColumnAvx2(std::uint32_t* d, const std::int32_t* const* rows, const std::int32_t* weights,
                                int taps, int n)
{
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int j = 0;
    for (; j + 8 <= n; j += 8) {
        __m256i sum[4] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
                          _mm256_setzero_si256()};
        for (int t = 0; t < taps; ++t) {
            const std::int32_t* r = rows[t] + static_cast<std::ptrdiff_t>(j) * 4;
            const __m256i w = _mm256_set1_epi32(weights[t]);
            for (int k = 0; k < 4; ++k)
                sum[k] = _mm256_add_epi32(
                    sum[k], _mm256_mullo_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + 8 * k)), w));
        }
        // Saturating packs clamp each channel to 0..255; they leave the
        // pixels in the order 0 2 4 6 | 1 3 5 7.
        const __m256i low = _mm256_packs_epi32(_mm256_srai_epi32(sum[0], 16), _mm256_srai_epi32(sum[1], 16));
        const __m256i high = _mm256_packs_epi32(_mm256_srai_epi32(sum[2], 16), _mm256_srai_epi32(sum[3], 16));
        const __m256i source = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(low, high), order);
        if (AllTransparentAvx2(source))
            continue;
        const __m256i dest = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + j));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + j), CompositeSeparateAvx2(dest, source));
    }
    for (; j < n; ++j)
        d[j] = CompositeSeparate(d[j], FilteredPixel(rows, weights, taps, static_cast<std::size_t>(j) * 4));
}

// One channel (0..255) of each lane's pixel.
KOVA_AVX2 inline __m256i ChannelAvx2(__m256i p, int shift)
{
    return _mm256_and_si256(_mm256_srli_epi32(p, shift), _mm256_set1_epi32(0xFF));
}

// Lane products of values below 2^16 whose product also stays below 2^16.
KOVA_AVX2 inline __m256i MulSmallAvx2(__m256i a, __m256i b)
{
    return _mm256_mullo_epi16(a, b);
}

// (a x 255) / newA and newA in plain 32-bit lanes, the weight cut to its low
// byte (0 / 0 gives 0, as in OverWeightsAvx2).
KOVA_AVX2 inline void PlainWeightsAvx2(__m256i a, __m256i da, __m256i& newA, __m256i& w)
{
    const __m256i opaque = _mm256_set1_epi32(255);
    const __m256i t = MulSmallAvx2(_mm256_sub_epi32(opaque, da), a);
    newA = _mm256_add_epi32(da, _mm256_srli_epi32(_mm256_mulhi_epu16(t, _mm256_set1_epi32(0x8081)), 7));
    const __m256 quotient = _mm256_div_ps(_mm256_cvtepi32_ps(MulSmallAvx2(a, opaque)), _mm256_cvtepi32_ps(newA));
    w = _mm256_and_si256(_mm256_cvttps_epi32(quotient), opaque);
}

KOVA_AVX2 inline __m256i PackAvx2(__m256i a, __m256i r, __m256i g, __m256i b)
{
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(a, 24), _mm256_slli_epi32(r, 16)),
                           _mm256_or_si256(_mm256_slli_epi32(g, 8), b));
}

// The tint's colour in lanes.
struct TintColourAvx2 {
    __m256i ca, vr, vg, vb;
    bool grey;
};

// CompositeTinted in 32-bit lanes, one channel at a time. A source alpha that
// the colour takes to 0 gives weight 0 and newA = da: the pixel comes back.
KOVA_AVX2 __attribute__((always_inline)) inline __m256i TintLanesAvx2(__m256i dest, __m256i source, const TintColourAvx2& k)
{
    const __m256i ca = k.ca, vr = k.vr, vg = k.vg, vb = k.vb;
    const bool grey = k.grey;
    const __m256i full = _mm256_set1_epi32(256);
    const __m256i a =
        _mm256_srli_epi32(_mm256_mulhi_epu16(MulSmallAvx2(_mm256_srli_epi32(source, 24), ca),
                                             _mm256_set1_epi32(0x8081)),
                          7);
    __m256i newA, w;
    PlainWeightsAvx2(a, _mm256_srli_epi32(dest, 24), newA, w);
    const __m256i iw = _mm256_sub_epi32(full, w);
    const __m256i rs = ChannelAvx2(source, 16), gs = ChannelAvx2(source, 8), bs = ChannelAvx2(source, 0);
    const __m256i rdKeep = MulSmallAvx2(ChannelAvx2(dest, 16), iw);
    const __m256i gdKeep = MulSmallAvx2(ChannelAvx2(dest, 8), iw);
    const __m256i bdKeep = MulSmallAvx2(ChannelAvx2(dest, 0), iw);
    __m256i red, green, blue;
    if (grey) {
        red = _mm256_srli_epi32(
            _mm256_add_epi32(MulSmallAvx2(_mm256_srli_epi32(MulSmallAvx2(rs, vr), 8), w), rdKeep), 8);
        blue = _mm256_add_epi32(
            _mm256_srli_epi32(MulSmallAvx2(_mm256_srli_epi32(MulSmallAvx2(bs, vr), 8), w), 8),
            _mm256_srli_epi32(bdKeep, 8));
        green = _mm256_srli_epi32(
            _mm256_add_epi32(_mm256_srli_epi32(_mm256_mullo_epi32(MulSmallAvx2(gs, w), vr), 8), gdKeep), 8);
    } else {
        red = _mm256_srli_epi32(
            _mm256_add_epi32(_mm256_mullo_epi32(MulSmallAvx2(rs, w), vr), _mm256_slli_epi32(rdKeep, 8)), 16);
        green = _mm256_srli_epi32(
            _mm256_add_epi32(_mm256_srli_epi32(_mm256_mullo_epi32(MulSmallAvx2(gs, w), vg), 8), gdKeep), 8);
        blue = _mm256_add_epi32(_mm256_srli_epi32(_mm256_mullo_epi32(MulSmallAvx2(bs, w), vb), 16),
                                _mm256_srli_epi32(bdKeep, 8));
    }
    return PackAvx2(newA, red, green, blue);
}

struct TintLanes {
    const TintColourAvx2& colour;
    KOVA_AVX2 __m256i operator()(__m256i dest, __m256i source) const { return TintLanesAvx2(dest, source, colour); }
};

KOVA_AVX2 void TintAvx2(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t color)
{
    const std::uint32_t kr = (color >> 16) & 0xFF, kg = (color >> 8) & 0xFF, kb = color & 0xFF;
    const TintColourAvx2 k{_mm256_set1_epi32(static_cast<int>(color >> 24)), _mm256_set1_epi32(static_cast<int>(kr)),
                           _mm256_set1_epi32(static_cast<int>(kg)), _mm256_set1_epi32(static_cast<int>(kb)),
                           kr == kg && kg == kb};
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        if (AllTransparentAvx2(source))
            continue;
        const __m256i dest = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), TintLanesAvx2(dest, source, k));
    }
    if (n - i == 1)
        d[i] = CompositeTinted(d[i], s[i], color);
    else if (i < n)
        TailAvx2(d + i, s + i, n - i, TintLanes{k});
}

KOVA_AVX2 inline __m256i LoadAvx2(const std::uint32_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// One texel's share of the coverage: its bilinear weight times its alpha,
// scaled by the colour's alpha in a tinted normal draw.
KOVA_AVX2 inline __m256i ContributionAvx2(__m256i wu, __m256i wv, __m256i texel, bool scale, __m256i colourAlpha)
{
    const __m256i weight = _mm256_srli_epi32(_mm256_mullo_epi32(wu, wv), 16);
    const __m256i a = _mm256_srli_epi32(_mm256_mullo_epi32(weight, _mm256_srli_epi32(texel, 24)), 16);
    return scale ? _mm256_srli_epi32(MulSmallAvx2(a, colourAlpha), 8) : a;
}

// The rotated composite eight pixels at a time in 32-bit lanes. The normal
// blend divides in single precision: its numerator stays below 2^24, so the
// truncated quotient is the integer one.
KOVA_AVX2 void RotateAvx2(std::uint32_t* d, const RotateSamples& s, int n, const RotateMode& m)
{
    const __m256i full = _mm256_set1_epi32(65536);
    const __m256i colourAlpha = _mm256_set1_epi32(static_cast<int>(m.colorAlpha));
    const __m256i tint[3] = {_mm256_set1_epi32(static_cast<int>(m.tint[0])),
                             _mm256_set1_epi32(static_cast<int>(m.tint[1])),
                             _mm256_set1_epi32(static_cast<int>(m.tint[2]))};
    const __m256i byte = _mm256_set1_epi32(255), n256 = _mm256_set1_epi32(256);
    const bool scaleCoverage = m.tinted && !m.additive;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i t00 = LoadAvx2(s.t00 + i), t10 = LoadAvx2(s.t10 + i), t01 = LoadAvx2(s.t01 + i), t11 = LoadAvx2(s.t11 + i);
        const __m256i fu = LoadAvx2(s.fu + i), fv = LoadAvx2(s.fv + i);
        const __m256i iu = _mm256_sub_epi32(full, fu), iv = _mm256_sub_epi32(full, fv);
        const __m256i a00 = ContributionAvx2(iu, iv, t00, scaleCoverage, colourAlpha);
        const __m256i a10 = ContributionAvx2(fu, iv, t10, scaleCoverage, colourAlpha);
        const __m256i a01 = ContributionAvx2(iu, fv, t01, scaleCoverage, colourAlpha);
        const __m256i a11 = ContributionAvx2(fu, fv, t11, scaleCoverage, colourAlpha);
        const __m256i coverage = _mm256_add_epi32(_mm256_add_epi32(a00, a10), _mm256_add_epi32(a01, a11));
        const __m256i none = _mm256_cmpeq_epi32(coverage, _mm256_setzero_si256());
        if (_mm256_movemask_epi8(none) == -1)
            continue;
        __m256i p[3];
        for (int c = 0; c < 3; ++c) {
            const int shift = 16 - 8 * c;
            const __m256i sum = _mm256_add_epi32(
                _mm256_add_epi32(MulSmallAvx2(ChannelAvx2(t00, shift), a00), MulSmallAvx2(ChannelAvx2(t10, shift), a10)),
                _mm256_add_epi32(MulSmallAvx2(ChannelAvx2(t01, shift), a01),
                                 MulSmallAvx2(ChannelAvx2(t11, shift), a11)));
            p[c] = _mm256_srli_epi32(sum, 8);
            if (m.tinted)
                p[c] = _mm256_srli_epi32(MulSmallAvx2(p[c], tint[c]), 8);
        }
        const __m256i dest = LoadAvx2(d + i);
        __m256i out;
        if (m.additive) {
            out = _mm256_or_si256(_mm256_and_si256(dest, _mm256_set1_epi32(static_cast<int>(0xFF000000u))),
                                  PackAvx2(_mm256_setzero_si256(),
                                           _mm256_min_epu32(_mm256_add_epi32(ChannelAvx2(dest, 16), p[0]), byte),
                                           _mm256_min_epu32(_mm256_add_epi32(ChannelAvx2(dest, 8), p[1]), byte),
                                           _mm256_min_epu32(_mm256_add_epi32(ChannelAvx2(dest, 0), p[2]), byte)));
        } else {
            const __m256i da = _mm256_srli_epi32(dest, 24);
            const __m256i keep = _mm256_sub_epi32(n256, coverage);
            const __m256i total =
                _mm256_sub_epi32(n256, _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(n256, da), keep), 8));
            const __m256 divisor = _mm256_cvtepi32_ps(total);
            __m256i blended[3];
            for (int c = 0; c < 3; ++c) {
                const __m256i dc = ChannelAvx2(dest, 16 - 8 * c);
                const __m256i numerator =
                    _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(MulSmallAvx2(dc, da), 8), keep),
                                     _mm256_slli_epi32(p[c], 8));
                blended[c] = _mm256_min_epi32(
                    _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(numerator), divisor)), byte);
            }
            const __m256i partial =
                PackAvx2(_mm256_sub_epi32(total, _mm256_set1_epi32(1)), blended[0], blended[1], blended[2]);
            const __m256i solid = PackAvx2(byte, p[0], p[1], p[2]);
            out = _mm256_blendv_epi8(partial, solid, _mm256_cmpgt_epi32(coverage, _mm256_set1_epi32(250)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_blendv_epi8(out, dest, none));
    }
    if (i < n) {
        const RotateSamples rest{s.t00 + i, s.t10 + i, s.t01 + i, s.t11 + i, s.fu + i, s.fv + i};
        RotateScalar(d + i, rest, n - i, m);
    }
}

// AddPixel's amounts on 16-bit lanes (blue, green, red, alpha in memory
// order), 0 in the alpha lanes. The products s k stay below 2^16, so their
// high half against the alpha is (s k sa) >> 16.
KOVA_AVX2 inline __m256i AddAmountLanesAvx2(__m256i p, __m256i k, const AddMode& m)
{
    const __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(p, 0xFF), 0xFF);
    if (!m.tinted)
        return _mm256_and_si256(_mm256_srli_epi16(_mm256_mullo_epi16(p, sa), 8),
                                _mm256_set1_epi64x(0x0000FFFFFFFFFFFFll));
    const __m256i t = _mm256_mullo_epi16(p, k);
    if (!m.weighByAlpha)
        return _mm256_srli_epi16(t, 8);
    const __m256i redGreen = _mm256_mulhi_epu16(t, sa);
    const __m256i blue = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(t, 8), sa), 8);
    return _mm256_blend_epi16(redGreen, blue, 0x11);
}

KOVA_AVX2 void AddAvx2(std::uint32_t* d, const std::uint32_t* s, int n, const AddMode& m)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i k = _mm256_set1_epi64x(static_cast<long long>(std::uint64_t{m.kb} | std::uint64_t{m.kg} << 16 |
                                                                std::uint64_t{m.kr} << 32));
    const bool plain = !m.tinted && !m.weighByAlpha;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        __m256i amount;
        if (plain) {
            amount = _mm256_and_si256(source, _mm256_set1_epi32(0x00FFFFFF));
        } else {
            const __m256i low = AddAmountLanesAvx2(_mm256_unpacklo_epi8(source, zero), k, m);
            const __m256i high = AddAmountLanesAvx2(_mm256_unpackhi_epi8(source, zero), k, m);
            amount = _mm256_packus_epi16(low, high);
        }
        const __m256i dest = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_adds_epu8(dest, amount));
    }
    AddScalar(d + i, s + i, n - i, m);
}

// AddAmountLanesAvx2 on sixteen pixels (thirty-two 16-bit lanes a half).
KOVA_AVX512 inline __m512i AddAmountLanesAvx512(__m512i p, __m512i k, const AddMode& m)
{
    const __m512i sa = _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(p, 0xFF), 0xFF);
    if (!m.tinted)
        return _mm512_and_si512(Srl16(_mm512_mullo_epi16(p, sa), 8), _mm512_set1_epi64(0x0000FFFFFFFFFFFFll));
    const __m512i t = _mm512_mullo_epi16(p, k);
    if (!m.weighByAlpha)
        return Srl16(t, 8);
    const __m512i redGreen = _mm512_mulhi_epu16(t, sa);
    const __m512i blue = Srl16(_mm512_mullo_epi16(Srl16(t, 8), sa), 8);
    return _mm512_mask_blend_epi16(0x11111111u, redGreen, blue);
}

// Sixteen pixels at a time; blocks that add nothing are not written.
KOVA_AVX512 void AddAvx512(std::uint32_t* d, const std::uint32_t* s, int n, const AddMode& m)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i k = _mm512_set1_epi64(static_cast<long long>(std::uint64_t{m.kb} | std::uint64_t{m.kg} << 16 |
                                                               std::uint64_t{m.kr} << 32));
    const bool plain = !m.tinted && !m.weighByAlpha;
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512i source = _mm512_loadu_si512(s + i);
        __m512i amount;
        if (plain) {
            amount = _mm512_and_si512(source, _mm512_set1_epi32(0x00FFFFFF));
        } else {
            const __m512i low = AddAmountLanesAvx512(_mm512_unpacklo_epi8(source, zero), k, m);
            const __m512i high = AddAmountLanesAvx512(_mm512_unpackhi_epi8(source, zero), k, m);
            amount = _mm512_packus_epi16(low, high);
        }
        if (_mm512_test_epi32_mask(amount, amount) == 0)
            continue;
        _mm512_storeu_si512(d + i, _mm512_adds_epu8(_mm512_loadu_si512(d + i), amount));
    }
    AddAvx2(d + i, s + i, n - i, m);
}

// Amounts made ahead need only the saturating add: blocks of nothing are
// not written.
KOVA_AVX2 void AddAmountsAvx2(std::uint32_t* d, const std::uint32_t* amounts, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i amount = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(amounts + i));
        if (_mm256_testz_si256(amount, amount))
            continue;
        const __m256i dest = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_adds_epu8(dest, amount));
    }
    AddAmountsScalar(d + i, amounts + i, n - i);
}

KOVA_AVX512 void AddAmountsAvx512(std::uint32_t* d, const std::uint32_t* amounts, int n)
{
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512i amount = _mm512_loadu_si512(amounts + i);
        if (_mm512_test_epi32_mask(amount, amount) == 0)
            continue;
        _mm512_storeu_si512(d + i, _mm512_adds_epu8(_mm512_loadu_si512(d + i), amount));
    }
    const __mmask16 tail = static_cast<__mmask16>((1u << (n - i)) - 1);
    const __m512i amount = _mm512_maskz_loadu_epi32(tail, amounts + i);
    _mm512_mask_storeu_epi32(d + i, tail, _mm512_adds_epu8(_mm512_maskz_loadu_epi32(tail, d + i), amount));
}

#undef KOVA_AVX2

// ---- AVX-512 byte shuffles -------------------------------------------------------------
// A palette of 256 colours as four byte planes: each plane a 256-byte table
// that two two-register byte shuffles read, the index's top bit picking
// between them. The planes' bytes are then interleaved into words; the
// in-lane interleave is undone by shuffling the indices first.

#define KOVA_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

KOVA_VBMI void ExpandVbmi(std::uint32_t* out, const std::uint8_t* indices, const PaletteTable& palette, int n)
{
    __m512i table[4][4];
    for (int c = 0; c < 4; ++c)
        for (int q = 0; q < 4; ++q)
            table[c][q] = _mm512_load_si512(palette.planes[c] + 64 * q);
    // Position 16 lane + 4 m + k takes index 16 m + 4 lane + k.
    alignas(64) static constexpr std::array<std::uint8_t, 64> Order = [] {
        std::array<std::uint8_t, 64> order{};
        for (int lane = 0; lane < 4; ++lane)
            for (int m = 0; m < 4; ++m)
                for (int k = 0; k < 4; ++k)
                    order[static_cast<std::size_t>(16 * lane + 4 * m + k)] =
                        static_cast<std::uint8_t>(16 * m + 4 * lane + k);
        return order;
    }();
    const __m512i order = _mm512_load_si512(Order.data());
    for (int i = 0; i < n; i += 64) {
        const int left = n - i;
        const __mmask64 load = left >= 64 ? ~0ull : (1ull << left) - 1;
        const __m512i index = _mm512_maskz_permutexvar_epi8(~0ull, order, _mm512_maskz_loadu_epi8(load, indices + i));
        const __mmask64 high = _mm512_movepi8_mask(index);
        __m512i plane[4];
        for (int c = 0; c < 4; ++c)
            plane[c] = _mm512_mask_blend_epi8(high, _mm512_maskz_permutex2var_epi8(~0ull, table[c][0], index, table[c][1]),
                                              _mm512_maskz_permutex2var_epi8(~0ull, table[c][2], index, table[c][3]));
        const __m512i bgLow = _mm512_unpacklo_epi8(plane[0], plane[1]), bgHigh = _mm512_unpackhi_epi8(plane[0], plane[1]);
        const __m512i raLow = _mm512_unpacklo_epi8(plane[2], plane[3]), raHigh = _mm512_unpackhi_epi8(plane[2], plane[3]);
        const __m512i words[4] = {_mm512_unpacklo_epi16(bgLow, raLow), _mm512_unpackhi_epi16(bgLow, raLow),
                                  _mm512_unpacklo_epi16(bgHigh, raHigh), _mm512_unpackhi_epi16(bgHigh, raHigh)};
        for (int m = 0; m < 4; ++m) {
            const int count = std::clamp(left - 16 * m, 0, 16);
            _mm512_mask_storeu_epi32(out + i + 16 * m, static_cast<__mmask16>((1u << count) - 1), words[m]);
        }
    }
}

#undef KOVA_VBMI

// ---- SSE2 ------------------------------------------------------------------------------
// The same lane layout four pixels at a time. Without a gather the weight
// is divided in single precision: the quotient (a 255) / newA is at most 255,
// so the correctly rounded float truncates to the integer one.

struct WeightsSse2 {
    __m128i newAlpha;  // in the top byte
    __m128i weight;    // w in both halves
    __m128i keep;      // 256 - w in both halves
};

// All four alphas 255.
inline bool OpaqueSse2(__m128i p)
{
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(p, alphaBits), alphaBits)) == 0xFFFF;
}

inline WeightsSse2 OverWeightsSse2(__m128i d, __m128i s, bool destOpaque)
{
    const __m128i a = _mm_srli_epi32(s, 24), da = _mm_srli_epi32(d, 24);
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // The divide-free cases of OverWeightsAvx2.
    if (destOpaque) {
        const __m128i w = _mm_or_si128(a, _mm_slli_epi32(a, 16));
        return {alphaBits, w, _mm_sub_epi16(_mm_set1_epi16(256), w)};
    }
    const __m128i opaque = _mm_set1_epi32(255);
    const __m128i t = _mm_mullo_epi16(_mm_sub_epi32(opaque, da), a);
    const __m128i newA = _mm_add_epi32(da, _mm_srli_epi32(_mm_mulhi_epu16(t, _mm_set1_epi32(0x8081)), 7));
    // A combined alpha of 0 comes only with a = 0: any divisor gives weight 0.
    const __m128i none = _mm_cmpeq_epi32(newA, _mm_setzero_si128());
    const __m128i w = _mm_cvttps_epi32(
        _mm_div_ps(_mm_cvtepi32_ps(_mm_mullo_epi16(a, opaque)), _mm_cvtepi32_ps(_mm_sub_epi32(newA, none))));
    const __m128i w2 = _mm_or_si128(w, _mm_slli_epi32(w, 16));
    return {_mm_slli_epi32(newA, 24), w2, _mm_sub_epi16(_mm_set1_epi16(256), w2)};
}

// OpaqueSourceOverAvx2 four pixels at a time.
inline __m128i OpaqueSourceOverSse2(__m128i d, __m128i s, __m128i apart)
{
    const __m128i atLeast = _mm_cmpeq_epi8(_mm_max_epu8(d, s), d);
    const __m128i zero = _mm_cmpeq_epi8(s, _mm_setzero_si128());
    const __m128i keep = _mm_or_si128(_mm_andnot_si128(apart, atLeast), _mm_and_si128(apart, zero));
    const __m128i minus = _mm_andnot_si128(keep, _mm_set1_epi32(0x00FFFFFF));
    return _mm_or_si128(_mm_add_epi8(s, minus), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

inline __m128i CompositeWhiteSse2(__m128i d, __m128i s)
{
    if (OpaqueSse2(s))
        return OpaqueSourceOverSse2(d, s, _mm_set1_epi32(0xFF));
    const WeightsSse2 o = OverWeightsSse2(d, s, OpaqueSse2(d));
    const __m128i low = _mm_set1_epi32(0x00FF00FF);
    const __m128i destRb =
        _mm_and_si128(_mm_mullo_epi16(_mm_and_si128(d, low), o.keep), _mm_set1_epi32(static_cast<int>(0xFFFFFF00u)));
    const __m128i rb = _mm_srli_epi16(_mm_add_epi16(destRb, _mm_mullo_epi16(_mm_and_si128(s, low), o.weight)), 8);
    const __m128i g =
        _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(d, 8), o.keep), _mm_mullo_epi16(_mm_srli_epi16(s, 8), o.weight));
    return _mm_or_si128(_mm_or_si128(rb, _mm_and_si128(g, _mm_set1_epi32(0xFF00))), o.newAlpha);
}

inline __m128i CompositeSeparateSse2(__m128i d, __m128i s)
{
    if (OpaqueSse2(s))
        return OpaqueSourceOverSse2(d, s, _mm_set1_epi32(-1));
    const WeightsSse2 o = OverWeightsSse2(d, s, OpaqueSse2(d));
    const __m128i rb =
        _mm_add_epi16(_mm_mulhi_epu16(_mm_slli_epi16(d, 8), o.keep), _mm_mulhi_epu16(_mm_slli_epi16(s, 8), o.weight));
    const __m128i high = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i g = _mm_add_epi16(_mm_mulhi_epu16(_mm_and_si128(d, high), o.keep),
                                    _mm_mulhi_epu16(_mm_and_si128(s, high), o.weight));
    return _mm_or_si128(_mm_or_si128(rb, _mm_and_si128(_mm_slli_epi32(g, 8), _mm_set1_epi32(0xFF00))), o.newAlpha);
}

inline bool AllTransparentSse2(__m128i s)
{
    const __m128i alpha = _mm_and_si128(s, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF;
}

inline __m128i BlendLanesSse2(__m128i dest, __m128i source)
{
    const __m128i weight = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, 0xFF), 0xFF);
    const __m128i destProduct = _mm_mullo_epi16(dest, _mm_sub_epi16(_mm_set1_epi16(256), weight));
    const __m128i destPart = _mm_and_si128(destProduct, _mm_set1_epi64x(static_cast<long long>(0xFFFFFFFFFFFFFF00ull)));
    return _mm_srli_epi16(_mm_add_epi16(destPart, _mm_mullo_epi16(source, weight)), 8);
}

void BlendRunOntoOpaqueSse2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i low = BlendLanesSse2(_mm_unpacklo_epi8(dest, zero), _mm_unpacklo_epi8(source, zero));
        const __m128i high = BlendLanesSse2(_mm_unpackhi_epi8(dest, zero), _mm_unpackhi_epi8(source, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_packus_epi16(low, high), opaque));
    }
    for (; i < n; ++i)
        d[i] = BlendOntoOpaque(d[i], s[i]);
}

template <std::uint32_t (*Pixel)(std::uint32_t, std::uint32_t), __m128i (*Lanes)(__m128i, __m128i)>
void CompositeRunSse2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (AllTransparentSse2(source))
            continue;
        const __m128i dest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), Lanes(dest, source));
    }
    for (; i < n; ++i)
        d[i] = Pixel(d[i], s[i]);
}

void CompositeRunWhiteSse2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    CompositeRunSse2<CompositeWhite, CompositeWhiteSse2>(d, s, n);
}

void CompositeRunSeparateSse2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    CompositeRunSse2<CompositeSeparate, CompositeSeparateSse2>(d, s, n);
}

void AddAmountsSse2(std::uint32_t* d, const std::uint32_t* amounts, int n)
{
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i amount = _mm_loadu_si128(reinterpret_cast<const __m128i*>(amounts + i));
        const __m128i dest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_adds_epu8(dest, amount));
    }
    AddAmountsScalar(d + i, amounts + i, n - i);
}

void GatherWhiteSse2(std::uint32_t* d, const std::uint32_t* row, int, const std::int32_t* columns, int n)
{
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i source =
            _mm_setr_epi32(static_cast<int>(row[columns[i]]), static_cast<int>(row[columns[i + 1]]),
                           static_cast<int>(row[columns[i + 2]]), static_cast<int>(row[columns[i + 3]]));
        if (AllTransparentSse2(source))
            continue;
        const __m128i dest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), CompositeWhiteSse2(dest, source));
    }
    for (; i < n; ++i)
        d[i] = CompositeWhite(d[i], row[columns[i]]);
}

void FilterRowSse2(std::int32_t* cells, const std::uint32_t* row, const FilterPair* pairs, int pairsPerCell,
                   int cellCount)
{
    const __m128i zero = _mm_setzero_si128();
    for (int j = 0; j < cellCount; ++j, cells += 4) {
        __m128i sum = zero;
        for (int k = 0; k < pairsPerCell; ++k, ++pairs) {
            const __m128i bytes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(row[pairs->first])),
                                                    _mm_cvtsi32_si128(static_cast<int>(row[pairs->second])));
            sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero),
                                                    _mm_set1_epi32(static_cast<int>(pairs->weights))));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells), sum);
    }
}

// Low 32 bits of lane products; the sums here are never negative.
inline __m128i MulLow32Sse2(__m128i a, __m128i b)
{
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

void FilterColumnSse2(std::uint32_t* d, const std::int32_t* const* rows, const std::int32_t* weights, int taps, int n)
{
    int j = 0;
    for (; j + 4 <= n; j += 4) {
        __m128i sum[4] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
        for (int t = 0; t < taps; ++t) {
            const std::int32_t* r = rows[t] + static_cast<std::ptrdiff_t>(j) * 4;
            const __m128i w = _mm_set1_epi32(weights[t]);
            for (int k = 0; k < 4; ++k)
                sum[k] = _mm_add_epi32(sum[k],
                                       MulLow32Sse2(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r + 4 * k)), w));
        }
        const __m128i low = _mm_packs_epi32(_mm_srai_epi32(sum[0], 16), _mm_srai_epi32(sum[1], 16));
        const __m128i high = _mm_packs_epi32(_mm_srai_epi32(sum[2], 16), _mm_srai_epi32(sum[3], 16));
        const __m128i source = _mm_packus_epi16(low, high);
        if (AllTransparentSse2(source))
            continue;
        const __m128i dest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + j));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + j), CompositeSeparateSse2(dest, source));
    }
    for (; j < n; ++j)
        d[j] = CompositeSeparate(d[j], FilteredPixel(rows, weights, taps, static_cast<std::size_t>(j) * 4));
}

#endif

const RunKernels ScalarSet{"scalar",
                           ScalarRun<BlendOntoOpaque>,
                           ScalarRun<CompositeWhite>,
                           ScalarRun<CompositeSeparate>,
                           GatherWhiteScalar,
                           FilterRowScalar,
                           FilterColumnScalar,
                           RotateScalar,
                           TintScalar,
                           AddScalar,
                           AddAmountsScalar,
                           ExpandScalar};

} // namespace

void PreparePalette(PaletteTable& table, const std::uint32_t* colours)
{
    table.colours = colours;
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 4; ++c)
            table.planes[c][i] = static_cast<std::uint8_t>(colours[i] >> (8 * c));
}

std::vector<RunKernels> Available()
{
    std::vector<RunKernels> sets = {ScalarSet};
#if defined(__x86_64__)
    // The rotated and tinted draws need 32-bit lane products, the additive
    // one a blend of words: scalar here.
    sets.push_back({"sse2", BlendRunOntoOpaqueSse2, CompositeRunWhiteSse2, CompositeRunSeparateSse2, GatherWhiteSse2,
                    FilterRowSse2, FilterColumnSse2, RotateScalar, TintScalar, AddScalar, AddAmountsSse2, ExpandScalar});
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        sets.push_back({"avx2", BlendRunOntoOpaqueAvx2, CompositeRunWhiteAvx2, CompositeRunSeparateAvx2,
                        GatherWhiteAvx2, FilterRowAvx2, FilterColumnAvx2, RotateAvx2, TintAvx2, AddAvx2,
                        AddAmountsAvx2, ExpandScalar});
    // The composites and the additive blit sixteen pixels at a time; the other loops as AVX2 runs them.
    // Palettes through byte shuffles where the processor has them.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        sets.push_back({"avx512", BlendRunOntoOpaqueAvx2, CompositeRunWhiteAvx512, CompositeRunSeparateAvx512,
                        GatherWhiteAvx2, FilterRowAvx2, FilterColumnAvx2, RotateAvx2, TintAvx2, AddAvx512,
                        AddAmountsAvx512, __builtin_cpu_supports("avx512vbmi") ? ExpandVbmi : ExpandScalar});
#endif
    return sets;
}

const RunKernels& Best()
{
    static const RunKernels fastest = Available().back();
    return Platform::ScalarKernelsForced() ? ScalarSet : fastest;
}

void ForceScalar(bool scalar)
{
    Platform::ForceScalarKernels(scalar);
}

bool ScalarForced()
{
    return Platform::ScalarKernelsForced();
}

} // namespace Kova::BlitKernels
