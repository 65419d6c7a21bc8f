#pragma once

#include "waveshaper/CurvePoint.h"

#include <string>
#include <string_view>

namespace vl {

// The curve's text form, pin 0's persisted value: pairs "(x,y)" in volts, nothing between them.

// Overwrites points from index 0 upwards, one per pair read; the rest keep their values. Empty text reads
// as the default curve; a non-empty text in which no pair can be read changes nothing. No limit is applied.
// Reads the text where it lies and allocates nothing, so the audio thread may call it.
void parseShapeText(CurvePoints& points, std::string_view text);

// All 11 points as "(%3.1f,%3.1f)" pairs in volts, "." as the decimal point, exact ties away from zero.
// The text grows as needed, so points far outside the grid are written in full.
std::string formatShapeText(const CurvePoints& points);

// The identity line from (-5,-5) to (5,5) in steps of one volt.
std::string defaultShapeText();

} // namespace vl
