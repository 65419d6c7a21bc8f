// Panel sizes and drag paths as the command line writes them: "WxH" and "X,Y:X,Y[:X,Y...]".
#pragma once

#include "core/PanelSize.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vl::host {

struct PixelPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const PixelPoint& other) const { return x == other.x && y == other.y; }
};

// Both sides from 1 to maxPanelSide; nothing else around them.
std::optional<PanelSize> parsePanelSize(const std::string& text);
// At least two points: the press, then the moves; the last one is also where the release happens.
std::optional<std::vector<PixelPoint>> parseDragPath(const std::string& text);

} // namespace vl::host
