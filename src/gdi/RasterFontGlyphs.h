// The glyphs of the drawing layer's raster font, one per byte of code page 1252 (RasterFontGlyphs.cpp, made
// by scripts/glyphs/ from what GDI draws).
#pragma once

#include <cstdint>

namespace vl {

struct RasterGlyph {
    std::uint8_t advance;   // pixels the glyph adds to its text's extent: the width of the text's box
    std::uint8_t step;      // pixels from this glyph's pen position to the next one's as TextOut draws them
    std::uint16_t rows[11]; // top row first; bit k lights column k + rasterGlyphFirstColumn from the pen
};

// Some glyphs reach one column left of their pen position.
constexpr int rasterGlyphFirstColumn = -1;

extern const RasterGlyph rasterGlyphs[256];

} // namespace vl
