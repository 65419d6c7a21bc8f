// The pixel rules of lines and rectangle fills, as the real GDI lights them on a DIB section.
#pragma once

#include "gdi/PixelBuffer.h"

#include <cstdint>

namespace vl {

// A one-pixel line from (x0, y0) towards (x1, y1), the end point excluded. One pixel per step along the
// major axis (x when |dx| >= |dy|); the minor coordinate is the exact one rounded to nearest, an exact half
// going to the smaller coordinate, whichever way the line runs. Pixels outside the bitmap are skipped, the
// rest are the same as for the unclipped line.
void drawLine(const PixelBuffer& bitmap, int x0, int y0, int x1, int y1, std::uint32_t pixel);

// Fills the columns from left up to but excluding right, and the rows from top up to but excluding bottom.
// A reversed pair covers the mirrored range: left 5, right 2 fills the columns 3 to 5.
void fillRect(const PixelBuffer& bitmap, long long left, long long top, long long right, long long bottom,
              std::uint32_t pixel);

} // namespace vl
