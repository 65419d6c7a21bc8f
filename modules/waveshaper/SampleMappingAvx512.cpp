// The mapper for processors with AVX-512: sixteen samples at once, the pairs of entries read by two 64-bit
// gathers, the last samples of a stretch by the same steps under a lane mask. Sixteen samples all beyond a
// clamp take entry 0 or 512 straight away; when only a few lie within, those few go one by one.
//
// Every floating-point instruction here names its rounding (to nearest) or suppresses exceptions, so the
// mapper gives the same bits under any rounding mode and exception mask and leaves the status flags as it
// found them: it need not read the control register, a slow instruction on some processors. Only flushing of
// subnormals still applies, which a probe tells; a caller that flushes gets the default setting for the
// stretch, as the other mappers give every caller that needs it.
#include "waveshaper/SampleMappers.h"

#include "waveshaper/DefaultControl.h"
#include "waveshaper/WaveshaperProcessor.h"

#include <immintrin.h>

#include <cstring>

// GCC 12's AVX-512 intrinsics start many results from a deliberately undefined register, which its
// uninitialised-use analysis reports at every call once inlined here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

#define VL_AVX512 __attribute__((target("avx512f")))
// The steps of one group of lanes, written out where they are used: a call would cost a short stretch more
// than the steps themselves.
#define VL_AVX512_INLINE __attribute__((target("avx512f"), always_inline)) inline

namespace vl::mappers {
namespace {

constexpr int nearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
constexpr int quiet = _MM_FROUND_NO_EXC; // for instructions that do not round

// At most this many lanes within the clamps go one by one; more take the gathers.
constexpr int fewLanes = 4;

VL_AVX512 inline __m512d widened(__m256 v) {
    return _mm512_cvt_roundps_pd(v, quiet);
}

// In double precision, (x + w y) - w x, rounded once more to 32 bits.
VL_AVX512 inline __m256 blendEight(__m256 x, __m256 y, __m256 w) {
    const __m512d xd = widened(x), yd = widened(y), wd = widened(w);
    const __m512d sum = _mm512_add_round_pd(xd, _mm512_mul_round_pd(wd, yd, nearest), nearest);
    return _mm512_cvt_roundpd_ps(_mm512_sub_round_pd(sum, _mm512_mul_round_pd(wd, xd, nearest), nearest),
                                 nearest);
}

VL_AVX512 inline __m256 upperEight(__m512 v) {
    return _mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(v), 1));
}

// One sample strictly within the clamps (-256 < t < 256), t in the lowest lane of c, by the same steps there.
VL_AVX512_INLINE void mapWithin(__m128 c, float* out, const float* entries) {
    const __m128 kf = _mm_roundscale_round_ss(c, c, _MM_FROUND_TO_NEG_INF, quiet);
    const __m128 f = _mm_sub_round_ss(c, kf, nearest);
    const __m128 q = _mm_sub_round_ss(_mm_add_round_ss(kf, _mm_set_ss(1.0f), nearest), c, nearest);
    const std::int32_t n = _mm_cvtt_roundss_i32(kf, quiet) + 256;
    const float* pair = entries + n;
    if (_mm_cmp_round_ss_mask(f, _mm_setzero_ps(), _CMP_EQ_OQ, quiet)) {
        std::memcpy(out, pair, sizeof(float)); // entry n, bit for bit
        return;
    }
    const bool fromB = _mm_cmp_round_ss_mask(q, f, _CMP_LT_OQ, quiet);
    const __m128 w = _mm_min_round_ss(f, q, quiet);
    const __m128 x = _mm_load_ss(pair + (fromB ? 1 : 0));
    const __m128 y = _mm_load_ss(pair + (fromB ? 0 : 1));
    const __m128d xd = _mm_cvt_roundss_sd(_mm_setzero_pd(), x, quiet);
    const __m128d yd = _mm_cvt_roundss_sd(_mm_setzero_pd(), y, quiet);
    const __m128d wd = _mm_cvt_roundss_sd(_mm_setzero_pd(), w, quiet);
    const __m128d sum = _mm_add_round_sd(xd, _mm_mul_round_sd(wd, yd, nearest), nearest);
    const __m128d blended = _mm_sub_round_sd(sum, _mm_mul_round_sd(wd, xd, nearest), nearest);
    float result = _mm_cvtss_f32(_mm_cvt_roundsd_ss(_mm_setzero_ps(), blended, nearest));
    if (__builtin_expect((bitsOf(result) & exponentBits) == exponentBits, 0))
        result = nonFiniteBlend(pair[0], pair[1]); // an entry that is not finite
    std::memcpy(out, &result, sizeof(float));
}

// Step 5 for the lanes of notFinite, from the blend's x and y (y where the pair was turned round) in integer
// instructions, which raise nothing whatever their operands.
VL_AVX512_INLINE __m512 notFiniteBlends(__m512 blended, __m512 x, __m512 y, __mmask16 fromB,
                                        __mmask16 notFinite) {
    const __m512i a = _mm512_castps_si512(_mm512_mask_blend_ps(fromB, x, y));
    const __m512i b = _mm512_castps_si512(_mm512_mask_blend_ps(fromB, y, x));
    const __m512i magnitude = _mm512_set1_epi32(0x7fffffff),
                  infinite = _mm512_set1_epi32(std::int32_t(exponentBits));
    const __m512i quiet = _mm512_set1_epi32(std::int32_t(quietBit));
    const __mmask16 aNan = _mm512_cmpgt_epi32_mask(_mm512_and_si512(a, magnitude), infinite);
    const __mmask16 bNan = _mm512_cmpgt_epi32_mask(_mm512_and_si512(b, magnitude), infinite);
    const __mmask16 aInfinite = _mm512_cmpeq_epi32_mask(_mm512_and_si512(a, magnitude), infinite);
    __m512i fixed = b;
    fixed = _mm512_mask_mov_epi32(fixed, aInfinite, _mm512_set1_epi32(std::int32_t(defaultNan)));
    fixed = _mm512_mask_mov_epi32(fixed, bNan, _mm512_or_si512(b, quiet));
    fixed = _mm512_mask_mov_epi32(fixed, aNan, _mm512_or_si512(a, quiet));
    return _mm512_mask_mov_ps(blended, notFinite, _mm512_castsi512_ps(fixed));
}

VL_AVX512_INLINE void mapSixteen(const float* in, float* out, const float* entries, __mmask16 lanes) {
    const __m512 one = _mm512_set1_ps(1.0f);
    const __m512 low = _mm512_set1_ps(-256.0f), high = _mm512_set1_ps(256.0f);
    const __m512 t = _mm512_mul_round_ps(_mm512_maskz_loadu_ps(lanes, in), _mm512_set1_ps(512.0f), nearest);
    const __mmask16 within = _mm512_mask_cmp_round_ps_mask(lanes, t, low, _CMP_GT_OQ, quiet) &
                             _mm512_cmp_round_ps_mask(t, high, _CMP_LT_OQ, quiet);
    if (__builtin_popcount(within) <= fewLanes) {
        const __mmask16 above = _mm512_cmp_round_ps_mask(t, high, _CMP_GE_OQ, quiet);
        // The t of the lanes within, packed from the lowest lane up, held in a register: a vector stored and
        // read back lane by lane would cost a 16-sample stretch a stack frame of 64-byte alignment.
        __m128 packed = _mm512_castps512_ps128(_mm512_maskz_compress_ps(within, t));
        _mm512_mask_storeu_ps(
            out, lanes,
            _mm512_mask_blend_ps(above, _mm512_set1_ps(entries[0]), _mm512_set1_ps(entries[512])));
        for (unsigned rest = within; rest; rest &= rest - 1) {
            const int lane = __builtin_ctz(rest);
            mapWithin(packed, out + lane, entries);
            packed = _mm_castsi128_ps(_mm_srli_si128(_mm_castps_si128(packed), 4));
        }
        return;
    }
    // max takes its second operand where the first is not a number: NaN becomes -256, position 0.
    const __m512 c = _mm512_min_round_ps(_mm512_max_round_ps(t, low, quiet), high, quiet);
    const __m512 kf = _mm512_roundscale_round_ps(c, _MM_FROUND_TO_NEG_INF, quiet);
    const __m512 f = _mm512_sub_round_ps(c, kf, nearest);
    const __m512 q = _mm512_sub_round_ps(_mm512_add_round_ps(kf, one, nearest), c, nearest);
    const __mmask16 fromB = _mm512_cmp_round_ps_mask(q, f, _CMP_LT_OQ, quiet);
    const __mmask16 onEntry = _mm512_cmp_round_ps_mask(f, _mm512_setzero_ps(), _CMP_EQ_OQ, quiet);
    const __m512 w = _mm512_min_round_ps(f, q, quiet);
    const __m512i n = _mm512_add_epi32(_mm512_cvtt_roundps_epi32(kf, quiet), _mm512_set1_epi32(256));

    // Each pair a, b as one 64-bit element; where b is the nearer entry the pair turns round to b, a.
    __m512i pairs0 = _mm512_i32gather_epi64(_mm512_castsi512_si256(n), entries, 4);
    __m512i pairs1 = _mm512_i32gather_epi64(_mm512_extracti64x4_epi64(n, 1), entries, 4);
    pairs0 = _mm512_mask_ror_epi64(pairs0, __mmask8(fromB), pairs0, 32);
    pairs1 = _mm512_mask_ror_epi64(pairs1, __mmask8(fromB >> 8), pairs1, 32);
    const __m512i evens = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i odds = _mm512_add_epi32(evens, _mm512_set1_epi32(1));
    const __m512 x = _mm512_permutex2var_ps(_mm512_castsi512_ps(pairs0), evens, _mm512_castsi512_ps(pairs1));
    const __m512 y = _mm512_permutex2var_ps(_mm512_castsi512_ps(pairs0), odds, _mm512_castsi512_ps(pairs1));

    const __m256 lower =
        blendEight(_mm512_castps512_ps256(x), _mm512_castps512_ps256(y), _mm512_castps512_ps256(w));
    const __m256 upper = blendEight(upperEight(x), upperEight(y), upperEight(w));
    __m512 blended = _mm512_castpd_ps(
        _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(lower)), _mm256_castps_pd(upper), 1));
    const __m512i exponent = _mm512_set1_epi32(std::int32_t(exponentBits));
    const __mmask16 notFinite = _mm512_mask_cmpeq_epi32_mask(
        lanes & ~onEntry, _mm512_and_si512(_mm512_castps_si512(blended), exponent), exponent);
    if (__builtin_expect(notFinite != 0, 0)) blended = notFiniteBlends(blended, x, y, fromB, notFinite);
    // Where f is 0 the pair was not turned round: x is entry n.
    _mm512_mask_storeu_ps(out, lanes, _mm512_mask_mov_ps(blended, onEntry, x));
}

// The lowest n lanes, for n of 0 to 16: one load instead of a shift by a variable.
constexpr __mmask16 lanesBelow[17] = {0x0000, 0x0001, 0x0003, 0x0007, 0x000F, 0x001F, 0x003F, 0x007F, 0x00FF,
                                      0x01FF, 0x03FF, 0x07FF, 0x0FFF, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF};

VL_AVX512_INLINE void mapAll(const float* in, float* out, std::int32_t count, const float* entries) {
    // A stretch of one group on its own: no loop to set up, which a 16-sample stretch would feel. A whole
    // group is read and written without a lane mask: a masked load and store cost a 16-sample stretch about
    // a tenth of its time on a processor that splits 512-bit work in two.
    if (__builtin_expect(count <= 16, 1)) {
        if (__builtin_expect(count == 16, 1)) // the usual short stretch: a whole group
            mapSixteen(in, out, entries, 0xFFFF);
        else
            mapSixteen(in, out, entries, lanesBelow[count]);
        return;
    }
    std::int32_t j = 0;
    for (; j + 16 <= count; j += 16)
        mapSixteen(in + j, out + j, entries, 0xFFFF);
    if (j < count) mapSixteen(in + j, out + j, entries, lanesBelow[count - j]);
}

// The steps for a caller that needs the default setting, out of line: no step of theirs can be moved across
// the writes of the control register around the call.
__attribute__((noinline)) VL_AVX512 void mapAllApart(const float* in, float* out, std::int32_t count,
                                                     const float* entries) {
    mapAll(in, out, count, entries);
}

// True unless the control setting flushes subnormal inputs or results to zero; raises nothing whatever the
// setting. The smallest subnormal plus 0: zeroing of subnormal inputs turns it to 0, and so does flushing of
// results, which takes every tiny result, exact or not.
VL_AVX512_INLINE bool keepsSubnormals() {
    __m128 smallest = _mm_set_ss(0x1p-149f);
    __asm__("" : "+v"(smallest)); // worked out here and now, under the caller's setting
    const __m128 sum = _mm_add_round_ss(smallest, _mm_setzero_ps(), nearest);
    return _mm_cvtsi128_si32(_mm_castps_si128(sum)) == 1;
}

} // namespace

// Clang (up to 14 at least) drops the suppression of exceptions from compares and from instructions whose
// operand it folds into a broadcast, so its code may raise an unmasked exception: there every caller gets the
// default setting, as from the other mappers. GCC keeps every suppression.
#if defined(__clang__)
constexpr bool suppressesExceptions = false;
#else
constexpr bool suppressesExceptions = true;
#endif

// The usual caller keeps subnormals: then the steps are written out here, with no further call, which a
// 16-sample stretch would feel (about 2 ns of 6 in a 32-bit build).
VL_AVX512_INLINE void mapStretch(const float* in, float* out, std::int32_t count, const float* entries) {
    if (__builtin_expect(suppressesExceptions && keepsSubnormals(), 1)) {
        mapAll(in, out, count, entries);
        return;
    }
    const DefaultControl control; // for a caller that flushes subnormals
    mapAllApart(in, out, count, entries);
}

VL_AVX512 void mapAvx512(const float* in, float* out, std::int32_t count, const float* entries) {
    mapStretch(in, out, count, entries);
}

VL_AVX512 void VL_CDECL processAvx512(void* object, std::int32_t offset, std::int32_t count) {
    const StretchBuffers& buffers = WaveshaperProcessor::buffersOf(object);
    if (readyToMap(buffers, offset, count))
        mapStretch(buffers.input + offset, buffers.output + offset, count, buffers.table);
}

} // namespace vl::mappers
