// Small drawing steps that every panel paints with, on the device context of the paint call at hand.
#pragma once

#include "editor/Gdi.h"

#include <string>

namespace vl {

// Fills rect (right and bottom edges outside) with a solid brush of this colour, made and deleted here.
void fillRect(HDC dc, const RECT& rect, COLORREF colour);
// A line from (x0, y0) to (x1, y1); the end point is not drawn and becomes the current position.
void drawLine(HDC dc, int x0, int y0, int x1, int y1);
// The characters of text, without terminator, at (x, y) as the text alignment places them.
void drawText(HDC dc, int x, int y, const std::string& text);
// A font of this height (negative: the character height in pixels) and face, drawn without antialiasing,
// every other field zero. The caller selects it, and deletes it once deselected.
HFONT createFont(LONG height, const char* face);

} // namespace vl
