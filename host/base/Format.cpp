/*
 * Turns numbers into exact text: the shortest decimal form of a float or double, and the raw bits
 * of a float.
 */
#include "base/Format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vl::host {
namespace {

template <typename T> std::string shortestOf(T value) {
    // to_chars may write a sign or more around "nan", so NaN is handled before it.
    if (std::isnan(value)) return "nan";
    char text[64];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

} // namespace

std::string shortest(double value) {
    return shortestOf(value);
}

std::string shortest(float value) {
    return shortestOf(value);
}

std::string bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    static const char digits[] = "0123456789abcdef";
    std::string text = "0x";
    // Runs from the top four bits down and keeps leading zeros: 0.25f gives "0x3e800000", 0.0f
    // gives "0x00000000".
    for (int shift = 28; shift >= 0; shift -= 4)
        text += digits[(bits >> shift) & 15];
    return text;
}

} // namespace vl::host
