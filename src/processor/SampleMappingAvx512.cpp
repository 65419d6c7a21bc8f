// The mapper for processors with AVX-512: sixteen samples at once, the pairs of entries read by two 64-bit
// gathers, the last samples of a stretch by the same steps under a lane mask.
#include "processor/SampleMappers.h"

#include <immintrin.h>

// GCC 12's AVX-512 intrinsics start many results from a deliberately undefined register, which its
// uninitialised-use analysis reports at every call once inlined here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#define VL_AVX512 __attribute__((target("avx512f")))

namespace vl::mappers {
namespace {

VL_AVX512 inline __m256 blendEight(__m256 x, __m256 y, __m256 w) {
    const __m512d xd = _mm512_cvtps_pd(x), yd = _mm512_cvtps_pd(y), wd = _mm512_cvtps_pd(w);
    return _mm512_cvtpd_ps(_mm512_sub_pd(_mm512_add_pd(xd, _mm512_mul_pd(wd, yd)), _mm512_mul_pd(wd, xd)));
}

VL_AVX512 inline __m256 upperEight(__m512 v) {
    return _mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(v), 1));
}

VL_AVX512 inline void mapSixteen(const float* in, float* out, const float* entries, __mmask16 lanes) {
    const __m512 one = _mm512_set1_ps(1.0f);
    const __m512 t = _mm512_mul_ps(_mm512_maskz_loadu_ps(lanes, in), _mm512_set1_ps(512.0f));
    // max takes its second operand where the first is not a number: NaN becomes -256, position 0.
    const __m512 c = _mm512_min_ps(_mm512_max_ps(t, _mm512_set1_ps(-256.0f)), _mm512_set1_ps(256.0f));
    const __m512 kf = _mm512_roundscale_ps(c, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    const __m512 f = _mm512_sub_ps(c, kf);
    const __m512 q = _mm512_sub_ps(_mm512_add_ps(kf, one), c);
    const __mmask16 fromB = _mm512_cmp_ps_mask(q, f, _CMP_LT_OQ);
    const __mmask16 onEntry = _mm512_cmp_ps_mask(f, _mm512_setzero_ps(), _CMP_EQ_OQ);
    const __m512 w = _mm512_min_ps(f, q);
    const __m512i n = _mm512_add_epi32(_mm512_cvttps_epi32(kf), _mm512_set1_epi32(256));

    // Each pair a, b as one 64-bit element; where b is the nearer entry the pair turns round to b, a.
    __m512i pairs0 = _mm512_i32gather_epi64(_mm512_castsi512_si256(n), entries, 4);
    __m512i pairs1 = _mm512_i32gather_epi64(_mm512_extracti64x4_epi64(n, 1), entries, 4);
    pairs0 = _mm512_mask_ror_epi64(pairs0, __mmask8(fromB), pairs0, 32);
    pairs1 = _mm512_mask_ror_epi64(pairs1, __mmask8(fromB >> 8), pairs1, 32);
    const __m512i evens = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i odds = _mm512_add_epi32(evens, _mm512_set1_epi32(1));
    const __m512 x = _mm512_permutex2var_ps(_mm512_castsi512_ps(pairs0), evens, _mm512_castsi512_ps(pairs1));
    const __m512 y = _mm512_permutex2var_ps(_mm512_castsi512_ps(pairs0), odds, _mm512_castsi512_ps(pairs1));

    const __m256 low =
        blendEight(_mm512_castps512_ps256(x), _mm512_castps512_ps256(y), _mm512_castps512_ps256(w));
    const __m256 high = blendEight(upperEight(x), upperEight(y), upperEight(w));
    const __m512 blended = _mm512_castpd_ps(
        _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(low)), _mm256_castps_pd(high), 1));
    // Where f is 0 the pair was not turned round: x is entry n.
    _mm512_mask_storeu_ps(out, lanes, _mm512_mask_mov_ps(blended, onEntry, x));
}

} // namespace

VL_AVX512 void mapAvx512(const float* in, float* out, std::int32_t count, const float* entries) {
    std::int32_t j = 0;
    for (; j + 16 <= count; j += 16)
        mapSixteen(in + j, out + j, entries, 0xFFFF);
    if (j < count) mapSixteen(in + j, out + j, entries, __mmask16((1u << (count - j)) - 1u));
}

} // namespace vl::mappers
