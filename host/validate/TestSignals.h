// Input samples for the processor: the hostile ones (silence, DC, full scale, +-10, denormals, NaN,
// infinities, the edges of the curve's range, every exact table position) and random mixtures of them with
// noise and arbitrary bit patterns.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace vl::host::validate {

std::vector<float> hostileSamples();

// Each sample noise in -0.75..0.75, a hostile sample, an exact table position or any 32-bit pattern.
void fillMixed(float* samples, std::int32_t count, std::mt19937& random);

// A float from its bits.
float fromBits(std::uint32_t bits);

} // namespace vl::host::validate
