/*
 * Writes a picture's packed pixels to a file, as PNG or as raw bytes, and estimates the memory
 * that painting and PNG encoding take. Both writers build the complete file in memory and only
 * then pass it to writeWholeFile, so an encoder failure never touches the target.
 */
#include "base/PanelPicture.h"

#include "base/WholeFile.h"

#include <stb/stb_image_write.h>

#include <stdexcept>

namespace vl::host {
namespace {

// The encoder's callback: context is the vector that writePng passes in, and each call adds its
// bytes at the end.
void appendTo(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    bytes->insert(bytes->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

} // namespace

std::vector<std::uint64_t> panelMemoryBlocks(std::int32_t width, std::int32_t height) {
    // 4 bytes a pixel each for the surface and the picture, 3 for the RGB copy, 3 more and a filter byte a
    // row for the encoder's filtered rows; the compressed stream of a panel is small beside those.
    std::uint64_t rows = std::uint64_t(height > 0 ? height : 0);
    // Negative sizes count as 0, and the product is taken in 64 bits so that it does not overflow;
    // 100 x 50 gives 5000 pixels and blocks of 20000, 20000, 15000 and 15050 bytes.
    std::uint64_t pixels = std::uint64_t(width > 0 ? width : 0) * rows;
    return {pixels * 4, pixels * 4, pixels * 3, pixels * 3 + rows};
}

void writePng(const std::string& path, const PanelPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0)
        throw std::runtime_error("'" + path + "': cannot write PNG: the picture is empty");
    std::vector<unsigned char> png;
    {
        // Lives in a block of its own so that this copy is freed before the file is written.
        std::vector<unsigned char> rgb;
        rgb.reserve(picture.pixels.size() * 3);
        for (std::uint32_t p : picture.pixels) {
            rgb.push_back(static_cast<unsigned char>(p >> 16));
            rgb.push_back(static_cast<unsigned char>(p >> 8));
            rgb.push_back(static_cast<unsigned char>(p));
        }
        // The encoder reads width x height x 3 bytes from rgb, so pixels must hold width x height
        // entries.
        if (!stbi_write_png_to_func(appendTo, &png, picture.width, picture.height, 3, rgb.data(),
                                    picture.width * 3))
            throw std::runtime_error("'" + path + "': cannot write PNG: the encoder found no memory");
    }
    writeWholeFile(path, png.data(), png.size());
}

void writeRaw(const std::string& path, const PanelPicture& picture) {
    std::vector<unsigned char> raw;
    raw.reserve(picture.pixels.size() * 4);
    for (std::uint32_t p : picture.pixels) {
        // The shifts put the low byte first whatever the machine's byte order: 0x00112233 becomes
        // 33 22 11 00.
        const unsigned char bytes[4] = {static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 8),
                                        static_cast<unsigned char>(p >> 16),
                                        static_cast<unsigned char>(p >> 24)};
        raw.insert(raw.end(), bytes, bytes + 4);
    }
    writeWholeFile(path, raw.data(), raw.size());
}

} // namespace vl::host
