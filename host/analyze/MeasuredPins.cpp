/*
 * Walks a module's pin table once, noting the pins an analysis needs and counting the audio pins,
 * and refuses the module unless both counts are one. The overload for a library makes a temporary
 * processor just to obtain that table, then hands it to the first.
 */
#include "analyze/MeasuredPins.h"

#include "core/Host.h"

#include <stdexcept>

namespace vl::host::analyze {
namespace {

std::string count(int n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

} // namespace

MeasuredPins findMeasuredPins(const std::vector<PinInfo>& pins, const std::string& moduleName) {
    MeasuredPins found;
    int inputs = 0, outputs = 0;
    for (const PinInfo& pin : pins) {
        // The count rises with each audio input, but only the first index is kept; the totals are
        // judged after the loop.
        if (pin.isAudio() && pin.direction == VL_PIN_IN && inputs++ == 0) found.input = pin.index;
        if (pin.isAudio() && pin.direction == VL_PIN_OUT && outputs++ == 0) found.output = pin.index;
        if (pin.isText() && pin.direction == VL_PIN_IN && pin.name == curvePinName && found.curve < 0)
            found.curve = pin.index;
    }
    if (inputs != 1 || outputs != 1)
        throw std::runtime_error("'" + moduleName + "' has " + count(inputs, "audio input") + " and " +
                                 count(outputs, "audio output") +
                                 ": only a module with one audio input and one audio output can be measured");
    return found;
}

MeasuredPins findMeasuredPins(const ModuleLibrary& library) {
    Host host(library);
    // Declared after host, so it is destroyed before host, on a throw as well.
    std::unique_ptr<Instance> instance = host.newInstance();
    const std::vector<PinInfo> pins = instance->createProcessor(1).pins();
    return findMeasuredPins(pins, library.description().name);
}

} // namespace vl::host::analyze
