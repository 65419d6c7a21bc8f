// Eight words describing one pin: filled by getPinProperties, read by open and by the host.
#pragma once

#include "entry/WireFormat.h"

namespace vl {

struct PinProperties {
    void* variable;   // 0: the processor's variable the host keeps current (buffer or text address)
    Word direction;   // 1: 0 into the module, 1 out of it
    Word datatype;    // 2: the host's datatype number (1 text, 5 audio)
    const char* name; // 3: NUL-terminated pin name in constant storage
    Word reserved4;   // 4: not set by this library
    Word reserved5;   // 5: not set by this library
    Word flags;       // 6: bits for the host; open tests pin_flag::*
    Word reserved7;   // 7: not set by this library
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(PinProperties) == 32, "eight 32-bit words");
#endif
static_assert(sizeof(PinProperties) == 8 * sizeof(Word), "eight words");

} // namespace vl
