/*
 * Calls through the record's entries and keeps the host's side in step: closing also makes the
 * driver forget the record, and plug reports go through the core's Processor. Pin pointers are
 * written into variables whose addresses the module supplies.
 */
#include "driver/ProcessorDriver.h"

#include "driver/ModuleDriver.h"

namespace vl::host {

SignedWord ProcessorDriver::dispatch(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr,
                                     float opt) const {
    if (!rec->dispatchEntry) return 0; // a record without its entry: nothing to call
    const SignedWord result = rec->dispatchEntry(rec, opcode, index, value, ptr, opt);
    // The record may no longer be read here; closed needs only its address.
    if (opcode == VL_PROCESSOR_OP_CLOSE) host->closed(rec);
    return result;
}

void* ProcessorDriver::pinVariable(std::int32_t pin) const {
    PinProperties properties{};
    if (dispatch(VL_PROCESSOR_OP_GET_PIN_PROPERTIES, pin, 0, &properties) != 1) return nullptr;
    return properties.variable;
}

// A pin without a variable is passed over silently.
void ProcessorDriver::pointPin(std::int32_t pin, const void* value) const {
    if (void* variable = pinVariable(pin)) *static_cast<const void**>(variable) = value;
}

void ProcessorDriver::report(std::int32_t plug, PlugState state) const {
    host->processorFor(rec).setPlugState(plug, state);
}

void ProcessorDriver::deliver(const HostEvent* event) const {
    rec->eventEntry(rec->object, const_cast<HostEvent*>(event));
}

} // namespace vl::host
