// The hand-written AVX2 plain loops: eight samples at once, the indices put in the order that lets the two
// gathers' pairs come apart into a and b with one shuffle each; the last samples by the scalar loop.
#include "bench/PlainLoopsAvx2.h"

#include <immintrin.h>

#define VL_AVX2_FMA __attribute__((target("avx2,fma")))

namespace vl::host {
namespace {

template <bool safe>
VL_AVX2_FMA inline void gatherLoop(const float* table, const float* input, float* output,
                                   std::int32_t count) {
    const auto* base = reinterpret_cast<const long long*>(table);
    std::int32_t j = 0;
    for (; j + 8 <= count; j += 8) {
        __m256 position =
            _mm256_fmadd_ps(_mm256_loadu_ps(input + j), _mm256_set1_ps(512.0f), _mm256_set1_ps(256.0f));
        position = _mm256_min_ps(_mm256_max_ps(position, _mm256_setzero_ps()), _mm256_set1_ps(512.0f));
        const __m256i n = _mm256_min_epi32(_mm256_cvttps_epi32(position), _mm256_set1_epi32(511));
        const __m256 f = _mm256_sub_ps(position, _mm256_cvtepi32_ps(n));
        // n0 n1 n4 n5 | n2 n3 n6 n7: then the in-lane shuffles give a0 .. a7 and b0 .. b7 in order.
        const __m256i order = _mm256_permute4x64_epi64(n, _MM_SHUFFLE(3, 1, 2, 0));
        const __m256 pairs0 =
            _mm256_castsi256_ps(_mm256_i32gather_epi64(base, _mm256_castsi256_si128(order), 4));
        const __m256 pairs1 =
            _mm256_castsi256_ps(_mm256_i32gather_epi64(base, _mm256_extracti128_si256(order, 1), 4));
        const __m256 a = _mm256_shuffle_ps(pairs0, pairs1, _MM_SHUFFLE(2, 0, 2, 0));
        const __m256 b = _mm256_shuffle_ps(pairs0, pairs1, _MM_SHUFFLE(3, 1, 3, 1));
        const __m256 result = safe ? _mm256_fmadd_ps(f, b, _mm256_fnmadd_ps(f, a, a))
                                   : _mm256_fmadd_ps(f, _mm256_sub_ps(b, a), a);
        _mm256_storeu_ps(output + j, result);
    }
    plainScalar(table, input + j, output + j, count - j);
}

} // namespace

VL_AVX2_FMA void plainGatherAvx2(const float* table, const float* input, float* output, std::int32_t count) {
    gatherLoop<false>(table, input, output, count);
}

VL_AVX2_FMA void plainGatherSafeAvx2(const float* table, const float* input, float* output,
                                     std::int32_t count) {
    gatherLoop<true>(table, input, output, count);
}

} // namespace vl::host
