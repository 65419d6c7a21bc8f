// A caller-owned bitmap of 32-bit pixels 0x00RRGGBB, rows top-down, with every write clipped to it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl {

struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::uint32_t* pixels = nullptr;

    bool contains(long long x, long long y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    std::uint32_t& at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }

    // Writes outside the bitmap write nothing.
    void put(long long x, long long y, std::uint32_t pixel) const {
        if (contains(x, y)) at(static_cast<int>(x), static_cast<int>(y)) = pixel;
    }
};

// COLORREF 0x00BBGGRR to the pixel 0x00RRGGBB and back; the top byte is dropped either way.
inline std::uint32_t pixelFromColour(std::uint32_t colour) {
    return (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
}
inline std::uint32_t colourFromPixel(std::uint32_t pixel) {
    return pixelFromColour(pixel);
}

} // namespace vl
