// Compares two raw panel pictures of the same panel, one painted by the drawing layer of this system and one
// by the real GDI under Wine: every pixel outside the text boxes must be identical, and every text box must
// hold lit pixels in both. Text pixels differ by font, so only their presence is compared.
//
// usage: compare_panels WIDTH HEIGHT READOUT_CHARS native.raw wine.raw
//   READOUT_CHARS is the length of the coordinate read-out at (0, 0), 0 when no point is dragged.
// Raw pictures: WIDTH x HEIGHT little-endian words 0x00RRGGBB, rows top down.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Box {
    int left, top, right, bottom; // right and bottom outside
    std::string what;
};

// Generous cell of the label font at height 10: wide enough for any face the system picks.
constexpr int cellWidth = 9;
constexpr int cellHeight = 14;

std::vector<Box> textBoxes(int width, int height, int readoutChars) {
    std::vector<Box> boxes;
    const int cx = width / 2, cy = height / 2;
    const float ux = float(width) / 2.15f, uy = float(height) / 2.15f;
    if (height > 30) {
        for (int v : {-5, -3, 1, 3, 5}) {
            const int top = cy - int(float(v) * uy / 5.0f) - 5;
            boxes.push_back({cx + 4 - 1, top - 1, cx + 4 + 2 * cellWidth, top + cellHeight,
                             "vertical label " + std::to_string(v)});
        }
        for (int v : {-4, -2, 0, 2, 4}) {
            const int centre = cx + int(float(v) * ux / 5.0f);
            boxes.push_back({centre - cellWidth - 1, cy + 4 - 1, centre + cellWidth + 1, cy + 4 + cellHeight,
                             "horizontal label " + std::to_string(v)});
        }
    }
    if (readoutChars > 0) boxes.push_back({0, 0, readoutChars * cellWidth, cellHeight, "read-out"});
    return boxes;
}

std::vector<std::uint32_t> readRaw(const char* path, int width, int height) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() != std::size_t(width) * std::size_t(height) * 4) {
        std::fprintf(stderr, "%s: %zu bytes, expected %d x %d x 4\n", path, bytes.size(), width, height);
        std::exit(2);
    }
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const auto* b = reinterpret_cast<const unsigned char*>(&bytes[i * 4]);
        pixels[i] = (std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16) & 0xFFFFFF;
    }
    return pixels;
}

// Text is drawn in RGB (0, 250, 0); a smoothed face may blend it into the background. The axes (0, 100, 0)
// and the curve (0, 255, 0) are other greens.
bool isTextPixel(std::uint32_t pixel) {
    const std::uint32_t green = pixel >> 8 & 0xFF;
    return (pixel & 0xFF00FF) == 0 && green >= 0x80 && green != 0x64 && green != 0xFF;
}

bool inside(const Box& box, int x, int y) {
    return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: compare_panels WIDTH HEIGHT READOUT_CHARS native.raw wine.raw\n");
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]), readout = std::atoi(argv[3]);
    const auto native = readRaw(argv[4], width, height);
    const auto wine = readRaw(argv[5], width, height);
    const auto boxes = textBoxes(width, height, readout);

    int differences = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool inText = false;
            for (const Box& box : boxes)
                inText = inText || inside(box, x, y);
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            if (inText || native[i] == wine[i]) continue;
            if (++differences <= 20)
                std::printf("pixel (%d, %d): native %06X, wine %06X\n", x, y, unsigned(native[i]),
                            unsigned(wine[i]));
        }
    }
    int emptyBoxes = 0;
    for (const Box& box : boxes) {
        for (const auto* picture : {&native, &wine}) {
            bool lit = false;
            for (int y = std::max(box.top, 0); y < std::min(box.bottom, height) && !lit; ++y)
                for (int x = std::max(box.left, 0); x < std::min(box.right, width) && !lit; ++x)
                    lit = isTextPixel((*picture)[std::size_t(y) * std::size_t(width) + std::size_t(x)]);
            if (!lit) {
                ++emptyBoxes;
                std::printf("%s: no text pixels in the %s picture\n", box.what.c_str(),
                            picture == &native ? "native" : "wine");
            }
        }
    }
    std::printf("%d x %d: %d differing pixels outside %zu text boxes, %d empty text boxes\n", width, height,
                differences, boxes.size(), emptyBoxes);
    return differences == 0 && emptyBoxes == 0 ? 0 : 1;
}
