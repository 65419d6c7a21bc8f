/*
 * Maps samples by linear interpolation in double precision, with inputs from -0.5 to 0.5 spread
 * over positions 0 to 512.
 */
#include "bench/FloorPeer.h"

#include <cmath>

namespace vl::host {

void floorPeer(const float* table, const float* input, float* output, std::int32_t count) {
    for (std::int32_t j = 0; j < count; ++j) {
        const double position = (double(input[j]) + 0.5) * 512.0;
        // Negated so that NaN, which fails the comparison, takes entry 0 instead of reaching the
        // integer conversion.
        if (!(position >= 0.0)) {
            output[j] = table[0];
        } else if (position >= 512.0) {
            output[j] = table[512];
        } else {
            const double whole = std::floor(position);
            const auto n = std::int32_t(whole);
            const double f = position - whole;
            output[j] = float(double(table[n]) + f * (double(table[n + 1]) - double(table[n])));
        }
    }
}

} // namespace vl::host
