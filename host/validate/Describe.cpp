#include "host/validate/Describe.h"

#include "host/validate/Report.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace vl::host::validate {
namespace {

template <typename T> std::string shortest(T value) {
    char text[64];
    std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

} // namespace

std::string bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    static const char digits[] = "0123456789abcdef";
    std::string text = "0x";
    for (int shift = 28; shift >= 0; shift -= 4)
        text += digits[(bits >> shift) & 15];
    return text;
}

std::string number(float value) {
    if (std::isnan(value)) return "nan(" + bitsOf(value) + ")";
    return shortest(value);
}

std::string number(double value) {
    if (std::isnan(value)) return "nan";
    return shortest(value);
}

std::string quoted(const std::string& text, std::size_t limit) {
    std::string shown = oneLine(text.substr(0, limit));
    std::string result = "\"" + shown + "\"";
    if (text.size() > limit) result += "... (" + std::to_string(text.size()) + " bytes)";
    return result;
}

} // namespace vl::host::validate
