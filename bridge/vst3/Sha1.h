// SHA-1 (FIPS 180-4) of a byte string, for name-based UUIDs; not for anything that needs a secure hash.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vl::vst3 {

std::array<std::uint8_t, 20> sha1(const std::string& bytes);

} // namespace vl::vst3
