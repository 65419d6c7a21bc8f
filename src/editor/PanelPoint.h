// A pixel position on the panel, from its top-left corner: x to the right, y downwards.
#pragma once

#include <cstdint>

namespace vl {

struct PanelPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

} // namespace vl
