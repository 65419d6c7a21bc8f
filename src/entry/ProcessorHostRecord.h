// The record at the head of every processor; its address is the processor's handle for the host.
#pragma once

#include "entry/WireFormat.h"

namespace vl {

struct ProcessorHostRecord {
    Word magic;          // 0: "VLP{"
    Word version;        // 1: 1
    Word hostHandle;     // 2: the host's value from makeModule, never used by the module
    Word object;         // 3: address of the processor object
    Word reserved4;      // 4: 0
    Word dispatchEntry;  // 5: processor dispatch entry
    Word currentRoutine; // 6: the current process routine; equals word 0 of the object's routine
    Word eventEntry;     // 7: processor event entry
    Word reserved8[4];   // 8-11: 0
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(ProcessorHostRecord) == 48, "twelve 32-bit words");
#endif
static_assert(sizeof(ProcessorHostRecord) == 12 * sizeof(Word), "twelve words");

// [any thread] dispatch entry: reads word 3 and forwards to the object's dispatch.
using ProcessorDispatchEntry = SignedWord(VL_CDECL*)(ProcessorHostRecord* record, std::int32_t opcode,
                                                     SignedWord index, std::int32_t value, void* ptr,
                                                     float opt);
struct HostEvent;
// [audio thread] event entry: the first argument is the object address (word 3), not the record.
using ProcessorEventEntry = void(VL_CDECL*)(void* object, HostEvent* event);
// [audio thread] process routine: (object address, offset of the first sample, sample count).
using ProcessRoutineEntry = void(VL_CDECL*)(void* object, std::int32_t offset, std::int32_t count);

} // namespace vl
