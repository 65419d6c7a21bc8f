// The mapper for the instruction set every target has: four samples at once in SSE2, in blocks of up to 128
// samples taken in two passes (leading groups of silence by their bits alone). The first finds
// each sample's position, whole part and fraction, and writes straight away the groups of four that lie all
// beyond a clamp; the second reads the pairs of entries and blends, where the steps allow by one product and
// one sum in double precision, else by the full blend of the steps. Two short loops keep few values alive at
// once (the 32-bit target has eight vector registers) and let the reads of the table start long before the
// blends that wait for them.
#include "waveshaper/SampleMappers.h"

#include "waveshaper/DefaultControl.h"
#include "waveshaper/WaveshaperProcessor.h"

#include <emmintrin.h>

namespace vl::mappers {
namespace {

// Samples per block: the positions of a block fit in 1.6 kB of stack; longer blocks measured no faster.
constexpr std::int32_t blockLength = 128;

// What the first pass leaves for the second, per sample of a block; and the groups of four it left.
struct Positions {
    alignas(16) std::int32_t whole[blockLength]; // k, -256 to 256
    alignas(16) float fraction[blockLength];     // f = t - k
    alignas(16) float bound[blockLength];        // +inf where f serves the short blend (or is 0), else +0
    std::int32_t groups[blockLength / 4];        // the first sample of each group left, in order
};

__attribute__((always_inline)) inline __m128 select(__m128 mask, __m128 ifSet, __m128 otherwise) {
    return _mm_or_ps(_mm_and_ps(mask, ifSet), _mm_andnot_ps(mask, otherwise));
}

__attribute__((always_inline)) inline __m128 lowPair(const float* at) {
    return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(at)));
}

// t = 512 s clamped to -256 .. 256; max takes its second operand where the first is not a number, so that
// NaN becomes -256, position 0.
__attribute__((always_inline)) inline __m128 clamped(__m128 t) {
    return _mm_min_ps(_mm_max_ps(t, _mm_set1_ps(-256.0f)), _mm_set1_ps(256.0f));
}

// Its floor as a float and as an integer: truncation but for negative fractions, which go one down.
__attribute__((always_inline)) inline __m128 floorOf(__m128 c, __m128i& k) {
    const __m128i truncated = _mm_cvttps_epi32(c);
    const __m128 tf = _mm_cvtepi32_ps(truncated);
    const __m128 below = _mm_cmplt_ps(c, tf);
    k = _mm_add_epi32(truncated, _mm_castps_si128(below));
    return _mm_sub_ps(tf, _mm_and_ps(below, _mm_set1_ps(1.0f)));
}

// Every step for a group with entries a and b (as read for its samples s): the blend in double precision
// from the nearer entry x and the farther y, the entries that are not finite, the lanes on an entry.
__attribute__((noinline)) __m128 blendInFull(__m128 s, __m128 a, __m128 b) {
    const __m128 c = clamped(_mm_mul_ps(s, _mm_set1_ps(512.0f)));
    __m128i k;
    const __m128 kf = floorOf(c, k);
    const __m128 f = _mm_sub_ps(c, kf);
    const __m128 onEntry = _mm_cmpeq_ps(f, _mm_setzero_ps());
    const __m128 q = _mm_sub_ps(_mm_add_ps(kf, _mm_set1_ps(1.0f)), c);
    const __m128 w = _mm_min_ps(f, q);
    const __m128 swap = _mm_and_ps(_mm_xor_ps(a, b), _mm_cmplt_ps(q, f));
    const __m128 x = _mm_xor_ps(a, swap);
    const __m128 y = _mm_xor_ps(b, swap);
    const auto blend = [](__m128 x2, __m128 y2, __m128 w2) {
        const __m128d xd = _mm_cvtps_pd(x2), yd = _mm_cvtps_pd(y2), wd = _mm_cvtps_pd(w2);
        return _mm_cvtpd_ps(_mm_sub_pd(_mm_add_pd(xd, _mm_mul_pd(wd, yd)), _mm_mul_pd(wd, xd)));
    };
    const __m128 lower = blend(x, y, w);
    const __m128 upper = blend(_mm_movehl_ps(x, x), _mm_movehl_ps(y, y), _mm_movehl_ps(w, w));
    __m128 blended = _mm_movelh_ps(lower, upper);
    // Step 5 where an entry is not finite: the exponent of the blend all ones.
    const __m128i exponent = _mm_set1_epi32(std::int32_t(exponentBits));
    const __m128 notFinite =
        _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(blended), exponent), exponent));
    if (_mm_movemask_ps(_mm_andnot_ps(onEntry, notFinite))) {
        float as[4], bs[4], blends[4];
        _mm_storeu_ps(as, a);
        _mm_storeu_ps(bs, b);
        _mm_storeu_ps(blends, blended);
        for (int lane = 0; lane < 4; ++lane)
            if ((bitsOf(blends[lane]) & exponentBits) == exponentBits)
                blends[lane] = nonFiniteBlend(as[lane], bs[lane]);
        blended = _mm_loadu_ps(blends);
    }
    return select(onEntry, a, blended);
}

// The first pass over a block of length samples (a multiple of 4): groups all beyond a clamp written out as
// entry 0 or entry 512, the others' positions kept. Answers the end of the groups kept.
__attribute__((always_inline)) inline std::int32_t*
findPositions(const float* in, float* out, std::int32_t length, const float* entries, Positions& p) {
    std::int32_t* kept = p.groups;
    // Read once: the compiler cannot know that the writes to out leave the table alone.
    const __m128 first = _mm_set1_ps(entries[0]), last = _mm_set1_ps(entries[512]);
    const __m128 high = _mm_set1_ps(256.0f);
    for (std::int32_t j = 0; j < length; j += 4) {
        const __m128 t = _mm_mul_ps(_mm_loadu_ps(in + j), _mm_set1_ps(512.0f));
        // |t| < 256, never so for a NaN.
        if (!_mm_movemask_ps(_mm_cmplt_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), t), high))) {
            const __m128 above = _mm_cmpge_ps(t, high);
            _mm_storeu_ps(out + j, select(above, last, first));
            continue;
        }
        *kept++ = j;
        const __m128 c = clamped(t);
        __m128i k;
        const __m128 kf = floorOf(c, k);
        _mm_store_si128(reinterpret_cast<__m128i*>(p.whole + j), k);
        const __m128 f = _mm_sub_ps(c, kf);
        _mm_store_ps(p.fraction + j, f);
        // Where t >= 2^-4 or t <= -1/2, f = t - k is exact and a multiple of 2^-27 (the unit of the last
        // place of t is); nearer 0 it may be neither. On an entry, f = 0 is exact too.
        const __m128 coarse =
            _mm_or_ps(_mm_cmpge_ps(c, _mm_set1_ps(0x1p-4f)), _mm_cmple_ps(c, _mm_set1_ps(-0.5f)));
        const __m128 onEntry = _mm_cmpeq_ps(f, _mm_setzero_ps());
        _mm_store_ps(p.bound + j, _mm_and_ps(_mm_or_ps(coarse, onEntry), _mm_set1_ps(__builtin_inff())));
    }
    return kept;
}

// The second pass: each group kept, from its pairs of entries. The short blend a + f (b - a), the product
// and the sum in double precision, gives the bits of the full blend (steps 3 and 4) on each lane where
// |b - a| < min(|a|, |b|) as computed in 32 bits and f is exact and a multiple of 2^-27 (the bound is +inf):
// - b - a rounds up to at least min(|a|, |b|) wherever the exact difference reaches it, so the test passing
//   means that a and b are finite, share their sign and lie within a factor of two: b - a is then exact
//   (and the exponents of a and b at most one apart); a NaN or an infinity fails every comparison.
// - f (24 bits) times b - a (24 bits) is exact in double precision. a and b are multiples of u, the unit
//   of the last place of the smaller, so the exact value is a multiple of 2^-27 u; it lies between a and b,
//   below 2^52 such units (u is at least 2^-24 of the larger), so that the sum is exact too, and the one
//   rounding to 32 bits is that of the exact value. The full blend is exact there as well (its weight, the
//   smaller of f and 1 - f, being a multiple of 2^-27 too) and so rounds the same value once.
// On an entry (f = 0) the short blend is a itself where the test passes (a is then neither 0 nor a NaN, so
// that a + 0 is a); lanes on an entry that fail it take a by a select, as in the full blend. Any other lane
// sends the group the full way.
// Written only after the group's input is read, so that the output may be the input itself.
__attribute__((always_inline)) inline void blendGroups(const float* in, float* out, const float* entries,
                                                       const Positions& p, const std::int32_t* kept) {
    const float* middle = entries + 256;
    for (const std::int32_t* group = p.groups; group != kept; ++group) {
        const std::int32_t j = *group;
        const std::int32_t* k = p.whole + j;
        const float* f = p.fraction + j;
        // Each pair read as one 64-bit word, two to a register; at 512 the pair takes entry 513 too, which
        // no output depends on.
        const __m128 pairs01 =
            _mm_loadh_pi(lowPair(middle + k[0]), reinterpret_cast<const __m64*>(middle + k[1]));
        const __m128 pairs23 =
            _mm_loadh_pi(lowPair(middle + k[2]), reinterpret_cast<const __m64*>(middle + k[3]));
        const __m128 a = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 b = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 d = _mm_sub_ps(b, a);
        const __m128d lower =
            _mm_add_pd(_mm_cvtps_pd(a), _mm_mul_pd(_mm_cvtps_pd(lowPair(f)), _mm_cvtps_pd(d)));
        const __m128d upper =
            _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(a, a)),
                       _mm_mul_pd(_mm_cvtps_pd(lowPair(f + 2)), _mm_cvtps_pd(_mm_movehl_ps(d, d))));
        const __m128 blended = _mm_movelh_ps(_mm_cvtpd_ps(lower), _mm_cvtpd_ps(upper));
        const __m128 magnitude = _mm_set1_ps(-0.0f);
        const __m128 nearest = _mm_min_ps(
            _mm_min_ps(_mm_andnot_ps(magnitude, a), _mm_andnot_ps(magnitude, b)), _mm_load_ps(p.bound + j));
        const __m128 near = _mm_cmplt_ps(_mm_andnot_ps(magnitude, d), nearest);
        __m128 result = blended;
        if (__builtin_expect(_mm_movemask_ps(near) != 0xf, 0)) {
            const __m128 onEntry = _mm_cmpeq_ps(_mm_load_ps(f), _mm_setzero_ps());
            result = _mm_movemask_ps(_mm_or_ps(near, onEntry)) != 0xf
                         ? blendInFull(_mm_loadu_ps(in + j), a, b)
                         : select(onEntry, a, blended);
        }
        _mm_storeu_ps(out + j, result);
    }
}

// Whether every lane of s is a zero, +0 or -0, which lies on entry 256 (f = 0): by its bits alone, which no
// control setting of the caller touches.
__attribute__((always_inline)) inline bool silent(__m128 s) {
    const __m128i doubled = _mm_slli_epi32(_mm_castps_si128(s), 1); // the sign shifted out
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(doubled, _mm_setzero_si128()))) == 0xf;
}

// Four samples or more. Leading groups of silence, which hosts feed between notes, take entry 256 before
// the control register is read (which costs about as much as a group); the rest go in blocks by the two
// passes. (Leading groups beyond a clamp taken by their bits as well measured slower than the first pass,
// which writes them out in fewer steps: clipping at 64 samples 0.67 -> 0.77 ns per sample.)
__attribute__((noinline)) void mapGroups(const float* in, float* out, std::int32_t count,
                                         const float* entries) {
    const std::int32_t grouped = count & ~3;
    std::int32_t start = 0;
    if (silent(_mm_loadu_ps(in))) {
        const __m128 middle = _mm_set1_ps(entries[256]);
        do {
            _mm_storeu_ps(out + start, middle);
            start += 4;
        } while (start < grouped && silent(_mm_loadu_ps(in + start)));
        if (start == grouped) {
            mapShortStretch(in + grouped, out + grouped, count - grouped, entries);
            return;
        }
    }
    const DefaultControl control;
    prefetchTable(entries, count - start);
    Positions positions;
    for (; start < grouped; start += blockLength) {
        const std::int32_t length = grouped - start < blockLength ? grouped - start : blockLength;
        const std::int32_t* kept = findPositions(in + start, out + start, length, entries, positions);
        blendGroups(in + start, out + start, entries, positions, kept);
    }
    // The last one to three samples one by one: a vector put together from them and taken apart again
    // would cost a short stretch more than the samples themselves.
    for (std::int32_t j = grouped; j < count; ++j)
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
