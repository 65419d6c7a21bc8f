// The current process routine as the host may learn it (dispatch opcode 13).
#pragma once

#include "entry/ProcessorHostRecord.h"

namespace vl {

struct ProcessRoutine {
    ProcessRoutineEntry entry = nullptr; // 0: the routine; record word 6 always equals it
    SignedWord objectOffset = 0;         // 1: 0 for every routine of this library
    Word reserved2 = 0;                  // 2: 0
    Word reserved3 = 0;                  // 3: 0

    // Equal when the entries match and, unless the entry is null, the other words match too.
    bool operator==(const ProcessRoutine& other) const {
        if (entry != other.entry) return false;
        return entry == nullptr || (objectOffset == other.objectOffset && reserved2 == other.reserved2 &&
                                    reserved3 == other.reserved3);
    }
    bool operator!=(const ProcessRoutine& other) const { return !(*this == other); }
};

// The answer to dispatch opcode 13: one record for the whole library, rewritten by every request.
struct RoutineReply {
    Word version;                  // 0: 1
    Word routineSize;              // 1: size of a ProcessRoutine in bytes (16 on the product target)
    const ProcessRoutine* routine; // 2: the asking processor's routine
    Word reserved;                 // 3: 0
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(ProcessRoutine) == 16, "four 32-bit words");
static_assert(sizeof(RoutineReply) == 16, "four 32-bit words");
#endif
static_assert(sizeof(ProcessRoutine) == 4 * sizeof(Word), "four words");
static_assert(sizeof(RoutineReply) == 4 * sizeof(Word), "four words");

} // namespace vl
