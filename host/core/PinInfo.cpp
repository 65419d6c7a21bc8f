/*
 * Walks a processor's pins through its dispatch entry and copies each answer into a PinInfo,
 * numbering plugs along the way.
 */
#include "core/PinInfo.h"

#include "core/ModuleText.h"

namespace vl::host {
namespace {

constexpr std::int32_t maxPins = 256;   // a pin walk stops here whatever the module answers
constexpr std::size_t maxPinName = 256; // longest pin name that we read

} // namespace

std::vector<PinInfo> readPins(ProcessorHostRecord& record) {
    std::vector<PinInfo> pins;
    std::int32_t plugs = 0;
    for (std::int32_t i = 0; i < maxPins; ++i) {
        // Cleared for each pin, so a field the module leaves alone reads as zero and not as the
        // previous pin's value.
        PinProperties properties = {};
        if (!record.dispatchEntry(&record, VL_PROCESSOR_OP_GET_PIN_PROPERTIES, i, 0, &properties, 0.0f))
            break;
        PinInfo pin;
        pin.index = i;
        pin.variable = Word(properties.variable);
        pin.direction = properties.direction;
        pin.datatype = properties.datatype;
        pin.name = textAt(Word(properties.name), maxPinName);
        pin.flags = properties.flags;
        // VL_PIN_KEEP_PLUG overrides VL_PIN_NO_PLUG. Pins that are plain, no-plug, then no-plug
        // with keep-plug get plugs 0, -1 and 1.
        const bool plugged = !(pin.flags & VL_PIN_NO_PLUG) || (pin.flags & VL_PIN_KEEP_PLUG);
        pin.plug = plugged ? plugs++ : -1;
        pins.push_back(pin);
    }
    return pins;
}

std::int32_t plugCountOf(const std::vector<PinInfo>& pins) {
    std::int32_t count = 0;
    for (const PinInfo& pin : pins)
        if (pin.plug >= 0) ++count;
    return count;
}

} // namespace vl::host
