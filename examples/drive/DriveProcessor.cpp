/*
 * Scales audio by a gain that arrives as text. takeGain turns the text into a target factor, at
 * opening and on each change of the gain pin, and processGain moves factor towards it sample by
 * sample. The ramp's position lives in the object, so a ramp may span several calls.
 */
#include "drive/DriveProcessor.h"

#include "drive/GainText.h"

#include <algorithm>

namespace vl {

namespace {
constexpr std::int32_t gainPin = 0;
constexpr std::int32_t inputPin = 1;
constexpr std::int32_t outputPin = 2;
} // namespace

DriveProcessor::DriveProcessor(HostCallback callback, Word hostHandle)
    : ProcessorModule(callback, hostHandle) {}

// Writes the four words a pin names; pins without flags leave the rest as the caller put them.
bool DriveProcessor::getPinProperties(std::int32_t index, PinProperties* properties) {
    const auto describe = [properties](void* variable, Word direction, Word datatype, const char* name) {
        properties->variable = variable;
        properties->direction = direction;
        properties->datatype = datatype;
        properties->name = name;
        return true;
    };
    // The null test may follow the lambda, which touches properties only when called.
    if (!properties) return false;
    switch (index) {
    case gainPin: return describe(&gainText, VL_PIN_IN, VL_PIN_TEXT, "gain");
    case inputPin: return describe(&inputBuffer, VL_PIN_IN, VL_PIN_AUDIO, "Signal In");
    case outputPin: return describe(&outputBuffer, VL_PIN_OUT, VL_PIN_AUDIO, "Signal Out");
    default: return false;
    }
}

void DriveProcessor::open() {
    setProcessRoutine(ProcessRoutine{&processGain, 0, 0, 0});
    ProcessorModule::open();
    takeGain();
}

void DriveProcessor::onPlugStateChange(Plug& plug) {
    switch (plug.getIndex()) {
    case gainPin:
        takeGain();
        // With a steady input a new gain still alters the output value, so the output has to
        // announce a change; a streaming input already keeps the output streaming.
        if (plugState(inputPin) != VL_PLUG_STREAMING) sendPlugState(outputPin, VL_PLUG_CHANGED);
        break;
    case inputPin: sendPlugState(outputPin, plugState(inputPin)); break;
    default: break;
    }
}

void DriveProcessor::takeGain() {
    const float target = gainFactor(readGainText(gainText));
    rampTarget = target;
    rampDone = 0;
    if (!started || target == factor) {
        // Nothing has sounded at the old gain yet, or the gain stays: no ramp.
        factor = target;
        rampLength = 0;
        return;
    }
    // Starting from the current factor lets a change in mid-ramp continue without a jump. From 1.0
    // to 6 dB (about 1.995) over 100 samples, each step is about 0.00995.
    rampStart = factor;
    // At least 1, which keeps the division below from dividing by zero.
    rampLength = std::max<std::int32_t>(getBlockSize(), 1);
    rampStep = (target - factor) / static_cast<float>(rampLength);
}

void VL_CDECL DriveProcessor::processGain(void* object, std::int32_t offset, std::int32_t count) {
    auto* self = static_cast<DriveProcessor*>(object);
    if (!self->inputBuffer || !self->outputBuffer || count <= 0) return;
    const float* in = self->inputBuffer + offset;
    float* out = self->outputBuffer + offset;
    self->started = true;
    std::int32_t j = 0;
    // The ramp's k-th sample takes rampStart + k x rampStep, its last one the target itself.
    for (; j < count && self->rampDone < self->rampLength; ++j) {
        ++self->rampDone;
        // Taking the target itself on the last sample removes the rounding left by the steps, so
        // takeGain's test for an unchanged gain can compare exactly.
        self->factor = self->rampDone == self->rampLength
                           ? self->rampTarget
                           : self->rampStart + self->rampStep * static_cast<float>(self->rampDone);
        out[j] = in[j] * self->factor;
    }
    const float steady = self->factor;
    for (; j < count; ++j)
        out[j] = in[j] * steady;
}

} // namespace vl
