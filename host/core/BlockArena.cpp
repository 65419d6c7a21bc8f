/*
 * Rounds every request to whole cache lines, then serves it from an allocation of its own, a
 * returned block of exactly that length, or the newest chunk. take and give repeat the same
 * rounding and size test, so the float count handed to give decides whether a block is freed or
 * kept.
 */
#include "core/BlockArena.h"

#include <algorithm>
#include <new>

namespace vl::host {

void BlockArena::Free::operator()(float* memory) const {
    ::operator delete(memory, std::align_val_t(lineBytes));
}

BlockArena::Memory BlockArena::allocate(std::size_t floats) {
    return Memory(static_cast<float*>(::operator new(floats * sizeof(float), std::align_val_t(lineBytes))));
}

BlockArena::BlockArena(std::size_t chunkFloats) : chunkLength(rounded(chunkFloats)) {}

BlockArena::~BlockArena() = default;

float* BlockArena::take(std::size_t floats) {
    if (floats == 0) return nullptr;
    const std::size_t length = rounded(floats);
    float* block = nullptr;
    if (ownAllocation(length)) {
        block = allocate(length).release();
    } else if (auto found = spare.find(length); found != spare.end()) {
        block = found->second;
        spare.erase(found);
    } else {
        // At used 16000 of 16384, a request for 400 opens a new chunk; the 384 floats left are not
        // handed out.
        if (chunks.empty() || used + length > chunkLength) {
            chunks.push_back(allocate(chunkLength));
            used = 0;
        }
        block = chunks.back().get() + used;
        used += length;
    }
    std::fill_n(block, length, 0.0f);
    return block;
}

void BlockArena::give(float* block, std::size_t floats) {
    if (!block) return;
    const std::size_t length = rounded(floats);
    if (ownAllocation(length))
        Free()(block);
    else
        spare.emplace(length, block);
}

} // namespace vl::host
