#include "core/SharedArrays.h"

#include <algorithm>

namespace vl::host {

float* SharedArrays::acquire(const std::string& name, std::int32_t length, const void* holder) {
    if (length <= 0 || length > longest) return nullptr;
    auto found = arrays.find(name);
    if (found == arrays.end())
        found = arrays.emplace(name, Array{std::vector<float>(std::size_t(length), fill), {}}).first;
    Array& array = found->second;
    if (array.data.size() < std::size_t(length)) return nullptr;
    if (std::find(array.holders.begin(), array.holders.end(), holder) == array.holders.end())
        array.holders.push_back(holder);
    return array.data.data();
}

void SharedArrays::releaseAll(const void* holder) {
    for (auto it = arrays.begin(); it != arrays.end();) {
        auto& holders = it->second.holders;
        holders.erase(std::remove(holders.begin(), holders.end(), holder), holders.end());
        it = holders.empty() ? arrays.erase(it) : std::next(it);
    }
}

float* SharedArrays::find(const std::string& name, std::int32_t* length) const {
    auto found = arrays.find(name);
    if (found == arrays.end()) return nullptr;
    if (length) *length = std::int32_t(found->second.data.size());
    return const_cast<float*>(found->second.data.data());
}

} // namespace vl::host
