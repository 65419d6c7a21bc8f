// Text as a quoted literal of Turtle or C++, both of which take the same escapes for what a module's names,
// descriptions and shape texts can hold.
#pragma once

#include <string>

namespace vl::lv2 {

// text between double quotes, with '\', '"' and the control characters escaped.
std::string quoted(const std::string& text);

} // namespace vl::lv2
