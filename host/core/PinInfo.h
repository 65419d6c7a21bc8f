// One pin of a processor as the host read it through dispatch opcode 6.
#pragma once

#include "vl/vl_processor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vl::host {

struct PinInfo {
    std::int32_t index = 0;
    Word variable = 0; // address inside the processor where the host writes the pin's pointer
    Word direction = 0;
    Word datatype = 0;
    std::string name;
    Word flags = 0;
    std::int32_t plug = -1; // position in the processor's plug array, -1 for a pin without a plug

    bool isText() const { return datatype == VL_PIN_TEXT; }
    bool isAudio() const { return datatype == VL_PIN_AUDIO; }
};

// Every pin the processor answers for, from pin 0 until the first it refuses (at most 256), with plug
// positions given by the module's own rule so that both sides count plugs alike.
std::vector<PinInfo> readPins(ProcessorHostRecord& record);

// The number of pins that get a plug.
std::int32_t plugCountOf(const std::vector<PinInfo>& pins);

// Writes value into the pin variable at address variable (inside the processor); nothing for address 0.
inline void writePinVariable(Word variable, const void* value) {
    if (variable) *reinterpret_cast<const void**>(variable) = value;
}

} // namespace vl::host
