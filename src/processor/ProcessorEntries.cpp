/*
 * Turns the host's plain function calls into member calls on the processor and stops exceptions
 * here, so that none unwinds into the host.
 */
#include "processor/ProcessorEntries.h"

#include "processor/ProcessorModule.h"

namespace vl {

namespace {
ProcessorModule* processorOf(ProcessorHostRecord* record) {
    return record ? static_cast<ProcessorModule*>(record->object) : nullptr;
}
} // namespace

SignedWord VL_CDECL processorDispatchEntry(ProcessorHostRecord* record, std::int32_t opcode, SignedWord index,
                                           std::int32_t value, void* ptr, float opt) {
    ProcessorModule* processor = processorOf(record);
    if (!processor) return 0;
    try {
        return processor->dispatch(opcode, index, value, ptr, opt);
    } catch (...) {
        // To the host, a handler that throws looks like an opcode answered with 0.
        return 0;
    }
}

void VL_CDECL processorEventEntry(void* object, HostEvent* event) {
    if (!object || !event) return;
    try {
        static_cast<ProcessorModule*>(object)->handleEvent(*event);
    } catch (...) {
    }
}

} // namespace vl
