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

// As PNG (8-bit RGB). False when the file cannot be written or the picture is empty.
bool writePng(const std::string& path, const PanelPicture& picture);
// As raw pixels: width x height little-endian 32-bit words 0x00RRGGBB, rows top to bottom, no header,
// so that two dumps compare byte for byte.
bool writeRaw(const std::string& path, const PanelPicture& picture);

} // namespace vl::host
