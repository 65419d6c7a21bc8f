/*
 * Formats numbers and texts for failure reasons; a float NaN also shows its bits, which tell NaNs
 * apart.
 */
#include "validate/Describe.h"

#include "base/Format.h"
#include "validate/Report.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace vl::host::validate {
std::string number(float value) {
    if (std::isnan(value)) return "nan(" + bitsOf(value) + ")";
    return shortest(value);
}

std::string number(double value) {
    if (std::isnan(value)) return "nan";
    return shortest(value);
}

std::string quoted(const std::string& text, std::size_t limit) {
    // The cut comes before the escaping, so the escaped text can be longer than limit.
    std::string shown = oneLine(text.substr(0, limit));
    std::string result = "\"" + shown + "\"";
    if (text.size() > limit) result += "... (" + std::to_string(text.size()) + " bytes)";
    return result;
}

} // namespace vl::host::validate
