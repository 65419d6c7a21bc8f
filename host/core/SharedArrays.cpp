/*
 * Looks arrays up by name in a map, takes the memory for new ones from the block arena and gives
 * it back when the last holder goes. An entry lists a holder once however often it asks, so a
 * single releaseAll undoes all its acquires.
 */
#include "core/SharedArrays.h"

#include <algorithm>

namespace vl::host {

SharedArrays::~SharedArrays() {
    for (auto& entry : arrays)
        blocks.give(entry.second.data, std::size_t(entry.second.length));
}

float* SharedArrays::acquire(const std::string& name, std::int32_t length, const void* holder) {
    if (length <= 0 || length > longest) return nullptr;
    auto found = arrays.find(name);
    if (found == arrays.end()) {
        float* data = blocks.take(std::size_t(length));
        std::fill_n(data, length, fill);
        found = arrays.emplace(name, Array{data, length, {}}).first;
    }
    Array& array = found->second;
    // A shorter request gets the whole existing array: after 514 floats, asking for 100 succeeds,
    // while 600 returns null and adds no hold.
    if (array.length < length) return nullptr;
    if (std::find(array.holders.begin(), array.holders.end(), holder) == array.holders.end())
        array.holders.push_back(holder);
    return array.data;
}

void SharedArrays::releaseAll(const void* holder) {
    for (auto it = arrays.begin(); it != arrays.end();) {
        auto& holders = it->second.holders;
        holders.erase(std::remove(holders.begin(), holders.end(), holder), holders.end());
        if (holders.empty()) {
            blocks.give(it->second.data, std::size_t(it->second.length));
            // erase returns the following entry, as the erased one can no longer be stepped from.
            it = arrays.erase(it);
        } else {
            it = std::next(it);
        }
    }
}

float* SharedArrays::find(const std::string& name, std::int32_t* length) const {
    auto found = arrays.find(name);
    if (found == arrays.end()) return nullptr;
    if (length) *length = found->second.length;
    return found->second.data;
}

} // namespace vl::host
