#include "core/PinBuffers.h"

namespace vl::host {

void PinBuffers::allocate(const std::vector<PinInfo>& pins, std::int32_t frames) {
    length = frames;
    for (const PinInfo& pin : pins) {
        if (!pin.isAudio()) continue;
        std::vector<float>& samples = pinBlocks[pin.index];
        samples.assign(std::size_t(frames), 0.0f);
        writePinVariable(pin.variable, samples.data());
    }
    for (auto& entry : plugBlocks)
        entry.second.assign(std::size_t(frames), 0.0f);
}

float* PinBuffers::forPin(std::int32_t pin) {
    auto found = pinBlocks.find(pin);
    return found == pinBlocks.end() ? nullptr : found->second.data();
}

float* PinBuffers::forPlug(std::int32_t plug) {
    std::vector<float>& samples = plugBlocks[plug];
    if (samples.empty()) samples.assign(std::size_t(length), 0.0f);
    return samples.data();
}

} // namespace vl::host
