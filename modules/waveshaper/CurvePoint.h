#pragma once

#include <array>

namespace vl {

// One point of the transfer curve, both coordinates in grid units (0..100 spans -5..+5 V, y downwards).
struct CurvePoint {
    float x = 0.0f; // input coordinate
    float y = 0.0f; // output coordinate
};

// The curve is a polyline through this many points, index order left to right.
constexpr int curvePointCount = 11;
using CurvePoints = std::array<CurvePoint, curvePointCount>;

} // namespace vl
