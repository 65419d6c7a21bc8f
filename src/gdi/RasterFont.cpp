/*
 * Draws text in a built-in bitmap font by setting pixels directly in the caller's bitmap. Each
 * character is looked up in a small glyph table, and its set bits become pixels of the given
 * colour, clipped by the bitmap's put. Unset bits write nothing, so the background shows through.
 */
#include "gdi/RasterFont.h"

namespace vl {

namespace {

// One row per byte, top row first, the leftmost of the five glyph columns in bit 4; the sixth column of
// the cell is the gap between characters.
struct Glyph {
    char character;
    std::uint8_t rows[RasterFont::cellHeight];
};

// Rows 8 and 9 lie below the baseline; only the comma uses them.
constexpr Glyph glyphs[] = {
    {'0', {0, 0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110, 0, 0}},
    {'1', {0, 0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110, 0, 0}},
    {'2', {0, 0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111, 0, 0}},
    {'3', {0, 0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110, 0, 0}},
    {'4', {0, 0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010, 0, 0}},
    {'5', {0, 0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110, 0, 0}},
    {'6', {0, 0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110, 0, 0}},
    {'7', {0, 0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000, 0, 0}},
    {'8', {0, 0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110, 0, 0}},
    {'9', {0, 0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100, 0, 0}},
    {'-', {0, 0, 0, 0, 0b11111, 0, 0, 0, 0, 0}},
    {'.', {0, 0, 0, 0, 0, 0, 0b01100, 0b01100, 0, 0}},
    {',', {0, 0, 0, 0, 0, 0, 0b01100, 0b01100, 0b00100, 0b01000}},
    {' ', {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
};

constexpr Glyph box = {'\0', {0, 0b11111, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b11111, 0, 0}};

// A linear search; a character without a glyph, a zero byte included, shows as the hollow box.
const Glyph& glyphOf(char c) {
    for (const Glyph& g : glyphs)
        if (g.character == c) return g;
    return box;
}

} // namespace

// Left and top are the corner of the first cell. Exactly count characters are read, with no stop
// at a terminator; a count of zero or less draws nothing.
void RasterFont::draw(const PixelBuffer& bitmap, long long left, long long top, const char* text, int count,
                      std::uint32_t pixel) {
    for (int i = 0; i < count; ++i) {
        const Glyph& g = glyphOf(text[i]);
        const long long cellLeft = left + static_cast<long long>(i) * cellWidth;
        // Column 0 tests bit 4 and column 4 tests bit 0: row 1 of '1', 0b00100, lights only column
        // 2.
        for (int row = 0; row < cellHeight; ++row)
            for (int column = 0; column < 5; ++column)
                if (g.rows[row] >> (4 - column) & 1) bitmap.put(cellLeft + column, top + row, pixel);
    }
}

} // namespace vl
