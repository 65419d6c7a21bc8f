// Words of a file format stored least significant byte first, read and written the same on any machine.
#pragma once

#include <cstdint>

namespace vl::host {

inline std::uint32_t readLittleEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

inline void writeLittleEndian(unsigned char* bytes, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

} // namespace vl::host
