// The mapper for processors with AVX2: eight samples at once, the pairs of entries read by two 64-bit
// gathers, the last samples of a stretch by the same steps through masked reads and writes. Eight samples
// all beyond a clamp take entry 0 or 512 straight away.
#include "waveshaper/SampleMappers.h"

#include "waveshaper/DefaultControl.h"
#include "waveshaper/WaveshaperProcessor.h"

#include <immintrin.h>

#define VL_AVX2 __attribute__((target("avx2")))

namespace vl::mappers {
namespace {

VL_AVX2 inline __m128 blendFour(__m128 x, __m128 y, __m128 w) {
    const __m256d xd = _mm256_cvtps_pd(x), yd = _mm256_cvtps_pd(y), wd = _mm256_cvtps_pd(w);
    return _mm256_cvtpd_ps(_mm256_sub_pd(_mm256_add_pd(xd, _mm256_mul_pd(wd, yd)), _mm256_mul_pd(wd, xd)));
}

// x0 x1 x4 x5 | x2 x3 x6 x7, as the in-lane shuffles leave them, with the middle quarters exchanged.
VL_AVX2 inline __m256 inOrder(__m256 v) {
    return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(v), _MM_SHUFFLE(3, 1, 2, 0)));
}

VL_AVX2 inline void mapEight(const float* in, float* out, const float* entries, __m256i lanes, bool whole) {
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 s = whole ? _mm256_loadu_ps(in) : _mm256_maskload_ps(in, lanes);
    const __m256 t = _mm256_mul_ps(s, _mm256_set1_ps(512.0f));
    const __m256 low = _mm256_set1_ps(-256.0f), high = _mm256_set1_ps(256.0f);
    const __m256 within =
        _mm256_and_ps(_mm256_cmp_ps(t, low, _CMP_GT_OQ), _mm256_cmp_ps(t, high, _CMP_LT_OQ));
    if (!_mm256_movemask_ps(_mm256_and_ps(within, _mm256_castsi256_ps(lanes)))) {
        // All beyond a clamp: entry 0 or entry 512.
        const __m256 result = _mm256_blendv_ps(_mm256_set1_ps(entries[0]), _mm256_set1_ps(entries[512]),
                                               _mm256_cmp_ps(t, high, _CMP_GE_OQ));
        if (whole)
            _mm256_storeu_ps(out, result);
        else
            _mm256_maskstore_ps(out, lanes, result);
        return;
    }
    // max takes its second operand where the first is not a number: NaN becomes -256, position 0.
    const __m256 c = _mm256_min_ps(_mm256_max_ps(t, low), high);
    const __m256 kf = _mm256_round_ps(c, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    const __m256 f = _mm256_sub_ps(c, kf);
    const __m256 q = _mm256_sub_ps(_mm256_add_ps(kf, one), c);
    const __m256 fromB = _mm256_cmp_ps(q, f, _CMP_LT_OQ);
    const __m256 onEntry = _mm256_cmp_ps(f, _mm256_setzero_ps(), _CMP_EQ_OQ);
    const __m256 w = _mm256_min_ps(f, q);
    const __m256i n = _mm256_add_epi32(_mm256_cvttps_epi32(kf), _mm256_set1_epi32(256));

    // Each pair a, b as one 64-bit element; a and b apart, then the nearer entry x and the farther y.
    const auto* base = reinterpret_cast<const long long*>(entries);
    const __m256 pairs0 = _mm256_castsi256_ps(_mm256_i32gather_epi64(base, _mm256_castsi256_si128(n), 4));
    const __m256 pairs1 =
        _mm256_castsi256_ps(_mm256_i32gather_epi64(base, _mm256_extracti128_si256(n, 1), 4));
    const __m256 a = inOrder(_mm256_shuffle_ps(pairs0, pairs1, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m256 b = inOrder(_mm256_shuffle_ps(pairs0, pairs1, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m256 x = _mm256_blendv_ps(a, b, fromB);
    const __m256 y = _mm256_blendv_ps(b, a, fromB);

    const __m128 lower =
        blendFour(_mm256_castps256_ps128(x), _mm256_castps256_ps128(y), _mm256_castps256_ps128(w));
    const __m128 upper =
        blendFour(_mm256_extractf128_ps(x, 1), _mm256_extractf128_ps(y, 1), _mm256_extractf128_ps(w, 1));
    // Where f is 0, entry n itself.
    const __m256 result = _mm256_blendv_ps(_mm256_set_m128(upper, lower), a, onEntry);
    if (whole)
        _mm256_storeu_ps(out, result);
    else
        _mm256_maskstore_ps(out, lanes, result);
}

VL_AVX2 __attribute__((always_inline)) inline void mapStretch(const float* in, float* out, std::int32_t count,
                                                              const float* entries) {
    const DefaultControl control;
    const __m256i all = _mm256_set1_epi32(-1);
    std::int32_t j = 0;
    for (; j + 8 <= count; j += 8)
        mapEight(in + j, out + j, entries, all, true);
    if (j == count) return;
    const __m256i lanes =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(count - j), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    mapEight(in + j, out + j, entries, lanes, false);
}

} // namespace

VL_AVX2 void mapAvx2(const float* in, float* out, std::int32_t count, const float* entries) {
    mapStretch(in, out, count, entries);
}

VL_AVX2 void VL_CDECL processAvx2(void* object, std::int32_t offset, std::int32_t count) {
    const StretchBuffers& buffers = WaveshaperProcessor::buffersOf(object);
    if (readyToMap(buffers, offset, count))
        mapStretch(buffers.input + offset, buffers.output + offset, count, buffers.table);
}

} // namespace vl::mappers
