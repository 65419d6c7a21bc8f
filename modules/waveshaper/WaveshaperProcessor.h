// The waveshaper's audio processor: maps every input sample through the transfer curve of pin 0.
#pragma once

#include "processor/ProcessorModule.h"
#include "waveshaper/SampleMapping.h"
#include "waveshaper/StretchBuffers.h"

namespace vl {

class WaveshaperProcessor : public ProcessorModule {
  public:
    WaveshaperProcessor(HostCallback callback, Word hostHandle);
    ~WaveshaperProcessor() override;

    // [audio thread] pin 0 rebuilds the table; pin 1 picks the routine and passes its state on.
    void onPlugStateChange(Plug& plug) override;
    // [dispatch 0] shares the table, installs the continuous routine, then builds the plugs.
    void open() override;
    // [dispatch 6, open] the three pins; words the pin does not name stay as the caller left them.
    bool getPinProperties(std::int32_t index, PinProperties* properties) override;

    // [audio thread] the continuous routine: every input sample looked up with linear interpolation, by the
    // steps for the plainest instruction set (SSE2). No allocation, no calls, no host request. The record
    // holds the continuous routine of the mapper chosen at construction (chosenSampleMapper's process), this
    // one or another with the same output.
    static void VL_CDECL processInterpolated(void* object, std::int32_t offset, std::int32_t count);
    // [audio thread] as the continuous routine, then counts the stretch; once a block's worth of samples
    // has passed, every stretch ends with request 10.
    static void VL_CDECL processCountdown(void* object, std::int32_t offset, std::int32_t count);
    // True for the continuous routine of every mapper.
    static bool isContinuous(ProcessRoutineEntry routine);

    // [audio thread] The buffers of the processor whose record holds object, for the continuous routines.
    static const StretchBuffers& buffersOf(void* object) {
        return static_cast<WaveshaperProcessor*>(static_cast<ProcessorModule*>(object))->buffers;
    }

    std::int32_t getCountdown() const { return countdown; }
    const float* getTable() const { return buffers.table; }

  private:
    bool shareTransferTable();
    void buildTransferTable();
    void selectProcessRoutine();
    void refreshOutput();
    std::int32_t inputState();
    void sendOutputState(std::int32_t state);

    StretchBuffers buffers;                // pins 1 and 2's variables and the shared table
    const char* shapeText = nullptr;       // pin 0's variable: the host's NUL-terminated curve text
    std::int32_t countdown = 0;            // samples still to pass before request 10
    ProcessRoutineEntry continuousRoutine; // the chosen mapper's, at construction
};

} // namespace vl
