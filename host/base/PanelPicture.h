// The pixels of a painted panel: rows top to bottom, each pixel 0x00RRGGBB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vl::host {

struct PanelPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(std::int32_t x, std::int32_t y) const { return pixels[std::size_t(y) * width + x]; }
};

// The blocks of memory, in bytes, that painting and encoding a picture of this size hold at their peak:
// the drawing surface, the picture, and the PNG encoder's two copies.
std::vector<std::uint64_t> panelMemoryBlocks(std::int32_t width, std::int32_t height);

// As PNG (8-bit RGB), encoded in memory and then written whole or not at all (base/WholeFile.h).
// Throws std::runtime_error naming the file and the reason, also for an empty picture.
void writePng(const std::string& path, const PanelPicture& picture);
// As raw pixels: width x height little-endian 32-bit words 0x00RRGGBB, rows top to bottom, no header,
// so that two dumps compare byte for byte. Written whole or not at all, as writePng.
void writeRaw(const std::string& path, const PanelPicture& picture);

} // namespace vl::host
