// The scalar plain loop once more, in a file of its own that is compiled with -O3 -mavx2 -mfma: what the
// compiler makes of it for AVX2 on its own (GCC 12 does not vectorize it).
#include "bench/PlainLoopsAvx2.h"

namespace vl::host {

void plainScalarAvx2(const float* table, const float* input, float* output, std::int32_t count) {
    for (std::int32_t j = 0; j < count; ++j) {
        float position = input[j] * 512.0f + 256.0f;
        position = position > 0.0f ? position : 0.0f;
        position = position < 512.0f ? position : 512.0f;
        std::int32_t n = std::int32_t(position);
        n = n < 511 ? n : 511;
        const float f = position - float(n);
        const float a = table[n], b = table[n + 1];
        output[j] = a + f * (b - a);
    }
}

} // namespace vl::host
