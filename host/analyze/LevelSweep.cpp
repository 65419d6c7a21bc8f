/*
 * Splits a "FROM:TO:STEP" text at its first two colons, reads the three parts strictly as numbers
 * and computes the levels; text that cannot be read or counted gives nullopt.
 */
#include "analyze/LevelSweep.h"

#include <charconv>
#include <cmath>

namespace vl::host::analyze {
namespace {

// A decimal number and nothing else; the C locale never enters.
std::optional<double> number(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    double value = 0.0;
    auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // Text left over, as in "3dB", is refused, and so are "inf" and "nan", which from_chars reads
    // without error.
    if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

std::optional<std::vector<double>> parseSweep(const std::string& text) {
    std::size_t first = text.find(':');
    std::size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos) return std::nullopt;
    auto from = number(text.substr(0, first));
    auto to = number(text.substr(first + 1, second - first - 1));
    auto step = number(text.substr(second + 1));
    if (!from || !to || !step || *step == 0.0) return std::nullopt;
    // A small allowance so that -48:12:3 reaches 12 although 60 / 3 rounds.
    double steps = std::floor((*to - *from) / *step + 1e-9);
    // The count is tested as a double, before the cast to int below; -48:12:3 gives 20 steps and
    // so 21 levels.
    if (steps < 0.0 || steps + 1.0 > double(maxSweepLevels)) return std::nullopt;
    std::vector<double> levels;
    for (int i = 0; i <= int(steps); ++i)
        levels.push_back(*from + double(i) * *step);
    return levels;
}

} // namespace vl::host::analyze
