// Arrays of 32-bit floats shared by name: the first request for a name creates an array of the asked
// length, filled with the fill value (0 for the reference host), later requests for the name get the same
// array, and the array lives while any holder holds it. The arrays lie side by side on whole cache lines, in
// the order made: the tables of many instances called in turn are read from a run of pages in order.
#pragma once

#include "core/BlockArena.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vl::host {

class SharedArrays {
  public:
    // The longest array handed out, in floats: the module's table is 514; a wild length is refused.
    static constexpr std::int32_t longest = 1 << 20;

    explicit SharedArrays(float fill = 0.0f) : fill(fill) {}
    ~SharedArrays();
    SharedArrays(const SharedArrays&) = delete;
    SharedArrays& operator=(const SharedArrays&) = delete;
    // What arrays made from now on are filled with.
    void fillWith(float value) { fill = value; }

    // The array for name, held once more by holder (a holder holds a name at most once). Null when
    // length is not positive or past longest, or when the name's array is shorter than length: it cannot
    // grow in place.
    float* acquire(const std::string& name, std::int32_t length, const void* holder);

    // Drops every hold of holder; arrays left without holders are freed.
    void releaseAll(const void* holder);

    // The array for name, or null; its length in floats through length when given.
    float* find(const std::string& name, std::int32_t* length = nullptr) const;
    std::size_t size() const { return arrays.size(); }

  private:
    struct Array {
        float* data;
        std::int32_t length;
        std::vector<const void*> holders;
    };
    float fill;
    BlockArena blocks; // before arrays, which give their blocks back to it
    std::map<std::string, Array> arrays;
};

} // namespace vl::host
