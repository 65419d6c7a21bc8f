/*
 * Collects the text pins first, because their count decides between bare text and named lines.
 */
#include "core/TextPinLines.h"

namespace vl::host {

std::string textPinLines(const std::vector<PinInfo>& pins, PinStore& store,
                         const std::set<std::int32_t>* only) {
    std::vector<const PinInfo*> textPins;
    for (const PinInfo& pin : pins)
        if (pin.isText()) textPins.push_back(&pin);
    // A lone text pin is returned without consulting only. With no text pins the result is empty.
    if (textPins.size() == 1) return store.text(textPins.front()->index);
    std::string lines;
    for (const PinInfo* pin : textPins) {
        if (only && !only->count(pin->index)) continue;
        lines += (lines.empty() ? "" : "\n") + pin->name + "=" + store.text(pin->index);
    }
    return lines;
}

} // namespace vl::host
