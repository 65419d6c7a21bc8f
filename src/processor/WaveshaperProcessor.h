// The waveshaper's audio processor: maps every input sample through the transfer curve of pin 0.
#pragma once

#include "processor/ProcessorModule.h"
#include "processor/SampleMapping.h"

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

    // [audio thread] the continuous routine: every input sample looked up with linear interpolation.
    // No allocation, no calls, no host request.
    static void VL_CDECL processInterpolated(void* object, std::int32_t offset, std::int32_t count);
    // [audio thread] as processInterpolated, then counts the stretch; once a block's worth of samples has
    // passed, every stretch ends with request 10.
    static void VL_CDECL processCountdown(void* object, std::int32_t offset, std::int32_t count);

    std::int32_t getCountdown() const { return countdown; }
    const float* getTable() const { return table; }

  private:
    bool shareTransferTable();
    void buildTransferTable();
    void selectProcessRoutine();
    void refreshOutput();
    std::int32_t inputState();
    void sendOutputState(std::int32_t state);

    float* inputBuffer = nullptr;    // pin 1's variable: the host's input buffer
    float* outputBuffer = nullptr;   // pin 2's variable: the host's output buffer
    const char* shapeText = nullptr; // pin 0's variable: the host's NUL-terminated curve text
    std::int32_t countdown = 0;      // samples still to pass before request 10
    float* table = nullptr;          // the shared table, filled in by the host at request 20
    SampleMapper mapper;             // the fastest this processor runs, chosen at construction
};

} // namespace vl
