// The sample buffers the host keeps for one processor: one block per audio pin, its address written into
// the pin's variable, and the blocks handed out for audio plugs that have no variable (request 7).
//
// The pins' blocks lie in one pool, each 256 bytes past a multiple of 4 KB from the one before: an input and
// an output whose addresses agreed in their low 12 bits would make the processor's loads of the input wait
// on its stores to the output (4K aliasing), at a cost that depended on where the allocator put them.
#pragma once

#include "core/PinInfo.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace vl::host {

class PinBuffers {
  public:
    // A zeroed block of frames samples for every audio pin, its address written into the pin's variable;
    // plug blocks already handed out are resized and zeroed too.
    void allocate(const std::vector<PinInfo>& pins, std::int32_t frames);

    float* forPin(std::int32_t pin);   // null for a pin without a block
    float* forPlug(std::int32_t plug); // made on first request

  private:
    std::int32_t length = 0;
    std::vector<float> pool;                      // the pins' blocks
    std::map<std::int32_t, std::size_t> pinStart; // where each pin's block starts in the pool
    std::map<std::int32_t, std::vector<float>> plugBlocks;
};

} // namespace vl::host
