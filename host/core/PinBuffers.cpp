/*
 * Lays out the sample blocks of one processor and tells its pin variables where they are.
 */
#include "core/PinBuffers.h"

namespace vl::host {
namespace {

constexpr std::size_t pageFloats = 4096 / sizeof(float);
constexpr std::size_t staggerFloats = 256 / sizeof(float);

// Floats from one pin's block to the next: the block rounded up to whole 4 KB, and 256 bytes more.
std::size_t strideFor(std::int32_t frames) {
    const std::size_t samples = frames > 0 ? std::size_t(frames) : 0;
    // For 512 frames: 1024 floats for the whole page plus 64, so blocks start at 0, 1088, 2176 and
    // so on.
    return (samples + pageFloats - 1) / pageFloats * pageFloats + staggerFloats;
}

} // namespace

void PinBuffers::allocate(const std::vector<PinInfo>& pins, std::int32_t frames) {
    length = frames;
    const std::size_t stride = strideFor(frames);
    pinStart.clear();
    // Only offsets are noted here, since the pool's address is not settled until the assign below.
    for (const PinInfo& pin : pins)
        if (pin.isAudio()) pinStart.emplace(pin.index, pinStart.size() * stride);
    pool.assign(pinStart.size() * stride, 0.0f);
    for (const PinInfo& pin : pins)
        if (pin.isAudio()) writePinVariable(pin.variable, pool.data() + pinStart[pin.index]);
    // Resizing may move a plug's block, so an address from forPlug holds only until the next
    // allocate.
    for (auto& entry : plugBlocks)
        entry.second.assign(std::size_t(frames), 0.0f);
}

float* PinBuffers::forPin(std::int32_t pin) {
    auto found = pinStart.find(pin);
    return found == pinStart.end() ? nullptr : pool.data() + found->second;
}

float* PinBuffers::forPlug(std::int32_t plug) {
    std::vector<float>& samples = plugBlocks[plug];
    // An empty block is either new or was sized for 0 frames; it takes the current length.
    if (samples.empty()) samples.assign(std::size_t(length), 0.0f);
    return samples.data();
}

} // namespace vl::host
