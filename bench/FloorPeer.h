// The plain way of mapping samples through a transfer table, for timing the module's routine against: the
// same positions, clamps and blends, with std::floor per sample and a branch for each clamp.
#pragma once

#include <cstdint>

namespace vl::host {

// [any thread] count samples of input through the 514-entry table into output.
void floorPeer(const float* table, const float* input, float* output, std::int32_t count);

} // namespace vl::host
