// The six-word record that getModuleProperties fills; the host owns it.
#pragma once

#include "entry/WireFormat.h"

namespace vl {

struct ModuleProperties {
    const char* name;   // 0: display name
    const char* id;     // 1: unique module identifier
    const char* about;  // 2: author credit
    Word reserved3;     // 3: never written; keeps what the host put there
    Word flags;         // 4: 0x180
    Word libraryNumber; // 5: 2190, written on every call, also a refused one
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(ModuleProperties) == 24, "six 32-bit words");
#endif
static_assert(sizeof(ModuleProperties) == 6 * sizeof(Word), "six words");

} // namespace vl
