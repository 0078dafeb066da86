#include "framework/graphics/BlitKernels.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Kova::BlitKernels {

namespace {

template <std::uint32_t (*Pixel)(std::uint32_t, std::uint32_t)>
void ScalarRun(std::uint32_t* d, const std::uint32_t* s, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = Pixel(d[i], s[i]);
}

#if defined(__x86_64__)
// (d (256 - w) + s w) >> 8 on vectors, one 16-bit lane per channel (blue,
// green, red, alpha in memory order). Clearing the low byte of the destination
// product in the blue lanes makes the shared shift equal the two separate
// shifts there. Onto an opaque destination the weight is the source alpha.
__attribute__((target("avx2"))) inline __m256i BlendLanesAvx2(__m256i dest, __m256i source, __m256i weight)
{
    const __m256i destProduct = _mm256_mullo_epi16(dest, _mm256_sub_epi16(_mm256_set1_epi16(256), weight));
    const __m256i destPart =
        _mm256_and_si256(destProduct, _mm256_set1_epi64x(static_cast<long long>(0xFFFFFFFFFFFFFF00ull)));
    return _mm256_srli_epi16(_mm256_add_epi16(destPart, _mm256_mullo_epi16(source, weight)), 8);
}

__attribute__((target("avx2"))) inline __m256i BlendLanesAvx2(__m256i dest, __m256i source)
{
    return BlendLanesAvx2(dest, source, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(source, 0xFF), 0xFF));
}

__attribute__((target("avx2"))) void BlendRunOntoOpaqueAvx2(std::uint32_t* d, const std::uint32_t* s, int n)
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

inline __m128i BlendLanesSse2(__m128i dest, __m128i source, __m128i weight)
{
    const __m128i destProduct = _mm_mullo_epi16(dest, _mm_sub_epi16(_mm_set1_epi16(256), weight));
    const __m128i destPart = _mm_and_si128(destProduct, _mm_set1_epi64x(static_cast<long long>(0xFFFFFFFFFFFFFF00ull)));
    return _mm_srli_epi16(_mm_add_epi16(destPart, _mm_mullo_epi16(source, weight)), 8);
}

inline __m128i BlendLanesSse2(__m128i dest, __m128i source)
{
    return BlendLanesSse2(dest, source, _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, 0xFF), 0xFF));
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

// White compositing onto a destination with alpha, eight pixels at a time.
// The weight (a x 255) / newA is at most 255, so the correctly rounded float
// quotient truncates to the integer one. A transparent source pixel needs no
// test: weight 0 and newA = da give the destination back unchanged.
__attribute__((target("avx2"))) void CompositeRunWhiteAvx2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i colourBits = _mm256_set1_epi32(0x00FFFFFF);
    const char x = -128;  // the shuffle index that gives a zero byte
    const __m256i spreadLow = _mm256_setr_epi8(0, x, 0, x, 0, x, 0, x, 4, x, 4, x, 4, x, 4, x,  //
                                               0, x, 0, x, 0, x, 0, x, 4, x, 4, x, 4, x, 4, x);
    const __m256i spreadHigh = _mm256_setr_epi8(8, x, 8, x, 8, x, 8, x, 12, x, 12, x, 12, x, 12, x,  //
                                                8, x, 8, x, 8, x, 8, x, 12, x, 12, x, 12, x, 12, x);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i dest = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i a = _mm256_srli_epi32(source, 24);
        const __m256i da = _mm256_srli_epi32(dest, 24);
        const __m256i t = _mm256_mullo_epi16(_mm256_sub_epi32(_mm256_set1_epi32(255), da), a);
        const __m256i newAlpha =
            _mm256_add_epi32(da, _mm256_srli_epi32(_mm256_mulhi_epu16(t, _mm256_set1_epi32(0x8081)), 7));
        const __m256 quotient =
            _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_mullo_epi16(a, _mm256_set1_epi32(255))),
                          _mm256_cvtepi32_ps(_mm256_max_epi32(newAlpha, _mm256_set1_epi32(1))));
        const __m256i w = _mm256_cvttps_epi32(quotient);
        // Each pixel's weight byte into the four channel lanes of the unpacked halves.
        const __m256i low = BlendLanesAvx2(_mm256_unpacklo_epi8(dest, zero), _mm256_unpacklo_epi8(source, zero),
                                               _mm256_shuffle_epi8(w, spreadLow));
        const __m256i high = BlendLanesAvx2(_mm256_unpackhi_epi8(dest, zero), _mm256_unpackhi_epi8(source, zero),
                                                _mm256_shuffle_epi8(w, spreadHigh));
        const __m256i blended = _mm256_or_si256(_mm256_and_si256(_mm256_packus_epi16(low, high), colourBits),
                                                _mm256_slli_epi32(newAlpha, 24));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), blended);
    }
    for (; i < n; ++i)
        d[i] = CompositeWhite(d[i], s[i]);
}

void CompositeRunWhiteSse2(std::uint32_t* d, const std::uint32_t* s, int n)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i colourBits = _mm_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i a = _mm_srli_epi32(source, 24);
        const __m128i da = _mm_srli_epi32(dest, 24);
        const __m128i t = _mm_mullo_epi16(_mm_sub_epi32(_mm_set1_epi32(255), da), a);
        const __m128i newAlpha = _mm_add_epi32(da, _mm_srli_epi32(_mm_mulhi_epu16(t, _mm_set1_epi32(0x8081)), 7));
        const __m128i none = _mm_cmpeq_epi32(newAlpha, zero);
        const __m128 quotient = _mm_div_ps(_mm_cvtepi32_ps(_mm_mullo_epi16(a, _mm_set1_epi32(255))),
                                           _mm_cvtepi32_ps(_mm_sub_epi32(newAlpha, none)));
        const __m128i w = _mm_cvttps_epi32(quotient);
        const __m128i wPairs = _mm_or_si128(w, _mm_slli_epi32(w, 16));
        const __m128i low = BlendLanesSse2(_mm_unpacklo_epi8(dest, zero), _mm_unpacklo_epi8(source, zero),
                                               _mm_unpacklo_epi32(wPairs, wPairs));
        const __m128i high = BlendLanesSse2(_mm_unpackhi_epi8(dest, zero), _mm_unpackhi_epi8(source, zero),
                                                _mm_unpackhi_epi32(wPairs, wPairs));
        const __m128i blended = _mm_or_si128(_mm_and_si128(_mm_packus_epi16(low, high), colourBits),
                                             _mm_slli_epi32(newAlpha, 24));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), blended);
    }
    for (; i < n; ++i)
        d[i] = CompositeWhite(d[i], s[i]);
}
#endif


} // namespace

std::vector<RunKernels> Available()
{
    std::vector<RunKernels> sets = {{"scalar", ScalarRun<BlendOntoOpaque>, ScalarRun<CompositeWhite>}};
#if defined(__x86_64__)
    sets.push_back({"sse2", BlendRunOntoOpaqueSse2, CompositeRunWhiteSse2});
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        sets.push_back({"avx2", BlendRunOntoOpaqueAvx2, CompositeRunWhiteAvx2});
#endif
    return sets;
}

const RunKernels& Best()
{
    static const RunKernels best = Available().back();
    return best;
}

} // namespace Kova::BlitKernels
