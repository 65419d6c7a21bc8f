// Values and texts in failure reasons, written the same way on every build and in every locale.
#pragma once

#include <cstdint>
#include <string>

namespace vl::host::validate {

std::string number(float value);  // shortest form that reads back, e.g. "0.25", "-inf", "nan(0x7fc00000)"
std::string number(double value); // the same for doubles
// The text in double quotes, control bytes escaped, cut after limit characters with its length named.
std::string quoted(const std::string& text, std::size_t limit = 60);

} // namespace vl::host::validate
