// The host's record of the panel, passed with paint and the mouse calls. The editor reads only its
// first two words and hands the same pointer back in the capture requests; it never keeps it.
#pragma once

#include <cstdint>

namespace vl {

struct PanelInfo {
    std::int32_t width;  // panel width in pixels
    std::int32_t height; // panel height in pixels
    // further host-owned words follow; the editor does not look at them
};

static_assert(sizeof(PanelInfo) == 8, "the two 32-bit words the editor reads");

} // namespace vl
