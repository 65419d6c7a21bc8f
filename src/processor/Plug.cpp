#include "processor/Plug.h"

#include "processor/PlugState.h"
#include "processor/ProcessorModule.h"

namespace vl {

namespace {
// Datatypes that keep their value inside the plug when the module names no variable.
bool hasInlineStorage(std::int32_t datatype) {
    switch (datatype) {
    case 0: // 16-bit value
    case 4: // 8-bit value
    case 5: // audio: the buffer address the host answers to request 7
    case 6: // 32-bit value
    case 8: // 32-bit value
        return true;
    default: return false;
    }
}
constexpr std::int32_t audioDatatype = 5;
} // namespace

void Plug::init(ProcessorModule* newOwner, std::int32_t index, std::int32_t newDatatype, void* variable) {
    owner = newOwner;
    plugIndex = index;
    datatype = newDatatype;
    valuePtr = variable;
    state = plugSteady;
    inlineValue = 0;
    if (variable) return;
    if (!hasInlineStorage(datatype)) return;
    if (datatype == audioDatatype) inlineValue = Word(request(processor_request::plugBuffer, 0, nullptr));
    valuePtr = &inlineValue;
}

void Plug::setState(std::int32_t newState) {
    state = newState;
    if (owner) owner->onPlugStateChange(*this);
    if (newState == plugChanged) state = plugSteady;
}

SignedWord Plug::sendState(SignedWord clock, std::int32_t newState) {
    return request(processor_request::plugState, newState, reinterpret_cast<void*>(clock));
}

bool Plug::plugQuery1() {
    return request(processor_request::plugQuery1, 0, nullptr) != 0;
}

SignedWord Plug::plugRequest4(void* p, std::int32_t v) {
    return request(processor_request::plugRequest4, v, p);
}

float Plug::currentSample() {
    SignedWord start = request(processor_request::plugBufferStart, 0, nullptr);
    SignedWord now = owner ? owner->getSampleClock() : 0;
    const float* buffer = valuePtr ? *static_cast<float* const*>(valuePtr) : nullptr;
    return buffer ? buffer[now - start] : 0.0f;
}

SignedWord Plug::request(std::int32_t opcode, std::int32_t value, void* ptr) {
    return owner ? owner->callHost(opcode, plugIndex, value, ptr, 0.0f) : 0;
}

} // namespace vl
