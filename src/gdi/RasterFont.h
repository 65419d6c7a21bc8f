// The built-in fixed-pitch raster font that stands in for every font: cells 6 pixels wide and 10 high, close
// to a terminal font of height 10. It covers what the editor writes (digits, '-', '.', ',' and space); any
// other character draws the outline of a box.
#pragma once

#include "gdi/PixelBuffer.h"

#include <cstdint>

namespace vl {

class RasterFont {
  public:
    static constexpr int cellWidth = 6;
    static constexpr int cellHeight = 10;
    static constexpr int ascent = 8; // rows above the baseline, the top row being internal leading

    static long long textWidth(int count) { return static_cast<long long>(cellWidth) * count; }

    // Draws the glyphs of count characters with the top-left corner of the first cell at (left, top); only
    // glyph pixels are written.
    static void draw(const PixelBuffer& bitmap, long long left, long long top, const char* text, int count,
                     std::uint32_t pixel);
};

} // namespace vl
