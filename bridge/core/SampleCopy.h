// The copies of samples between a host's buffers and a processor's blocks on the audio thread. A block of a
// few samples is copied in a loop written out here: the call into the library's memmove costs more than
// the samples themselves there.
#pragma once

#include <cstdint>
#include <cstring>

namespace vl::bridge {

// Longest copy done by the inline loop, in samples.
constexpr std::uint32_t inlineCopySamples = 16;

// A longer copy, by the library's memcpy from a file of its own: inlined into a caller that bounds the count,
// the compiler may expand it into a string move, which costs more than the call at every length up to a page.
void copyLongSamples(const float* from, float* to, std::uint32_t count) noexcept;

inline void copySamples(const float* from, float* to, std::uint32_t count) noexcept {
    if (count > inlineCopySamples) {
        copyLongSamples(from, to, count);
        return;
    }
    std::uint32_t k = 0;
    for (; k + 4 <= count; k += 4) // four samples a move
        std::memcpy(to + k, from + k, 4 * sizeof(float));
    for (; k < count; ++k)
        to[k] = from[k];
}

inline void silenceSamples(float* to, std::uint32_t count) noexcept {
    for (std::uint32_t k = 0; k < count; ++k)
        to[k] = 0.0f;
}

} // namespace vl::bridge
