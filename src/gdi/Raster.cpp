#include "gdi/Raster.h"

#include <algorithm>
#include <cstdlib>

namespace vl {

namespace {

using Wide = __int128; // products of two 32-bit coordinate differences need more than 64 bits

// Smallest integer not below p / q, q > 0.
long long ceilDiv(Wide p, Wide q) {
    Wide quotient = p / q;
    if (p % q != 0 && p > 0) ++quotient;
    return static_cast<long long>(quotient);
}

// Lights the steps t = 0 .. steps-1 of a line whose major coordinate is major0 + direction × t and whose
// minor coordinate is minor0 + minorDelta × t / steps rounded (halves down). Only the steps whose major
// coordinate lies in 0 .. majorLimit-1 are visited, so a line far outside costs nothing.
template <typename Put>
void walk(long long major0, long long direction, long long minor0, long long minorDelta, long long steps,
          long long majorLimit, Put put) {
    long long first = 0, last = steps - 1;
    if (direction > 0) {
        first = std::max(first, -major0);
        last = std::min(last, majorLimit - 1 - major0);
    } else {
        first = std::max(first, major0 - (majorLimit - 1));
        last = std::min(last, major0);
    }
    for (long long t = first; t <= last; ++t) {
        // round(m / steps) with halves down is ceil((2m - steps) / (2 steps))
        const Wide twice = 2 * static_cast<Wide>(minorDelta) * t - steps;
        put(major0 + direction * t, minor0 + ceilDiv(twice, 2 * static_cast<Wide>(steps)));
    }
}

} // namespace

void drawLine(const PixelBuffer& bitmap, int x0, int y0, int x1, int y1, std::uint32_t pixel) {
    const long long dx = static_cast<long long>(x1) - x0;
    const long long dy = static_cast<long long>(y1) - y0;
    if (std::llabs(dx) >= std::llabs(dy)) {
        if (dx == 0) return; // zero length: nothing drawn
        walk(x0, dx > 0 ? 1 : -1, y0, dy, std::llabs(dx), bitmap.width,
             [&](long long x, long long y) { bitmap.put(x, y, pixel); });
    } else {
        walk(y0, dy > 0 ? 1 : -1, x0, dx, std::llabs(dy), bitmap.height,
             [&](long long y, long long x) { bitmap.put(x, y, pixel); });
    }
}

void fillRect(const PixelBuffer& bitmap, long long left, long long top, long long right, long long bottom,
              std::uint32_t pixel) {
    long long x0 = left, x1 = right, y0 = top, y1 = bottom;
    if (x0 > x1) { // mirrored: the edge that is outside moves to the other side
        std::swap(x0, x1);
        ++x0;
        ++x1;
    }
    if (y0 > y1) {
        std::swap(y0, y1);
        ++y0;
        ++y1;
    }
    x0 = std::max(x0, 0LL);
    y0 = std::max(y0, 0LL);
    x1 = std::min(x1, static_cast<long long>(bitmap.width));
    y1 = std::min(y1, static_cast<long long>(bitmap.height));
    for (long long y = y0; y < y1; ++y)
        for (long long x = x0; x < x1; ++x)
            bitmap.at(static_cast<int>(x), static_cast<int>(y)) = pixel;
}

} // namespace vl
