// The mapper for the instruction set every target has: four samples at once in SSE2, the entries of each
// four read before the blend of the four before them; four all beyond a clamp take entry 0 or 512 straight
// away.
#include "waveshaper/SampleMappers.h"

#include "waveshaper/DefaultControl.h"
#include "waveshaper/WaveshaperProcessor.h"

#include <emmintrin.h>

namespace vl::mappers {
namespace {

// One group of four samples between its two halves: the entries read, the blend not yet made. Where every
// lane lies at or beyond a clamp, a holds the output and nothing else counts.
struct Group {
    __m128 a, b, w, fromB, onEntry;
    bool beyond;
};

// The first half of the steps: positions, weights and the pairs of entries.
__attribute__((always_inline)) inline Group lookUp(__m128 s, const float* entries) {
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 half = _mm_set1_ps(256.0f);
    const __m128 t = _mm_mul_ps(s, _mm_set1_ps(512.0f));
    const __m128 low = _mm_sub_ps(_mm_setzero_ps(), half);
    Group g;
    if (!_mm_movemask_ps(_mm_and_ps(_mm_cmpgt_ps(t, low), _mm_cmplt_ps(t, half)))) {
        // All beyond a clamp: entry 0 or entry 512.
        const __m128 above = _mm_cmpge_ps(t, half);
        g.a = _mm_or_ps(_mm_and_ps(above, _mm_set1_ps(entries[512])),
                        _mm_andnot_ps(above, _mm_set1_ps(entries[0])));
        g.beyond = true;
        return g;
    }
    g.beyond = false;
    // max takes its second operand where the first is not a number: NaN becomes -256, position 0.
    const __m128 c = _mm_min_ps(_mm_max_ps(t, low), half);
    // Truncation is the floor but for negative fractions, which go one down.
    __m128i k = _mm_cvttps_epi32(c);
    __m128 kf = _mm_cvtepi32_ps(k);
    const __m128 below = _mm_cmplt_ps(c, kf);
    k = _mm_add_epi32(k, _mm_castps_si128(below));
    kf = _mm_sub_ps(kf, _mm_and_ps(below, one));
    const __m128 f = _mm_sub_ps(c, kf);
    const __m128 q = _mm_sub_ps(_mm_add_ps(kf, one), c);
    g.fromB = _mm_cmplt_ps(q, f);
    g.w = _mm_min_ps(f, q);
    g.onEntry = _mm_cmpeq_ps(f, _mm_setzero_ps());
    const __m128i n = _mm_add_epi32(k, _mm_set1_epi32(256));

    // Lane extraction: faster here than storing the indices and reading them back. At 512 the pair takes
    // entry 513 too, which no output depends on.
    const auto pairAt = [entries](int index) {
        return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(entries + index)));
    };
    const __m128 pair0 = pairAt(_mm_cvtsi128_si32(n));
    const __m128 pair1 = pairAt(_mm_cvtsi128_si32(_mm_shuffle_epi32(n, 1)));
    const __m128 pair2 = pairAt(_mm_cvtsi128_si32(_mm_shuffle_epi32(n, 2)));
    const __m128 pair3 = pairAt(_mm_cvtsi128_si32(_mm_shuffle_epi32(n, 3)));
    const __m128 pairs01 = _mm_movelh_ps(pair0, pair1); // a0 b0 a1 b1
    const __m128 pairs23 = _mm_movelh_ps(pair2, pair3);
    g.a = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(2, 0, 2, 0));
    g.b = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(3, 1, 3, 1));
    return g;
}

// The second half: the blend from the nearer entry x and the farther y.
__attribute__((always_inline)) inline __m128 blendGroup(const Group& g) {
    if (g.beyond) return g.a;
    const __m128 swap = _mm_and_ps(_mm_xor_ps(g.a, g.b), g.fromB);
    const __m128 x = _mm_xor_ps(g.a, swap);
    const __m128 y = _mm_xor_ps(g.b, swap);
    const auto blend = [](__m128 x2, __m128 y2, __m128 w2) {
        const __m128d xd = _mm_cvtps_pd(x2), yd = _mm_cvtps_pd(y2), wd = _mm_cvtps_pd(w2);
        return _mm_cvtpd_ps(_mm_sub_pd(_mm_add_pd(xd, _mm_mul_pd(wd, yd)), _mm_mul_pd(wd, xd)));
    };
    const __m128 lower = blend(x, y, g.w);
    const __m128 upper = blend(_mm_movehl_ps(x, x), _mm_movehl_ps(y, y), _mm_movehl_ps(g.w, g.w));
    __m128 blended = _mm_movelh_ps(lower, upper);
    // Step 5 where an entry is not finite: the exponent of the blend all ones.
    const __m128i exponent = _mm_set1_epi32(std::int32_t(exponentBits));
    const __m128 notFinite =
        _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(blended), exponent), exponent));
    if (__builtin_expect(_mm_movemask_ps(_mm_andnot_ps(g.onEntry, notFinite)), 0)) {
        float as[4], bs[4], blends[4];
        _mm_storeu_ps(as, g.a);
        _mm_storeu_ps(bs, g.b);
        _mm_storeu_ps(blends, blended);
        for (int lane = 0; lane < 4; ++lane)
            if ((bitsOf(blends[lane]) & exponentBits) == exponentBits)
                blends[lane] = nonFiniteBlend(as[lane], bs[lane]);
        blended = _mm_loadu_ps(blends);
    }
    return _mm_or_ps(_mm_and_ps(g.onEntry, g.a), _mm_andnot_ps(g.onEntry, blended));
}

__attribute__((noinline)) void mapGroups(const float* in, float* out, std::int32_t count,
                                         const float* entries) {
    const DefaultControl control;
    prefetchTable(entries, count);
    std::int32_t j = 0;
    if (count >= 4) {
        // Each group's entries read before the blend of the group before it: the reads of the next group
        // wait for the memory while this one's blend is worked out.
        Group next = lookUp(_mm_loadu_ps(in), entries);
        for (; j + 8 <= count; j += 4) {
            const Group current = next;
            next = lookUp(_mm_loadu_ps(in + j + 4), entries);
            _mm_storeu_ps(out + j, blendGroup(current));
        }
        _mm_storeu_ps(out + j, blendGroup(next));
        j += 4;
    }
    // The last one to three samples one by one: a vector put together from them and taken apart again
    // would cost a short stretch more than the samples themselves.
    for (; j < count; ++j)
        out[j] = mapOne(in[j], entries);
}

// A stretch shorter than a group by its bits, in a routine that saves no registers for the vectors.
__attribute__((always_inline)) inline void mapStretch(const float* in, float* out, std::int32_t count,
                                                      const float* entries) {
    if (count < 4) {
        mapShortStretch(in, out, count, entries);
        return;
    }
    mapGroups(in, out, count, entries);
}

} // namespace

void mapSse2(const float* in, float* out, std::int32_t count, const float* entries) {
    mapStretch(in, out, count, entries);
}

void VL_CDECL processSse2(void* object, std::int32_t offset, std::int32_t count) {
    const StretchBuffers& buffers = WaveshaperProcessor::buffersOf(object);
    if (readyToMap(buffers, offset, count))
        mapStretch(buffers.input + offset, buffers.output + offset, count, buffers.table);
}

} // namespace vl::mappers
