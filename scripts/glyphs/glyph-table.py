#!/usr/bin/env python3
"""Turns the output of GlyphProbe.exe into src/gdi/RasterFontGlyphs.cpp, the drawing layer's glyph table.

usage: glyph-table.py PROBE_OUTPUT > src/gdi/RasterFontGlyphs.cpp
Each glyph: its advance (the text extent's), its pen step (TextOut's) and one 16-bit word per row of the cell, bit k lighting column k + firstColumn of the
glyph (the columns relative to the pen position, some glyphs reaching one column left of it)."""
import sys

ORIGIN_X = 8       # the probe's pen column
FIRST_COLUMN = -1  # RasterFont::firstColumn
ROWS = 11          # RasterFont::cellHeight

lines = [line.rstrip('\r\n') for line in open(sys.argv[1])]
face = lines[0].removeprefix('face ')
metrics = [int(v) for v in lines[1].split()[1:]]
if metrics[0] != ROWS:
    sys.exit(f"the font is {metrics[0]} rows high, the table holds {ROWS}")
glyphs = []
i = 2
while i < len(lines):
    _, code, advance, step = lines[i].split()
    picture = lines[i + 1:i + 25]
    i += 25
    rows = []
    for y, row in enumerate(picture):
        word = 0
        for x, pixel in enumerate(row):
            if pixel == '?':
                sys.exit(f"glyph {code}: a pixel neither lit nor dark: drawn with antialiasing")
            if pixel == '#':
                bit = x - ORIGIN_X - FIRST_COLUMN
                if y >= ROWS or not 0 <= bit < 16:
                    sys.exit(f"glyph {code}: a pixel outside the table's cell at ({x - ORIGIN_X}, {y})")
                word |= 1 << bit
        rows.append(word)
    if int(step) < 0:
        sys.exit(f"glyph {code}: no pen step found")
    glyphs.append((int(code), int(advance), int(step), rows[:ROWS]))

def label(code):
    if 32 < code < 127 and chr(code) not in "\\'":
        return f"'{chr(code)}'"
    return f"0x{code:02X}"

height, ascent, descent, leading = metrics
print("// Made by scripts/glyphs/glyph-table.py from GlyphProbe.exe's output under Wine: what GDI draws for the label")
print(f"// font ({face}; height {height}, ascent {ascent}, descent {descent}, internal leading {leading}). Do not edit.")
print('#include "gdi/RasterFontGlyphs.h"')
print()
print("namespace vl {")
print()
print("// One glyph a line.")
print("// clang-format off")
print("const RasterGlyph rasterGlyphs[256] = {")
for code, advance, step, rows in glyphs:
    words = ", ".join(f"0x{w:04X}" for w in rows)
    print(f"    {{{advance:2}, {step:2}, {{{words}}}}}, // {label(code)}")
print("};")
print("// clang-format on")
print()
print("} // namespace vl")
