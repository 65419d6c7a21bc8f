// Pixel positions come from float products truncated toward zero. A point loaded from text written
// by others may lie far outside the grid, even at infinity; such a position becomes INT32_MIN, the
// value the x86 truncating conversion gives, instead of an undefined conversion.
#pragma once

#include <cstdint>
#include <limits>

namespace vl {

inline std::int32_t truncateToPixel(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

} // namespace vl
