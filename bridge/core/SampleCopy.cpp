/*
 * Copies longer sample blocks; from and to must not overlap.
 */
#include "bridgecore/SampleCopy.h"

namespace vl::bridge {

void copyLongSamples(const float* from, float* to, std::uint32_t count) noexcept {
    std::memcpy(to, from, count * sizeof(float));
}

} // namespace vl::bridge
