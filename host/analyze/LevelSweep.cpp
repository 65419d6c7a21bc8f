#include "analyze/LevelSweep.h"

#include "base/Format.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace vl::host::analyze {
namespace {

// A decimal number and nothing else; the C locale never enters.
std::optional<double> number(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    double value = 0.0;
    auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

SweepLevels refused(std::string why) {
    return {{}, std::move(why)};
}

std::string limits() {
    return "from " + fixed(lowestLevel, 0) + " to " + fixed(highestLevel, 0) + " dB";
}

} // namespace

SweepLevels readSweep(const std::string& text) {
    std::size_t first = text.find(':');
    std::size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos)
        return refused("'" + text + "': expected FROM:TO:STEP in dB, e.g. " + defaultSweep);
    const std::string fromText = text.substr(0, first);
    const std::string toText = text.substr(first + 1, second - first - 1);
    auto from = number(fromText);
    auto to = number(toText);
    auto step = number(text.substr(second + 1));
    if (!from || !to || !step)
        return refused("'" + text + "': expected FROM:TO:STEP in dB, three numbers, e.g. " + defaultSweep);
    for (const auto& [value, words] : {std::pair{*from, fromText}, std::pair{*to, toText}})
        if (value < lowestLevel || value > highestLevel)
            return refused("'" + text + "': level " + words + " dB is not a level " + limits());
    if (*step == 0.0) return refused("'" + text + "': a step of 0 dB gives no levels");
    // A small allowance so that -48:12:3 reaches 12 although 60 / 3 rounds. FROM and TO are within the
    // limits, so the quotient is finite or, for a step too small to hold, infinite.
    double steps = std::floor((*to - *from) / *step + 1e-9);
    if (steps < 0.0) return refused("'" + text + "': the step leads away from TO, so there is no level");
    if (steps + 1.0 > double(maxSweepLevels))
        return refused("'" + text + "': more than " + std::to_string(maxSweepLevels) +
                       " levels; a sweep holds at most " + std::to_string(maxSweepLevels));
    SweepLevels sweep;
    for (int i = 0; i <= int(steps); ++i)
        sweep.levels.push_back(*from + double(i) * *step);
    return sweep;
}

} // namespace vl::host::analyze
