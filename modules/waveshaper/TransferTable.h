// The shared transfer table: 514 32-bit floats in a block the host provides and owns. Entry n is the output
// for the input n / 512 - 0.5; entries 0 to 512 are written, entry 513 never is and no output depends on it.
#pragma once

#include "waveshaper/CurvePoint.h"

#include <cstdint>

namespace vl {

constexpr std::int32_t transferTableLength = 514;
constexpr std::int32_t transferTableLastEntry = 512;
// 5.12 table positions per grid unit: grid 0..100 spans entries 0..512.
constexpr float positionsPerGridUnit = 5.12f;
// 0.01 output level per grid unit: grid y 0 is +0.5, grid y 100 is -0.5.
constexpr float levelPerGridUnit = 0.01f;

// Rebuilds entries 0 to 512 of table along the curve through the eleven points, segment by segment in
// rising order. A segment that ends no further right than the entries already written fills nothing;
// entries past the last filled segment keep their values. Entry 512 continues the last step.
void buildTransferTableFrom(float* table, const CurvePoints& points);

} // namespace vl
