// Reads a fuzz input from the front, little-endian; past the end every read gives zeros, so any input is a
// complete session. Seeds are written in the same order (make-corpus.py).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace vl::fuzz {

class ByteReader {
  public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    bool empty() const { return position >= size; }

    std::uint8_t u8() { return position < size ? data[position++] : 0; }

    std::uint16_t u16() {
        const std::uint16_t low = u8();
        return std::uint16_t(low | std::uint16_t(u8()) << 8);
    }

    std::uint32_t u32() {
        const std::uint32_t low = u16();
        return low | std::uint32_t(u16()) << 16;
    }

    std::int32_t i32() { return std::int32_t(u32()); }

    float f32() {
        const std::uint32_t bits = u32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // A text of up to `limit` bytes: a 16-bit length, then that many bytes (fewer at the end of the input).
    std::string text(std::size_t limit) {
        std::size_t length = u16();
        if (length > limit) length = limit;
        if (length > size - position) length = size - position;
        std::string result(reinterpret_cast<const char*>(data + position), length);
        position += length;
        return result;
    }

  private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

} // namespace vl::fuzz
