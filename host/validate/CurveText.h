// Curves as the host writes and reads pin 0: eleven points in grid units (both axes 0 to 100 for -5 to
// +5 V, y downwards) and their text of eleven pairs "(x volts,y volts)".
#pragma once

#include <array>
#include <optional>
#include <random>
#include <string>

namespace vl::host::validate {

constexpr int curvePoints = 11;

struct GridPoint {
    float x = 0.0f;
    float y = 0.0f;
};
using GridCurve = std::array<GridPoint, curvePoints>;
using WholeCurve = std::array<std::array<int, 2>, curvePoints>; // grid x, grid y in whole units

// The text of a curve in whole grid units: one decimal in volts, e.g. grid x 37 is "-1.3", grid y 37 "1.3".
std::string shapeText(const WholeCurve& curve);
GridCurve gridCurve(const WholeCurve& curve);

// Reads a text in exactly the form the module writes: eleven pairs, each number an optional "-", digits,
// "." and one digit, nothing before, between or after. Volts are read in double precision and rounded to
// float, grid values computed from them in double precision and rounded to float. Nothing and the reason
// when the text has any other form.
std::optional<GridCurve> readWrittenShape(const std::string& text, std::string* why = nullptr);

// A random curve as the editor leaves them: x rising from 0 to 100 with at least one unit between
// neighbours, y anywhere in 0 to 100.
WholeCurve randomCurve(std::mt19937& random);

} // namespace vl::host::validate
