// The size of an editor's panel in pixels, and the largest side the host paints: a panel of 16384 x 16384
// already takes a gigabyte for its surface alone.
#pragma once

#include <cstdint>

namespace vl::host {

struct PanelSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

constexpr std::int32_t maxPanelSide = 16384;

} // namespace vl::host
