// The plain functions the host calls through a processor's record. They find the object and forward.
#pragma once

#include "vl/vl_processor.h"

#include <cstdint>

namespace vl {

// [any thread, not overlapping] word 5: record → word 3 → dispatch. Answers 0 on a null record.
SignedWord VL_CDECL processorDispatchEntry(ProcessorHostRecord* record, std::int32_t opcode, SignedWord index,
                                           std::int32_t value, void* ptr, float opt);
// [audio thread] word 7: the object address (word 3) and an event; a null event does nothing.
void VL_CDECL processorEventEntry(void* object, HostEvent* event);

} // namespace vl
