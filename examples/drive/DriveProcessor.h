// Drive's audio processor: multiplies its input by the gain of pin 0. A new gain reached while audio runs
// ramps linearly over one block, so that the change makes no click.
#pragma once

#include "processor/ProcessorModule.h"

#include <cstdint>

namespace vl {

class DriveProcessor : public ProcessorModule {
  public:
    DriveProcessor(HostCallback callback, Word hostHandle);

    // [dispatch 6, open] "gain" (text), "Signal In" and "Signal Out" (audio); every pin gets a plug.
    bool getPinProperties(std::int32_t index, PinProperties* properties) override;
    // [dispatch 0] installs the routine, builds the plugs and takes the gain text already in place.
    void open() override;
    // [audio thread] the gain pin: read its text again; the input: pass its state on to the output.
    void onPlugStateChange(Plug& plug) override;

    // [audio thread] out = in x gain, sample by sample (in and out may be one buffer). No allocation, no
    // host request.
    static void VL_CDECL processGain(void* object, std::int32_t offset, std::int32_t count);

    // The factor applied to the last sample processed, and the one it is heading for.
    float currentFactor() const { return factor; }
    float targetFactor() const { return rampTarget; }

  private:
    void takeGain();

    const char* gainText = nullptr; // pin 0's variable: the host's NUL-terminated text
    float* inputBuffer = nullptr;   // pin 1's variable
    float* outputBuffer = nullptr;  // pin 2's variable
    float factor = 1.0f;            // linear gain of the last sample processed
    float rampStart = 1.0f;         // the ramp runs from rampStart to rampTarget in rampLength samples
    float rampTarget = 1.0f;
    float rampStep = 0.0f; // per sample
    std::int32_t rampLength = 0;
    std::int32_t rampDone = 0;
    bool started = false; // a stretch has run since open: from now on a new gain ramps
};

} // namespace vl
