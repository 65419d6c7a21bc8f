/*
 * Folds a processor's pin table into three flags and a plug count; given only a library, it first
 * builds a short-lived host, instance and processor to read them from.
 */
#include "validate/ModuleLayout.h"

#include "core/Host.h"

namespace vl::host::validate {

ModuleLayout ModuleLayout::of(const Processor& processor) {
    ModuleLayout layout;
    for (const PinInfo& pin : processor.pins()) {
        layout.audioInput = layout.audioInput || (pin.isAudio() && pin.direction == VL_PIN_IN);
        // Any direction other than VL_PIN_IN counts as output here.
        layout.audioOutput = layout.audioOutput || (pin.isAudio() && pin.direction != VL_PIN_IN);
        layout.textPin = layout.textPin || pin.isText();
    }
    layout.plugs = processor.plugCount();
    return layout;
}

ModuleLayout ModuleLayout::of(const ModuleLibrary& library) {
    Host host(library);
    auto instance = host.newInstance();
    return of(instance->createProcessor(1)); // closed with the instance
}

} // namespace vl::host::validate
