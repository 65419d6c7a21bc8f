// Input samples for one stretch behind `offset` samples of padding and followed by as many; every output
// sample a sentinel, so that a write outside the stretch shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vl::test {

constexpr float outputSentinel = 4321.25f;

struct Stretch {
    explicit Stretch(const std::vector<float>& samples, std::int32_t padding = 3)
        : input(samples.size() + 2 * std::size_t(padding), 0.0f), output(input.size(), outputSentinel),
          offset(padding), count(std::int32_t(samples.size())) {
        for (std::size_t j = 0; j < samples.size(); ++j)
            input[std::size_t(offset) + j] = samples[j];
    }

    float result(std::size_t j) const { return output[std::size_t(offset) + j]; }
    bool untouchedOutside() const {
        for (std::size_t j = 0; j < output.size(); ++j) {
            const bool inside = j >= std::size_t(offset) && j < std::size_t(offset + count);
            if (!inside && output[j] != outputSentinel) return false;
        }
        return true;
    }
    bool untouched() const {
        for (float sample : output)
            if (sample != outputSentinel) return false;
        return true;
    }

    std::vector<float> input;
    std::vector<float> output;
    std::int32_t offset;
    std::int32_t count;
};

} // namespace vl::test
