// Input levels of an analysis: one level, or a sweep as the command line writes it, "FROM:TO:STEP" in dB
// with both ends included. 0 dB is a sine of amplitude 0.5 (5 V).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vl::host::analyze {

// The levels an analysis measures at: -200 dB is a sine of 5e-11 samples, far below a float's rounding
// of full scale; +60 dB is 1000 times the curve's span.
constexpr double lowestLevel = -200.0;
constexpr double highestLevel = 60.0;

constexpr const char* defaultSweep = "-48:12:3";
constexpr std::size_t maxSweepLevels = 1000;

struct SweepLevels {
    std::vector<double> levels; // FROM, FROM + STEP, ... up to TO; empty when refused
    std::string problem;        // why it was refused, for a message after the option's name
};

// Refuses text that is not three decimal numbers, FROM or TO outside lowestLevel to highestLevel, a step
// of 0 or one that leads away from TO, and more than maxSweepLevels levels.
SweepLevels readSweep(const std::string& text);

} // namespace vl::host::analyze
