// The plain loops of PlainLoops.h, one function each; the AVX2 ones run only where plainLoop offers them.
#pragma once

#include <cstdint>

namespace vl::host {

void plainScalar(const float* table, const float* input, float* output, std::int32_t count);
// plainScalar's very steps, compiled with -O3 -mavx2 -mfma (PlainLoopAuto.cpp).
void plainScalarAvx2(const float* table, const float* input, float* output, std::int32_t count);
void plainGatherAvx2(const float* table, const float* input, float* output, std::int32_t count);
void plainGatherSafeAvx2(const float* table, const float* input, float* output, std::int32_t count);

} // namespace vl::host
