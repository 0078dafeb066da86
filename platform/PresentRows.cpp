#include "platform/PresentRows.h"

#include "platform/KernelChoice.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Platform::PresentRows {

namespace {

inline std::uint32_t Widen(std::uint16_t p)
{
    const std::uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

void WidenScalar(std::uint32_t* out, const std::uint16_t* in, int count)
{
    for (int i = 0; i < count; ++i) {
        std::uint16_t p;
        std::memcpy(&p, in + i, sizeof p);
        const std::uint32_t word = Widen(p);
        std::memcpy(out + i, &word, sizeof word);
    }
}

void CopyScalar(std::uint8_t* out, const std::uint8_t* in, std::size_t bytes)
{
    std::memcpy(out, in, bytes);
}

#if defined(__x86_64__)

// Streaming stores from the first 16-byte boundary of the output on.
void CopySse2(std::uint8_t* out, const std::uint8_t* in, std::size_t bytes)
{
    const std::size_t head = (16 - (reinterpret_cast<std::uintptr_t>(out) & 15)) & 15;
    if (bytes < head + 64) {
        std::memcpy(out, in, bytes);
        return;
    }
    std::memcpy(out, in, head);
    std::size_t i = head;
    for (; i + 64 <= bytes; i += 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 48));
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + i), a);
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + i + 16), b);
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + i + 32), c);
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + i + 48), d);
    }
    std::memcpy(out + i, in + i, bytes - i);
}

__attribute__((target("avx2"))) void CopyAvx2(std::uint8_t* out, const std::uint8_t* in, std::size_t bytes)
{
    const std::size_t head = (32 - (reinterpret_cast<std::uintptr_t>(out) & 31)) & 31;
    if (bytes < head + 128) {
        std::memcpy(out, in, bytes);
        return;
    }
    std::memcpy(out, in, head);
    std::size_t i = head;
    for (; i + 128 <= bytes; i += 128) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 32));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 64));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 96));
        _mm256_stream_si256(reinterpret_cast<__m256i*>(out + i), a);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(out + i + 32), b);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(out + i + 64), c);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(out + i + 96), d);
    }
    std::memcpy(out + i, in + i, bytes - i);
}

// The channels in 16-bit lanes, then blue with green and red with the top
// byte interleaved into 32-bit pixels.
void WidenSse2(std::uint32_t* out, const std::uint16_t* in, int count)
{
    const __m128i top = _mm_set1_epi16(static_cast<short>(0xFF00));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i r = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(p, 8), _mm_set1_epi16(0xF8)), _mm_srli_epi16(p, 13));
        const __m128i g = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(p, 3), _mm_set1_epi16(0xFC)),
                                       _mm_and_si128(_mm_srli_epi16(p, 9), _mm_set1_epi16(3)));
        const __m128i b = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(p, 3), _mm_set1_epi16(0xF8)),
                                       _mm_and_si128(_mm_srli_epi16(p, 2), _mm_set1_epi16(7)));
        const __m128i gb = _mm_or_si128(b, _mm_slli_epi16(g, 8)), ar = _mm_or_si128(r, top);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi16(gb, ar));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi16(gb, ar));
    }
    WidenScalar(out + i, in + i, count - i);
}

__attribute__((target("avx2"))) void WidenAvx2(std::uint32_t* out, const std::uint16_t* in, int count)
{
    const __m256i top = _mm256_set1_epi16(static_cast<short>(0xFF00));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i r =
            _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(p, 8), _mm256_set1_epi16(0xF8)), _mm256_srli_epi16(p, 13));
        const __m256i g = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(p, 3), _mm256_set1_epi16(0xFC)),
                                          _mm256_and_si256(_mm256_srli_epi16(p, 9), _mm256_set1_epi16(3)));
        const __m256i b = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(p, 3), _mm256_set1_epi16(0xF8)),
                                          _mm256_and_si256(_mm256_srli_epi16(p, 2), _mm256_set1_epi16(7)));
        const __m256i gb = _mm256_or_si256(b, _mm256_slli_epi16(g, 8)), ar = _mm256_or_si256(r, top);
        // The unpacks work within 128-bit halves: pixels 0-3 and 8-11, then 4-7 and 12-15.
        const __m256i low = _mm256_unpacklo_epi16(gb, ar), high = _mm256_unpackhi_epi16(gb, ar);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 8), _mm256_permute2x128_si256(low, high, 0x31));
    }
    WidenScalar(out + i, in + i, count - i);
}

#endif

const Kernels ScalarKernels{"scalar", WidenScalar, CopyScalar};

} // namespace

void FinishCopies()
{
#if defined(__x86_64__)
    _mm_sfence();
#endif
}

std::vector<Kernels> Available()
{
    std::vector<Kernels> sets = {ScalarKernels};
#if defined(__x86_64__)
    sets.push_back({"sse2", WidenSse2, CopySse2});
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        sets.push_back({"avx2", WidenAvx2, CopyAvx2});
#endif
    return sets;
}

const Kernels& Best()
{
    static const Kernels fastest = Available().back();
    return ScalarKernelsForced() ? ScalarKernels : fastest;
}

} // namespace Platform::PresentRows
