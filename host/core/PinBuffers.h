// The sample buffers the host keeps for one processor: one block per audio pin, its address written into
// the pin's variable, and the blocks handed out for audio plugs that have no variable (request 7).
//
// The pins' blocks lie in one piece taken from a block arena, so that the processors made in turn by one
// host lie side by side. Short blocks are packed, each on whole cache lines and one line more, while all of
// them fit in 4 KB: the 64-sample blocks of 256 processors then fill 40 pages in order. Longer ones lie 256
// bytes past a
// multiple of 4 KB from the one before: an input and an output whose addresses agreed in their low 12 bits
// would make the processor's loads of the input wait on its stores to the output (4K aliasing). Packed
// blocks never agree so within a stretch: two pins k blocks apart differ by k whole blocks, less than 4 KB,
// plus less than one block. Either way a block ends in padding, so that a module that writes a sample past
// its stretch spoils no other block.
#pragma once

#include "core/BlockArena.h"
#include "core/PinInfo.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace vl::host {

class PinBuffers {
  public:
    // The blocks come from arena, which outlives this; from an arena of this object's own without one.
    explicit PinBuffers(BlockArena* arena = nullptr);
    ~PinBuffers();
    PinBuffers(const PinBuffers&) = delete;
    PinBuffers& operator=(const PinBuffers&) = delete;

    // A zeroed block of frames samples for every audio pin, its address written into the pin's variable;
    // plug blocks already handed out are resized and zeroed too.
    void allocate(const std::vector<PinInfo>& pins, std::int32_t frames);

    float* forPin(std::int32_t pin);   // null for a pin without a block
    float* forPlug(std::int32_t plug); // made on first request

    // Floats from one pin's block to the next for blocks of frames samples among pins audio pins.
    static std::size_t strideFor(std::int32_t frames, std::size_t pins);

  private:
    std::unique_ptr<BlockArena> own; // where no arena is given
    BlockArena& arena;
    std::int32_t length = 0;
    float* pool = nullptr; // the pins' blocks
    std::size_t poolLength = 0;
    std::map<std::int32_t, std::size_t> pinStart; // where each pin's block starts in the pool
    std::map<std::int32_t, std::vector<float>> plugBlocks;
};

} // namespace vl::host
