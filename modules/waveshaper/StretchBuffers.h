// The addresses a continuous process routine maps between, kept together by the processor that owns them.
#pragma once

#include <cstdint>

namespace vl {

struct StretchBuffers {
    float* input = nullptr;  // pin 1's variable: the host's input buffer
    float* output = nullptr; // pin 2's variable: the host's output buffer
    float* table = nullptr;  // the shared table, filled in by the host at request 20
};

// [audio thread] True where the stretch has samples to map. A stretch without buffers or samples does
// nothing; without a table from the host its output is zeros. Written out in each routine.
inline bool readyToMap(const StretchBuffers& buffers, std::int32_t offset, std::int32_t count) {
    if (!buffers.input || !buffers.output || count <= 0) return false;
    if (buffers.table) return true;
    for (std::int32_t j = 0; j < count; ++j)
        buffers.output[offset + j] = 0.0f;
    return false;
}

} // namespace vl
