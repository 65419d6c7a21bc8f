// The mapper for processors with AVX2 and FMA: eight samples at once, the pairs of entries read as 64-bit
// words, blended by one FMA where that gives the bits of the double-precision blend and in double precision
// otherwise. A stretch that is not a whole number of groups ends in a group that overlaps the one before it
// (or in one sample alone); four to seven samples make one group of a masked load; one to three go one by
// one by their bits. Eight samples all beyond a clamp or silent take entry 0, 512 or 256 straight away.
#include "waveshaper/SampleMappers.h"

#include "waveshaper/DefaultControl.h"
#include "waveshaper/WaveshaperProcessor.h"

#include <immintrin.h>

#include <cstddef>

#define VL_AVX2 __attribute__((target("avx2,fma")))

namespace vl::mappers {
namespace {

// In double precision, (x + w y) - w x, rounded once more to 32 bits: both products are exact, so each
// fused step rounds as the separate product and sum of the other mappers do.
VL_AVX2 __attribute__((always_inline)) inline __m128 blendFour(__m128 x, __m128 y, __m128 w) {
    const __m256d xd = _mm256_cvtps_pd(x), yd = _mm256_cvtps_pd(y), wd = _mm256_cvtps_pd(w);
    return _mm256_cvtpd_ps(_mm256_fnmadd_pd(wd, xd, _mm256_fmadd_pd(wd, yd, xd)));
}

// One group of eight samples between its two halves: the entries read, the blend not yet made. Beyond holds
// the output where every lane lies at or beyond a clamp, and then nothing else counts.
struct Group {
    __m256 a, b;
    __m256 c, kf, f;  // the clamped position t, its floor and f = t - k
    __m256 magnitude; // |t|, NaN for a NaN sample
    bool beyond;
};

// Entries i and i + 1 of middle in the lower half, j and j + 1 in the upper.
VL_AVX2 __attribute__((always_inline)) inline __m128 twoPairs(const float* middle, std::ptrdiff_t i,
                                                              std::ptrdiff_t j) {
    return _mm_loadh_pi(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(middle + i))),
                        reinterpret_cast<const __m64*>(middle + j));
}

// The pairs of entries at middle + at[0..7], each a and b as one 64-bit element, read one by one: on some
// processors (AMD's Zen 3) faster than the gathers, whose results come late. Put in the order k0 k1 k4 k5 |
// k2 k3 k6 k7, the pairs come apart into a and b in order with one in-lane shuffle each.
template <typename Index>
VL_AVX2 __attribute__((always_inline)) inline void readPairs(const float* middle, const Index (&at)[8],
                                                             __m256& a, __m256& b) {
    const __m256 pairs0 = _mm256_set_m128(twoPairs(middle, at[4], at[5]), twoPairs(middle, at[0], at[1]));
    const __m256 pairs1 = _mm256_set_m128(twoPairs(middle, at[6], at[7]), twoPairs(middle, at[2], at[3]));
    a = _mm256_shuffle_ps(pairs0, pairs1, _MM_SHUFFLE(2, 0, 2, 0));
    b = _mm256_shuffle_ps(pairs0, pairs1, _MM_SHUFFLE(3, 1, 3, 1));
}

// The first half of the steps: positions and the pairs of entries.
VL_AVX2 __attribute__((always_inline)) inline Group lookUp(__m256 s, const float* entries) {
    const __m256 t = _mm256_mul_ps(s, _mm256_set1_ps(512.0f));
    const __m256 low = _mm256_set1_ps(-256.0f), high = _mm256_set1_ps(256.0f);
    Group g;
    g.magnitude = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), t);
    // |t| < 256, never so for a NaN.
    const __m256 within = _mm256_cmp_ps(g.magnitude, high, _CMP_LT_OQ);
    const int inside = _mm256_movemask_ps(within);
    if (!inside) {
        // All beyond a clamp: entry 0 or entry 512.
        g.a = _mm256_blendv_ps(_mm256_set1_ps(entries[0]), _mm256_set1_ps(entries[512]),
                               _mm256_cmp_ps(t, high, _CMP_GE_OQ));
        g.beyond = true;
        return g;
    }
    g.beyond = false;
    // max takes its second operand where the first is not a number: NaN becomes -256, position 0.
    // Where every lane has |t| < 256, max and min would give t itself, bit for bit (-0 too): the clamp only
    // for a group with some lane beyond it or not a number, which in-range signals seldom have (one
    // well-predicted branch instead of two vector steps: in range 0.683 -> 0.656 ns per sample at 1024).
    // The 32-bit build maps the groups of its loop by mapGroup, which has this branch too; here it clamps
    // every group, for the long way and the groups of four to seven samples alone.
#if defined(__x86_64__)
    g.c = t;
    if (inside != 0xff) g.c = _mm256_min_ps(_mm256_max_ps(t, low), high);
#else
    g.c = _mm256_min_ps(_mm256_max_ps(t, low), high);
#endif
    g.kf = _mm256_round_ps(g.c, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    g.f = _mm256_sub_ps(g.c, g.kf);
    // k itself, the pairs read from entry 256 on: an add fewer.
    const __m256i k = _mm256_cvttps_epi32(g.kf);
    const float* const middle = entries + 256;
    // The indices for readPairs.
#if defined(__x86_64__)
    // The indices taken out of the register two at a time: about 9 % faster here than a store of the
    // vector and eight loads from it, whose forwarding from the one wide store comes late.
    const __m128i lower = _mm256_castsi256_si128(k), upper = _mm256_extracti128_si256(k, 1);
    const long long k01 = _mm_cvtsi128_si64(lower), k23 = _mm_extract_epi64(lower, 1);
    const long long k45 = _mm_cvtsi128_si64(upper), k67 = _mm_extract_epi64(upper, 1);
    const long long at[8] = {std::int32_t(k01), k01 >> 32, std::int32_t(k23), k23 >> 32,
                             std::int32_t(k45), k45 >> 32, std::int32_t(k67), k67 >> 32};
#else
    // A 32-bit target has no 64-bit moves out of the register: the vector stored and the indices read back
    // from memory (left to itself the compiler takes each index out in two instructions).
    alignas(32) std::int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), k);
    __asm__("" : "+m"(at));
#endif
    readPairs(middle, at, g.a, g.b);
    return g;
}

// Every step for a group some lane of which the short way does not serve: the blend in double precision
// from the nearer entry x and the farther y, then the entries that are not finite.
VL_AVX2 __attribute__((always_inline)) inline __m256 blendInDouble(const Group& g, __m256 onEntry) {
    const __m256 q = _mm256_sub_ps(_mm256_add_ps(g.kf, _mm256_set1_ps(1.0f)), g.c);
    const __m256 fromB = _mm256_cmp_ps(q, g.f, _CMP_LT_OQ);
    const __m256 w = _mm256_min_ps(g.f, q);
    const __m256 x = _mm256_blendv_ps(g.a, g.b, fromB);
    const __m256 y = _mm256_blendv_ps(g.b, g.a, fromB);
    const __m128 lower =
        blendFour(_mm256_castps256_ps128(x), _mm256_castps256_ps128(y), _mm256_castps256_ps128(w));
    const __m128 upper =
        blendFour(_mm256_extractf128_ps(x, 1), _mm256_extractf128_ps(y, 1), _mm256_extractf128_ps(w, 1));
    __m256 blended = _mm256_set_m128(upper, lower);
    // Step 5 where the blend is not finite (finite entries never make it so).
    const __m256i exponent = _mm256_set1_epi32(std::int32_t(exponentBits));
    const __m256 notFinite = _mm256_castsi256_ps(
        _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_castps_si256(blended), exponent), exponent));
    if (_mm256_movemask_ps(_mm256_andnot_ps(onEntry, notFinite))) {
        float as[8], bs[8], blends[8];
        _mm256_storeu_ps(as, g.a);
        _mm256_storeu_ps(bs, g.b);
        _mm256_storeu_ps(blends, blended);
        for (int lane = 0; lane < 8; ++lane)
            if ((bitsOf(blends[lane]) & exponentBits) == exponentBits)
                blends[lane] = nonFiniteBlend(as[lane], bs[lane]);
        blended = _mm256_loadu_ps(blends);
    }
    return _mm256_blendv_ps(blended, g.a, onEntry);
}

// Whether the short way serves every lane of sent, the lanes off an entry that the test below sends the long
// way, because an entry of theirs is zero (a curve through the origin has one at 256, and samples near
// silence lie beside it) and the other finite. b - a is then exact (b or -a), and the double-precision
// blend is exact before its one rounding to 32 bits, as the FMA's a + f (b - a) is:
// - a = 0 with t >= 0 or |t| >= 1/2: f is exact (t itself for 0 <= t < 1/2), and so is 1 - f where b is
//   the nearer; the blend is f b either way (+0 for a zero b, whatever the zeros' signs, as from the FMA);
// - b = 0 with |t| >= 1/2: f and 1 - f are exact; the blend is (1 - f) a.
// Left the long way: a = 0 with -1/2 < t < 0 and b = 0 with |t| < 1/2, where the nearer entry is not the
// zero or f = t + 1 is rounded, and the blend's sums may round. c is the clamped position t, fine the lanes
// with |t| < 1/2. (Serving b = 0 with -1/2 < t < 0 too, by b + t (b - a), and pairs of zeros at any t
// measured slower: 0.80 -> 0.84 ns per sample at 64 samples of a random signal within the clamps, as slow as
// without this test.)
VL_AVX2 __attribute__((always_inline)) inline bool zeroEntriesServe(__m256 a, __m256 b, __m256 c, __m256 fine,
                                                                    __m256 sent) {
    const __m256 zero = _mm256_setzero_ps(), infinity = _mm256_set1_ps(__builtin_inff());
    const __m256 sign = _mm256_set1_ps(-0.0f);
    const __m256 finiteA = _mm256_cmp_ps(_mm256_andnot_ps(sign, a), infinity, _CMP_LT_OQ);
    const __m256 finiteB = _mm256_cmp_ps(_mm256_andnot_ps(sign, b), infinity, _CMP_LT_OQ);
    // -1/2 < t < 0; the lanes sent are off an entry, so that none of them is a NaN sample.
    const __m256 fineBelow = _mm256_andnot_ps(_mm256_cmp_ps(c, zero, _CMP_GE_OQ), fine);
    const __m256 byA =
        _mm256_andnot_ps(fineBelow, _mm256_and_ps(_mm256_cmp_ps(a, zero, _CMP_EQ_OQ), finiteB));
    const __m256 byB = _mm256_andnot_ps(fine, _mm256_and_ps(_mm256_cmp_ps(b, zero, _CMP_EQ_OQ), finiteA));
    return _mm256_testc_ps(_mm256_or_ps(byA, byB), sent);
}

// The second half. The short way, a + f (b - a) by one FMA, gives the very bits of the blend in double
// precision on the lanes where both of its sums are exact, so that its one rounding to 32 bits is that of
// the exact value, and where b - a and f are exact in 32 bits:
// - |b - a| <= min(|a|, |b|), as computed: a and b share their sign (or are zeros) and lie within a factor
//   of two of each other, so that b - a is exact and their exponents differ by one at most. The rounded
//   difference cannot pass for a pair further apart: of one sign with b > 2a > 0, b - a > b/2 > a, and b/2
//   is a float, so the rounded difference stays above a; of two signs, |a| + |b| rounds to no less than the
//   larger. A NaN a or b fails (the comparison is unordered), as does an infinity beside a finite entry or
//   beside itself (inf - inf is NaN). +inf beside -inf passes: there the FMA forms inf - inf, the default
//   NaN, which is the answer of the formula's own steps for that pair. Every other lane that passes has
//   finite a and b, and so a finite blend between them.
// - |t| >= 1/2 (a NaN sample too, which lies on entry 0): t >= 1/2 or t <= -1/2, where f is exact, and
//   both it and the weight of the nearer entry are multiples of 2^-24, which with exponents one apart keeps
//   either sum within 53 bits. (The steps allow t >= 2^-4 too; the one comparison costs less than the
//   lanes it leaves to the long way, which within |t| < 1/2 mostly blend across a sign anyway.)
// Lanes on an entry take a whatever the blend gives. Every other lane sends the group the long way.
VL_AVX2 __attribute__((always_inline)) inline __m256 blendGroup(const Group& g) {
    if (g.beyond) return g.a;
    const __m256 sign = _mm256_set1_ps(-0.0f);
    const __m256 onEntry = _mm256_cmp_ps(g.f, _mm256_setzero_ps(), _CMP_EQ_OQ);
    const __m256 step = _mm256_sub_ps(g.b, g.a);
    // On x86-64 the test before the FMA, whose product's operands swapped (the same single rounding) let it
    // overwrite the difference rather than a copy of f (in range at 4096: 0.676 -> 0.670 ns per sample); the
    // 32-bit build, which comes here for groups of four to seven samples alone, keeps the FMA first.
#if !defined(__x86_64__)
    const __m256 blended = _mm256_fmadd_ps(g.f, step, g.a);
#endif
    const __m256 smaller = _mm256_min_ps(_mm256_andnot_ps(sign, g.a), _mm256_andnot_ps(sign, g.b));
    const __m256 farApart = _mm256_cmp_ps(_mm256_andnot_ps(sign, step), smaller, _CMP_NLE_UQ);
#if defined(__x86_64__)
    const __m256 blended = _mm256_fmadd_ps(step, g.f, g.a);
#endif
    const __m256 fine = _mm256_cmp_ps(g.magnitude, _mm256_set1_ps(0.5f), _CMP_LT_OQ);
    // One test: no lane off an entry is far apart or fine; else, seldom, a second for zero entries.
    const __m256 unserved = _mm256_or_ps(farApart, fine);
    if (__builtin_expect(!_mm256_testc_ps(onEntry, unserved), 0) &&
        !zeroEntriesServe(g.a, g.b, g.c, fine, _mm256_andnot_ps(onEntry, unserved)))
        return blendInDouble(g, onEntry);
    // Where f is 0, entry n itself.
    return _mm256_blendv_ps(blended, g.a, onEntry);
}

#if !defined(__x86_64__)
// The 32-bit build's long way for one group, from its eight samples at source: the first half made again
// rather than its clamped position and floor kept in the eight vector registers across the short way, where
// they cost a spill per group.
VL_AVX2 __attribute__((noinline, cold)) void mapGroupInDouble(const float* source, float* destination,
                                                              const float* entries) {
    const Group g = lookUp(_mm256_loadu_ps(source), entries);
    _mm256_storeu_ps(destination, blendInDouble(g, _mm256_cmp_ps(g.f, _mm256_setzero_ps(), _CMP_EQ_OQ)));
}

// One group of eight samples from source to destination by the short way where it serves every lane: the
// steps of lookUp and blendGroup written out, so that no part of a Group lives in memory, and nothing the
// long way needs is kept. With eight vector registers this leaves the index store as the loop's one spill
// (under Wine in range 1.09 -> 0.93 / 1.00 -> 0.91 / 1.00 -> 0.93 ns per sample at 64 / 1024 / 4096;
// clipping, mixed and silence faster too). Taking the indices out by vmovd and vpextrd instead measured
// slower at 16 and 64 samples (in range 0.98 -> 1.01 at 64), two 64-bit gathers for the pairs slower
// throughout (in range 0.93 -> 1.07 at 64).
VL_AVX2 __attribute__((always_inline)) inline void mapGroup(const float* source, float* destination,
                                                            const float* entries) {
    const __m256 t = _mm256_mul_ps(_mm256_loadu_ps(source), _mm256_set1_ps(512.0f));
    const __m256 high = _mm256_set1_ps(256.0f);
    const __m256 sign = _mm256_set1_ps(-0.0f);
    const __m256 magnitude = _mm256_andnot_ps(sign, t);
    const int inside = _mm256_movemask_ps(_mm256_cmp_ps(magnitude, high, _CMP_LT_OQ));
    if (!inside) {
        _mm256_storeu_ps(destination,
                         _mm256_blendv_ps(_mm256_set1_ps(entries[0]), _mm256_set1_ps(entries[512]),
                                          _mm256_cmp_ps(t, high, _CMP_GE_OQ)));
        return;
    }
    // The clamp only for a group with some lane beyond it or not a number, as in lookUp.
    __m256 c = t;
    if (inside != 0xff) c = _mm256_min_ps(_mm256_max_ps(t, _mm256_set1_ps(-256.0f)), high);
    const __m256 kf = _mm256_round_ps(c, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    const __m256 f = _mm256_sub_ps(c, kf);
    const float* const middle = entries + 256;
    alignas(32) std::int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_cvttps_epi32(kf));
    __asm__("" : "+m"(at));
    __m256 a, b;
    readPairs(middle, at, a, b);
    const __m256 onEntry = _mm256_cmp_ps(f, _mm256_setzero_ps(), _CMP_EQ_OQ);
    const __m256 step = _mm256_sub_ps(b, a);
    const __m256 blended = _mm256_fmadd_ps(f, step, a);
    const __m256 smaller = _mm256_min_ps(_mm256_andnot_ps(sign, a), _mm256_andnot_ps(sign, b));
    const __m256 farApart = _mm256_cmp_ps(_mm256_andnot_ps(sign, step), smaller, _CMP_NLE_UQ);
    const __m256 fine = _mm256_cmp_ps(magnitude, _mm256_set1_ps(0.5f), _CMP_LT_OQ);
    // Without the second test for zero entries of blendGroup: with eight vector registers it cost the loop
    // more than it saved (under Wine in range 1.26 -> 1.07 ns per sample at 64 samples of a random signal,
    // but 1.54 -> 1.81 at 16 and 0.95 -> 0.98 at 1024).
    if (__builtin_expect(!_mm256_testc_ps(onEntry, _mm256_or_ps(farApart, fine)), 0)) {
        mapGroupInDouble(source, destination, entries);
        return;
    }
    _mm256_storeu_ps(destination, _mm256_blendv_ps(blended, a, onEntry));
}
#endif

// Whether some lane of s needs arithmetic: 0 < |s| < 1/2. Every other lane lies at or beyond a clamp
// (|s| >= 1/2, or not a number) or is a zero, and byBits gives the group's outputs. Integer instructions
// alone, which no control setting of the caller touches; one comparison, the magnitude less one with its
// sign bit flipped against the bits of 1/2 with theirs (a zero wraps round to the largest value).
VL_AVX2 __attribute__((always_inline)) inline bool needsArithmetic(__m256 s) {
    const __m256i magnitude = _mm256_and_si256(_mm256_castps_si256(s), _mm256_set1_epi32(0x7fffffff));
    const __m256i shifted = _mm256_add_epi32(magnitude, _mm256_set1_epi32(0x7fffffff));
    const __m256i within = _mm256_cmpgt_epi32(_mm256_set1_epi32(std::int32_t(0xbf000000u)), shifted);
    return _mm256_movemask_ps(_mm256_castsi256_ps(within));
}

// The outputs of a group that needs no arithmetic: entry 0 or entry 512, and entry 256 for +0 and -0, the
// very bits lookUp and blendGroup give it (a zero lies on entry 256, f = 0). Silence, which hosts feed
// between notes, and clipping thus cost neither float arithmetic nor the control register's read.
VL_AVX2 __attribute__((always_inline)) inline __m256 byBits(__m256 s, const float* entries) {
    const __m256i bits = _mm256_castps_si256(s);
    // 1/2 <= s <= +inf: as signed integers, above the bits of 1/2 less one and below those of +inf plus one.
    const __m256i high = _mm256_and_si256(_mm256_cmpgt_epi32(bits, _mm256_set1_epi32(0x3effffff)),
                                          _mm256_cmpgt_epi32(_mm256_set1_epi32(0x7f800001), bits));
    const __m256i zero = _mm256_cmpeq_epi32(_mm256_slli_epi32(bits, 1), _mm256_setzero_si256());
    const __m256 clamped =
        _mm256_blendv_ps(_mm256_set1_ps(entries[0]), _mm256_set1_ps(entries[512]), _mm256_castsi256_ps(high));
    return _mm256_blendv_ps(clamped, _mm256_set1_ps(entries[256]), _mm256_castsi256_ps(zero));
}

// Eight or more samples. A stretch whose length is not a multiple of eight ends in one more group that
// overlaps the one before it: its input read before any output is written (in and out may be one buffer),
// its output written last, the samples it shares with the group before given the same bits again. One group
// costs less than two samples one by one here, more than one: a single last sample goes alone. Leading groups
// all beyond a clamp or silent, as clipping and silence have them, need neither float arithmetic nor the
// control register, whose reading costs about as much as a group: it is read at the first group that needs
// it.
VL_AVX2 __attribute__((noinline)) void mapGroups(const float* in, float* out, std::int32_t count,
                                                 const float* entries) {
    const bool single = (count & 7) == 1;
    const std::int32_t last = count - (single ? 9 : 8);
    const __m256 lastInput = _mm256_loadu_ps(in + last);
    std::int32_t j = 0;
    for (; j < last && !needsArithmetic(_mm256_loadu_ps(in + j)); j += 8)
        _mm256_storeu_ps(out + j, byBits(_mm256_loadu_ps(in + j), entries));
    if (j >= last && !needsArithmetic(lastInput)) {
        _mm256_storeu_ps(out + last, byBits(lastInput, entries));
        if (single) mapShortStretch(in + count - 1, out + count - 1, 1, entries);
        return;
    }
    const DefaultControl control;
    // The table asked for ahead only for long stretches: at 64 samples its 17 requests cost more (0.91
    // against 0.88 ns per sample here) than they save, even for 256 processors each with a table of its own
    // (1.51 against 1.48).
    if (count - j >= 256) prefetchTable(entries, count - j);
#if defined(__x86_64__)
    for (; j < last; j += 8)
        _mm256_storeu_ps(out + j, blendGroup(lookUp(_mm256_loadu_ps(in + j), entries)));
    _mm256_storeu_ps(out + last, blendGroup(lookUp(lastInput, entries)));
#else
    for (; j < last; j += 8)
        mapGroup(in + j, out + j, entries);
    // The last group from a copy of its input, which the outputs before it may have overwritten.
    alignas(32) float lastSamples[8];
    _mm256_store_ps(lastSamples, lastInput);
    mapGroup(lastSamples, out + last, entries);
#endif
    if (single) out[count - 1] = mapOne(in[count - 1], entries);
}

// A whole number of groups, eight samples or more, the commonest stretch (a host's block): each group read as
// it comes, as in the loop above, with nothing held back for a last one (whose input, kept in a register
// across the loop, costs a spill and its reload per call). Not in the 32-bit build, where it made clipping
// at 16 samples slower under Wine (0.52 -> 0.87 ns per sample).
#if defined(__x86_64__)
VL_AVX2 __attribute__((noinline)) void mapWholeGroups(const float* in, float* out, std::int32_t count,
                                                      const float* entries) {
    std::int32_t j = 0;
    if (!needsArithmetic(_mm256_loadu_ps(in))) {
        // The leading groups' constants set up only here, where the first needs none of the arithmetic.
        do {
            _mm256_storeu_ps(out + j, byBits(_mm256_loadu_ps(in + j), entries));
            j += 8;
        } while (j < count && !needsArithmetic(_mm256_loadu_ps(in + j)));
        if (j == count) return;
    }
    const DefaultControl control;
    if (count - j >= 256) prefetchTable(entries, count - j);
    for (; j < count; j += 8)
        _mm256_storeu_ps(out + j, blendGroup(lookUp(_mm256_loadu_ps(in + j), entries)));
}
// A whole number of groups and one sample more (17 samples, a block split one sample on): the groups as
// above, the last sample on its own, by its bits where they serve it. It lies beyond every output of the
// groups, so in and out may be one buffer. (As one more group overlapping the one before, or after the
// groups' loop within one routine, it cost 17 samples 0.7 ns a call more.)
VL_AVX2 __attribute__((noinline)) void mapWholeGroupsAndOne(const float* in, float* out, std::int32_t count,
                                                            const float* entries) {
    mapWholeGroups(in, out, count - 1, entries);
    mapShortStretch(in + count - 1, out + count - 1, 1, entries);
}
#endif

// Four to seven samples as one group: the stretch read by a masked load, the lanes beyond it given its first
// sample, the group's outputs stored in a buffer and copied out as bits. From four samples on this costs
// less than the samples one by one by their bits (about 4 ns each here where they blend), control register
// and all.
VL_AVX2 __attribute__((noinline)) void mapPartialGroup(const float* in, float* out, std::int32_t count,
                                                       const float* entries) {
    alignas(32) static constexpr std::int32_t lanes[16] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                                           0,  0,  0,  0,  0,  0,  0,  0};
    const __m256i mask = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes + 8 - count));
    const __m256 s =
        _mm256_blendv_ps(_mm256_broadcast_ss(in), _mm256_maskload_ps(in, mask), _mm256_castsi256_ps(mask));
    __m256 mapped;
    if (needsArithmetic(s)) {
        const DefaultControl control;
        mapped = blendGroup(lookUp(s, entries));
    } else {
        mapped = byBits(s, entries);
    }
    alignas(32) std::uint32_t bits[8];
    _mm256_store_ps(reinterpret_cast<float*>(bits), mapped);
    for (std::int32_t j = 0; j < count; ++j)
        std::memcpy(out + j, bits + j, sizeof bits[j]);
}

// A stretch shorter than a group by its bits where that costs less, in a routine that saves no registers
// for the vectors.
VL_AVX2 __attribute__((always_inline)) inline void mapStretch(const float* in, float* out, std::int32_t count,
                                                              const float* entries) {
    // One sample, the commonest short stretch (a host's block split at every event), straight by its bits
    // where they serve it, before the loop and what it sets up.
    if (count == 1 && mapOneByBits(in, out, entries)) return;
    if (count < 4) {
        mapShortStretch(in, out, count, entries);
        return;
    }
    if (count < 8) {
        mapPartialGroup(in, out, count, entries);
        return;
    }
#if defined(__x86_64__)
    if (!(count & 7)) {
        mapWholeGroups(in, out, count, entries);
        return;
    }
    if ((count & 7) == 1) {
        mapWholeGroupsAndOne(in, out, count, entries);
        return;
    }
#endif
    mapGroups(in, out, count, entries);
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
