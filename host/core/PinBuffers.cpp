/*
 * Lays the audio pins' blocks out in one arena piece and keeps an offset into it for each pin.
 * allocate must run before forPin has anything to answer, and every new allocate makes the
 * addresses given out earlier stale. Plug blocks are separate vectors, made on request with the
 * length of the latest allocate.
 */
#include "core/PinBuffers.h"

namespace vl::host {
namespace {

constexpr std::size_t pageFloats = 4096 / sizeof(float);
constexpr std::size_t staggerFloats = 256 / sizeof(float);

} // namespace

std::size_t PinBuffers::strideFor(std::int32_t frames, std::size_t pins) {
    const std::size_t samples = frames > 0 ? std::size_t(frames) : 0;
    const std::size_t packed = BlockArena::rounded(samples) + BlockArena::lineFloats;
    if (pins * packed <= pageFloats) return packed;
    // Rounded up to whole pages of 1024 floats, plus 64: 1024 samples give a stride of 1088
    // floats, 1025 give 2112.
    return (samples + pageFloats - 1) / pageFloats * pageFloats + staggerFloats;
}

PinBuffers::PinBuffers(BlockArena* given)
    : own(given ? nullptr : std::make_unique<BlockArena>(0)), arena(given ? *given : *own) {}

PinBuffers::~PinBuffers() {
    arena.give(pool, poolLength);
}

void PinBuffers::allocate(const std::vector<PinInfo>& pins, std::int32_t frames) {
    length = frames;
    pinStart.clear();
    // The offsets are filled in afterwards, since the stride depends on how many audio pins there
    // are.
    for (const PinInfo& pin : pins)
        if (pin.isAudio()) pinStart.emplace(pin.index, 0);
    const std::size_t stride = strideFor(frames, pinStart.size());
    std::size_t next = 0;
    for (auto& entry : pinStart) {
        entry.second = next;
        next += stride;
    }
    // Given back first, so that a processor given the same length again keeps its place.
    arena.give(pool, poolLength);
    pool = nullptr;
    poolLength = next;
    pool = arena.take(poolLength);
    for (const PinInfo& pin : pins)
        if (pin.isAudio()) writePinVariable(pin.variable, pool + pinStart[pin.index]);
    for (auto& entry : plugBlocks)
        entry.second.assign(std::size_t(frames), 0.0f);
}

float* PinBuffers::forPin(std::int32_t pin) {
    auto found = pinStart.find(pin);
    return found == pinStart.end() || !pool ? nullptr : pool + found->second;
}

float* PinBuffers::forPlug(std::int32_t plug) {
    std::vector<float>& samples = plugBlocks[plug];
    if (samples.empty()) samples.assign(std::size_t(length), 0.0f);
    return samples.data();
}

} // namespace vl::host
