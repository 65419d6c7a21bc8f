// The one raster font that stands in for every font: what GDI draws for the label font that editors of this
// kit ask for (createFont(-10, "Terminal"), no antialiasing) under Wine on the reference system, where that
// face is DejaVu Sans at 11 pixels: every byte of code page 1252 (printable ASCII, Latin-1, the rest as GDI
// shows it) with GDI's glyph, advance and cell, so that text lands on the same pixels here as there.
#pragma once

#include "gdi/PixelBuffer.h"

#include <cstdint>

namespace vl {

class RasterFont {
  public:
    static constexpr int cellHeight = 11; // rows of a line: GDI's tmHeight
    static constexpr int ascent = 9;      // rows above the baseline, the top two internal leading (tmAscent)

    // The sum of the characters' advances: the width of the text's box, as GDI's text extent counts it.
    static long long textWidth(const char* text, int count);

    // Draws the glyphs of count characters, the first one's pen at left and its cell's top row at top, each
    // next pen a glyph's step on (GDI draws some glyphs a pixel wider or narrower than it counts them); only
    // glyph pixels are written, a few of them outside the text's box.
    static void draw(const PixelBuffer& bitmap, long long left, long long top, const char* text, int count,
                     std::uint32_t pixel);
};

} // namespace vl
