// A check for numeric options: a finite number within a closed range. CLI11's own Range lets NaN through
// (every comparison with it is false) and accepts infinities where the range is unbounded.
#pragma once

#include <CLI/CLI.hpp>

#include <cmath>
#include <locale>
#include <sstream>
#include <string>
#include <type_traits>

namespace vl::host::cli {

template <typename T> CLI::Validator numberIn(T lowest, T highest) {
    std::ostringstream range;
    range.imbue(std::locale::classic());
    range << lowest << " to " << highest;
    std::string words = range.str();
    return CLI::Validator(
        [lowest, highest, words](std::string& input) {
            T value{};
            bool read = CLI::detail::lexical_cast(input, value);
            if (read && std::isfinite(double(value)) && !(value < lowest) && !(value > highest))
                return std::string();
            return "'" + input + "' is not a " + (std::is_integral_v<T> ? "whole " : "") + "number from " +
                   words;
        },
        "from " + words);
}

} // namespace vl::host::cli
