// The mappers of SampleMapping.h, one per instruction set, each in a file of its own. All follow the same
// steps, so that they agree to the bit:
// 1. t = 512 s, clamped to -256 .. 256 (a NaN to -256); k = the largest integer not above it, n = k + 256.
//    f = t - k and its complement q = k + 1 - t are formed in 32 bits: the smaller of the two, w <= 1/2,
//    is exact (f is rounded only for t just below 0, where it lies near 1).
// 2. Entries a = entry n and b = entry n+1 are read as one 64-bit pair. The blend is taken from the nearer
//    entry x with the farther one y: x = a, w = f where f <= q, else x = b, w = q.
// 3. In double precision, (x + w y) - w x: both products are exact (24 by 24 bits), so the value is rounded
//    twice in double and once to 32 bits; taking the nearer entry keeps the first sum from losing more than
//    the 32 bits need however far apart the entries are.
// 4. Where f is 0 the output is a itself.
// A group of lanes that all lie at or beyond a clamp (t <= -256, t >= 256, NaN) needs none of this: each
// output is entry 0 or entry 512, the very bits the steps give there.
#pragma once

#include "waveshaper/SampleMapping.h"

namespace vl::mappers {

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
