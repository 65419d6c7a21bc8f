// Arrays of 32-bit floats shared by name: the first request for a name creates a zero-filled array of
// the asked length, later requests for the name get the same array, and the array lives while any
// holder holds it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vl::host {

class SharedArrays {
  public:
    // The array for name, held once more by holder (a holder holds a name at most once). Null when
    // length is not positive, or when the name's array is shorter than length: it cannot grow in place.
    float* acquire(const std::string& name, std::int32_t length, const void* holder);

    // Drops every hold of holder; arrays left without holders are freed.
    void releaseAll(const void* holder);

    // The array for name, or null; its length in floats through length when given.
    float* find(const std::string& name, std::int32_t* length = nullptr) const;
    std::size_t size() const { return arrays.size(); }

  private:
    struct Array {
        std::vector<float> data;
        std::vector<const void*> holders;
    };
    std::map<std::string, Array> arrays;
};

} // namespace vl::host
