/*
 * Counts audio pins by direction and skips the others; an empty pin list leaves both counts at
 * zero.
 */
#include "bridgecore/ChannelLayout.h"

namespace vl::bridge {

ChannelLayout ChannelLayout::of(const std::vector<host::PinInfo>& pins) {
    ChannelLayout layout;
    for (const host::PinInfo& pin : pins) {
        if (!pin.isAudio()) continue;
        ++(pin.direction == VL_PIN_IN ? layout.inputPins : layout.outputPins);
    }
    return layout;
}

} // namespace vl::bridge
