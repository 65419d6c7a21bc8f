// The mappers of SampleMapping.h, one per instruction set, each in a file of its own. All follow the same
// steps, so that they agree to the bit:
// 1. t = 512 s, clamped to -256 .. 256 (a NaN to -256); k = the largest integer not above it, n = k + 256.
//    f = t - k and its complement q = k + 1 - t are formed in 32 bits: the smaller of the two, w <= 1/2,
//    is exact (f is rounded only for t just below 0, where it lies near 1).
// 2. Entries a = entry n and b = entry n+1 are read as one 64-bit pair. The blend is taken from the nearer
//    entry x with the farther one y: x = a, w = f where f <= q, else x = b, w = q.
// 3. In double precision, (x + w y) - w x: both products are exact (24 by 24 bits), so the value is rounded
//    twice in double and once to 32 bits; taking the nearer entry keeps the first sum from losing more than
//    the 32 bits need however far apart the entries are. Where a and b share sign and exponent and w is a
//    multiple of 2^-28 (|t| >= 2^-5), both sums are exact and the output is x + w (y - x) rounded once. So
//    they are where a and b share their sign and lie within a factor of two of each other (exponents at most
//    one apart) and w is a multiple of 2^-27 (|t| >= 2^-4). Where moreover b - a and f are exact in 32 bits
//    (the first by the factor of two, the second for t >= 0 or t <= -1/2), a mapper with FMA may compute
//    a + f (b - a) so, in 32 bits, for the same bits; a mapper without FMA may compute it with the product
//    and the sum in double precision, both exact there. Both tell such a pair by |b - a| <= min(|a|, |b|)
//    (SSE2: <) computed in 32 bits, each mapper's own reasoning beside its test.
// 4. Where f is 0 the output is a itself.
// 5. Where the blend of step 3 is not finite, a or b is not (finite entries never give it), and the output is
//    what the formula a + f (b - a) gives, computed in that order by the processor's own instructions:
//    a NaN a made quiet; else a NaN b made quiet; else, a being infinite, the default NaN (0xffc00000, as
//    inf - inf and inf + NaN make it); else b, the infinite one. So (+inf, 1) gives NaN for every f > 0.
// A group of lanes that all lie at or beyond a clamp (t <= -256, t >= 256, NaN) needs none of this: each
// output is entry 0 or entry 512, the very bits the steps give there.
#pragma once

#include "waveshaper/DefaultControl.h"
#include "waveshaper/SampleMapping.h"

#include <cstdint>
#include <cstring>

#include <xmmintrin.h>

namespace vl::mappers {

// The bits of a float as a 32-bit word and back.
__attribute__((always_inline)) inline std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
__attribute__((always_inline)) inline float fromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

constexpr std::uint32_t quietBit = 0x00400000u, defaultNan = 0xffc00000u, exponentBits = 0x7f800000u;

// Step 5 for one lane whose blend of a and b is not finite. Written out where used (as are the two above):
// a float returned through the 32-bit x87 registers could lose a signalling NaN's bits.
__attribute__((always_inline)) inline float nonFiniteBlend(float a, float b) {
    const std::uint32_t ab = bitsOf(a), bb = bitsOf(b);
    const auto isNan = [](std::uint32_t v) { return (v & 0x7fffffffu) > exponentBits; };
    if (isNan(ab)) return fromBits(ab | quietBit);
    if (isNan(bb)) return fromBits(bb | quietBit);
    if ((ab & exponentBits) == exponentBits) return fromBits(defaultNan);
    return b;
}

// The table asked for from the memory ahead of a stretch long enough to feel it: a host that runs many
// processors, each with a table of its own, may have pushed this one's out of the nearer caches, and the
// gathers of a short stretch would then wait for one line after another. One request per 128 bytes (the
// processor fetches lines in pairs); about 1 ns where the table is near already.
__attribute__((always_inline)) inline void prefetchTable(const float* entries, std::int32_t count) {
    if (count < 32) return;
    for (int entry = 0; entry < 514; entry += 32)
        _mm_prefetch(reinterpret_cast<const char*>(entries + entry), _MM_HINT_T0);
}

// Every step for one sample, in scalar instructions: the last few samples of a stretch, which the vector
// steps would have to reach through masked or piecewise reads and writes. The caller has the default control
// setting in force.
__attribute__((always_inline)) inline float mapOne(float s, const float* entries) {
    const float t = s * 512.0f;
    if (!(t > -256.0f)) return entries[0]; // NaN too
    if (t >= 256.0f) return entries[512];
    // Truncation is the floor but for negative fractions, which go one down.
    std::int32_t k = std::int32_t(t);
    float kf = float(k);
    if (t < kf) --k, kf -= 1.0f;
    const float f = t - kf;
    const float* pair = entries + (k + 256);
    if (f == 0.0f) return pair[0];
    const float q = (kf + 1.0f) - t;
    const bool fromB = q < f;
    const double x = fromB ? pair[1] : pair[0], y = fromB ? pair[0] : pair[1], w = fromB ? q : f;
    const float blended = float((x + w * y) - w * x);
    if ((bitsOf(blended) & exponentBits) == exponentBits) return nonFiniteBlend(pair[0], pair[1]);
    return blended;
}

// Steps 1 to 4 for the sample at in, in integer instructions alone, which no control setting of the caller
// touches (nor do they raise an exception flag), writing out and answering true: for a sample at or beyond a
// clamp or not a number; on an entry (for |t| >= 2^-5, and 0); and where |t| >= 2^-5 between entries that
// are normal and share sign and exponent, where the double-precision blend of step 3 is exact and its one
// rounding to 32 bits that of the exact value a + f (b - a), which this computes. False, nothing written,
// for any other sample. Reads and writes bits, never a float value (see nonFiniteBlend).
__attribute__((always_inline)) inline bool mapOneByBits(const float* in, float* out, const float* entries) {
    std::uint32_t s;
    std::memcpy(&s, in, sizeof s);
    const std::uint32_t magnitude = s & 0x7fffffffu;
    std::uint32_t n = 256;      // for s = +0 or -0
    std::uint32_t fraction = 0; // in units of 2^-28
    if (magnitude >= 0x3f000000u) {
        // |s| >= 0.5, infinities and NaN: entry 512 for s >= 0.5, else entry 0.
        n = magnitude <= exponentBits && !(s >> 31) ? 512u : 0u;
    } else if (magnitude >= 0x38800000u) {
        // |s| >= 2^-14, |t| >= 2^-5: |t| in units of 2^-28 is the significand shifted left by the exponent
        // less 113 (0 to 12), exact; its whole part and fraction taken apart in 32 bits (which a 32-bit
        // target does in single instructions), the low 28 bits surviving the shift.
        const std::uint32_t significand = (magnitude & 0x7fffffu) | 0x800000u,
                            shift = (magnitude >> 23) - 113u;
        const std::uint32_t whole = significand >> (28u - shift);
        fraction = (significand << shift) & 0x0fffffffu;
        if (s >> 31) {
            n = 256u - whole - (fraction ? 1u : 0u);
            fraction = fraction ? 0x10000000u - fraction : 0u;
        } else {
            n = 256u + whole;
        }
    } else if (magnitude) {
        return false;
    }
    std::uint32_t a;
    std::memcpy(&a, entries + n, sizeof a);
    if (fraction) {
        std::uint32_t b;
        std::memcpy(&b, entries + n + 1, sizeof b);
        const std::uint32_t exponent = (a >> 23) & 0xffu;
        if (((a ^ b) >> 23) || exponent == 0u || exponent == 0xffu) return false;
        // The exact blend in units of 2^-28 of the entries' last place, in [2^51, 2^52), rounded to 24 bits,
        // to the nearest and ties to even; a carry into bit 24 moves the exponent up by itself.
        // One 32 by 32 bit product: f below 2^28, the step between significands below 2^23 either way.
        const std::int32_t ma = std::int32_t((a & 0x7fffffu) | 0x800000u);
        const std::int32_t step = std::int32_t((b & 0x7fffffu) | 0x800000u) - ma;
        const std::uint64_t r = (std::uint64_t(std::uint32_t(ma)) << 28) +
                                std::uint64_t(std::int64_t(std::int32_t(fraction)) * std::int64_t(step));
        const std::uint64_t q = (r + ((std::uint64_t(1) << 27) - 1u) + ((r >> 28) & 1u)) >> 28;
        a = (a & 0xff800000u) + std::uint32_t(q) - 0x800000u;
    }
    std::memcpy(out, &a, sizeof a);
    return true;
}

// A stretch shorter than one group of vectors: each sample by its bits where mapOneByBits serves it, so
// that the control register is neither read nor set (which costs about 5 ns, more than a sample), else by
// mapOne under the default control setting.
__attribute__((always_inline)) inline void mapShortStretch(const float* in, float* out, std::int32_t count,
                                                           const float* entries) {
    for (std::int32_t j = 0; j < count; ++j) {
        if (mapOneByBits(in + j, out + j, entries)) continue;
        const DefaultControl control;
        out[j] = mapOne(in[j], entries);
    }
}

void mapSse2(const float* in, float* out, std::int32_t count, const float* entries);
void mapAvx2(const float* in, float* out, std::int32_t count, const float* entries);
void mapAvx512(const float* in, float* out, std::int32_t count, const float* entries);

// The same steps as continuous process routines of a WaveshaperProcessor (see SampleMapperChoice).
void VL_CDECL processSse2(void* object, std::int32_t offset, std::int32_t count);
void VL_CDECL processAvx2(void* object, std::int32_t offset, std::int32_t count);
void VL_CDECL processAvx512(void* object, std::int32_t offset, std::int32_t count);

bool hasAvx2();
bool hasAvx512();

} // namespace vl::mappers
