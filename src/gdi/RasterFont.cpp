/*
 * Measures and draws byte strings through a 256-entry glyph table. textWidth sums advance, while
 * draw moves the pen by step, so the two may end at different columns.
 */
#include "gdi/RasterFont.h"

#include "gdi/RasterFontGlyphs.h"

namespace vl {

namespace {
// The cast keeps bytes from 0x80 up from indexing negatively where char is signed.
const RasterGlyph& glyphOf(char c) {
    return rasterGlyphs[static_cast<unsigned char>(c)];
}
} // namespace

long long RasterFont::textWidth(const char* text, int count) {
    long long width = 0;
    for (int i = 0; i < count; ++i)
        width += glyphOf(text[i]).advance;
    return width;
}

void RasterFont::draw(const PixelBuffer& bitmap, long long left, long long top, const char* text, int count,
                      std::uint32_t pixel) {
    long long pen = left;
    for (int i = 0; i < count; ++i) {
        const RasterGlyph& g = glyphOf(text[i]);
        for (int row = 0; row < cellHeight; ++row)
            for (int bit = 0; bit < 16; ++bit)
                if (g.rows[row] >> bit & 1) bitmap.put(pen + rasterGlyphFirstColumn + bit, top + row, pixel);
        pen += g.step;
    }
}

} // namespace vl
