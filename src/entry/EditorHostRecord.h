// The record at the head of every editor; its address is the editor's handle for the host.
// Its word order differs from the processor's: dispatch entry and host handle swap places.
#pragma once

#include "entry/WireFormat.h"

namespace vl {

struct EditorHostRecord {
    Word magic;         // 0: "VLPM"
    Word version;       // 1: 1
    Word dispatchEntry; // 2: editor dispatch entry
    Word hostHandle;    // 3: the host's value from makeModule, never used by the module
    Word object;        // 4: address of the editor object
    Word reserved[5];   // 5-9: 0
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(EditorHostRecord) == 40, "ten 32-bit words");
#endif
static_assert(sizeof(EditorHostRecord) == 10 * sizeof(Word), "ten words");

// [editor thread] dispatch entry: reads word 4 and forwards to the editor's dispatch.
using EditorDispatchEntry = SignedWord(VL_CDECL*)(EditorHostRecord* record, std::int32_t opcode,
                                                  SignedWord index, std::int32_t value, void* ptr, float opt);

} // namespace vl
