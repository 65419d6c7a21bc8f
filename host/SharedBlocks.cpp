/*
 * Keeps named blocks of floats that several holders share, and frees a block when its last holder
 * is released.
 */
#include "host/SharedBlocks.h"

#include <algorithm>

namespace vl::host {

float* SharedBlocks::acquire(const std::string& name, std::int32_t length, const void* holder) {
    if (length <= 0) return nullptr;
    auto found = blocks.find(name);
    if (found == blocks.end())
        found = blocks.emplace(name, Block{std::vector<float>(length, 0.0f), {}}).first;
    Block& block = found->second;
    // A block keeps its first length, so pointers already handed out stay valid; a longer request
    // gets null, a shorter one the same block.
    if (block.data.size() < std::size_t(length)) return nullptr;
    if (std::find(block.holders.begin(), block.holders.end(), holder) == block.holders.end())
        block.holders.push_back(holder);
    return block.data.data();
}

void SharedBlocks::releaseAll(const void* holder) {
    for (auto it = blocks.begin(); it != blocks.end();) {
        auto& holders = it->second.holders;
        holders.erase(std::remove(holders.begin(), holders.end(), holder), holders.end());
        // Erasing answers the next iterator, so the walk survives the removal of a block nobody
        // holds.
        it = holders.empty() ? blocks.erase(it) : std::next(it);
    }
}

float* SharedBlocks::find(const std::string& name, std::int32_t* length) const {
    auto found = blocks.find(name);
    if (found == blocks.end()) return nullptr;
    if (length) *length = std::int32_t(found->second.data.size());
    return const_cast<float*>(found->second.data.data());
}

} // namespace vl::host
