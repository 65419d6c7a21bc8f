/*
 * Ties one pin's record to its owner and its value. Outgoing traffic passes through request(),
 * which adds the plug's index, goes by way of the owner's callHost and answers 0 while there is no
 * owner; reported states come in through setState.
 */
#include "processor/Plug.h"

#include "vl/vl_processor.h"

#include "processor/ProcessorModule.h"
#include <cstdint>

namespace vl {

namespace {
// Datatypes that keep their value inside the plug when the module names no variable.
bool hasInlineStorage(std::int32_t datatype) {
    switch (datatype) {
    case VL_PIN_VALUE_16:
    case VL_PIN_VALUE_8:
    case VL_PIN_AUDIO: // the buffer address the host answers to request 7
    case VL_PIN_VALUE_32:
    case VL_PIN_VALUE_32B: return true;
    default: return false;
    }
}
} // namespace

void Plug::init(ProcessorModule* newOwner, std::int32_t index, std::int32_t newDatatype, void* variable) {
    owner = newOwner;
    plugIndex = index;
    datatype = newDatatype;
    valuePtr = variable;
    state = VL_PLUG_STEADY;
    inlineValue = 0;
    if (variable) return;
    if (!hasInlineStorage(datatype)) return;
    // Needs owner and plugIndex set above. The slot then holds the buffer's address, so valuePtr
    // leads to it just as a module's own variable would.
    if (datatype == VL_PIN_AUDIO) inlineValue = Word(request(VL_PROCESSOR_REQ_PLUG_BUFFER, 0, nullptr));
    valuePtr = &inlineValue;
}

void Plug::setState(std::int32_t newState) {
    state = newState;
    if (owner) owner->onPlugStateChange(*this);
    // Reset only after the hook, which can thus still read the change through getState.
    if (newState == VL_PLUG_CHANGED) state = VL_PLUG_STEADY;
}

SignedWord Plug::sendState(SignedWord clock, std::int32_t newState) {
    return request(VL_PROCESSOR_REQ_PLUG_STATE, newState, reinterpret_cast<void*>(clock));
}

bool Plug::plugQuery1() {
    return request(VL_PROCESSOR_REQ_PLUG_QUERY_1, 0, nullptr) != 0;
}

SignedWord Plug::plugRequest4(void* p, std::int32_t v) {
    return request(VL_PROCESSOR_REQ_PLUG_REQUEST_4, v, p);
}

float Plug::currentSample() {
    SignedWord start = request(VL_PROCESSOR_REQ_PLUG_BUFFER_CLOCK, 0, nullptr);
    SignedWord now = owner ? owner->getSampleClock() : 0;
    const float* buffer = valuePtr ? *static_cast<float* const*>(valuePtr) : nullptr;
    // With a buffer start of 1000 and a clock of 1003 this reads element 3.
    return buffer ? buffer[now - start] : 0.0f;
}

SignedWord Plug::request(std::int32_t opcode, std::int32_t value, void* ptr) {
    return owner ? owner->callHost(opcode, plugIndex, value, ptr, 0.0f) : 0;
}

} // namespace vl
