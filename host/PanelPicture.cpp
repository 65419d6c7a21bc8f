/*
 * Saves a panel's pixels, either as a PNG through stb_image_write or as a bare dump of its words.
 */
#include "host/PanelPicture.h"

#include <stb/stb_image_write.h>

#include <fstream>

namespace vl::host {

bool writePng(const std::string& path, const PanelPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0) return false;
    std::vector<unsigned char> rgb;
    rgb.reserve(picture.pixels.size() * 3);
    for (std::uint32_t p : picture.pixels) {
        rgb.push_back(static_cast<unsigned char>(p >> 16));
        rgb.push_back(static_cast<unsigned char>(p >> 8));
        rgb.push_back(static_cast<unsigned char>(p));
    }
    // The last argument is the row length in bytes: rows are packed, so pixels must hold width x
    // height entries.
    return stbi_write_png(path.c_str(), picture.width, picture.height, 3, rgb.data(), picture.width * 3) != 0;
}

bool writeRaw(const std::string& path, const PanelPicture& picture) {
    std::ofstream file(path, std::ios::binary);
    for (std::uint32_t p : picture.pixels) {
        // Shifting fixes the byte order on any machine: 0x00112233 becomes 33 22 11 00.
        const char bytes[4] = {char(p), char(p >> 8), char(p >> 16), char(p >> 24)};
        file.write(bytes, 4);
    }
    return bool(file);
}

} // namespace vl::host
