// Input levels of a sweep, as the command line writes them: "FROM:TO:STEP" in dB, both ends included.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vl::host::analyze {

constexpr const char* defaultSweep = "-48:12:3";
constexpr std::size_t maxSweepLevels = 1000;

// Nothing for text that is not three numbers, a step of 0, a step that leads away from TO, or more than
// maxSweepLevels levels.
std::optional<std::vector<double>> parseSweep(const std::string& text);

} // namespace vl::host::analyze
