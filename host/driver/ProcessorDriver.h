// Calls one processor the way a host does: through the entries in its record, the dispatch entry with the
// record's address, the event entry and the current routine with the object word. A driver is a view: it
// owns nothing, and copies call the same processor.
#pragma once

#include "vl/vl_processor.h"

#include <cstdint>

namespace vl::host {

class ModuleDriver;

class ProcessorDriver {
  public:
    ProcessorDriver(ModuleDriver& host, ProcessorHostRecord* record) : host(&host), rec(record) {}

    ProcessorHostRecord* record() const { return rec; }
    void* object() const { return rec->object; }

    // Dispatch with any opcode and arguments. After close (opcode 1) the record is gone.
    SignedWord dispatch(std::int32_t opcode, SignedWord index = 0, std::int32_t value = 0,
                        void* ptr = nullptr, float opt = 0.0f) const;
    void open() const { dispatch(VL_PROCESSOR_OP_OPEN); }
    SignedWord close() const { return dispatch(VL_PROCESSOR_OP_CLOSE); }
    void setBlockSize(std::int32_t size) const { dispatch(VL_PROCESSOR_OP_SET_BLOCK_SIZE, 0, size); }
    void setSampleRate(float rate) const { dispatch(VL_PROCESSOR_OP_SET_SAMPLE_RATE, 0, 0, nullptr, rate); }

    // The host keeps the pin variables current; it learns their addresses from the pin properties (null for
    // a pin that does not exist).
    void* pinVariable(std::int32_t pin) const;
    void pointPin(std::int32_t pin, const void* value) const;
    void setShapeText(const char* text) const { pointPin(0, text); }
    void setBuffers(const float* input, float* output) const {
        pointPin(1, input);
        pointPin(2, output);
    }

    // A type-0 event through the event entry: the new state of the plug at that position, stamped with the
    // host's sample clock.
    void report(std::int32_t plug, PlugState state) const;
    // Any event, or none (null), through the event entry.
    void deliver(const HostEvent* event) const;
    void deliver(HostEvent event) const { deliver(&event); }

    // One stretch through the routine that record word 6 names now.
    void process(std::int32_t offset, std::int32_t count) const {
        rec->currentRoutine(rec->object, offset, count);
    }
    ProcessRoutineEntry routine() const { return rec->currentRoutine; }

  private:
    ModuleDriver* host;
    ProcessorHostRecord* rec;
};

} // namespace vl::host
