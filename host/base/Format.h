// Numbers for people to read, independent of the user's locale.
#pragma once

#include "vl/vl_base.h"

#include <iomanip>
#include <locale>
#include <sstream>
#include <string>

namespace vl::host {

inline std::string fixed(double value, int decimals) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(decimals) << value;
    return out.str();
}

inline std::string hex(Word value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "0x" << std::hex << std::setw(int(sizeof(Word) * 2)) << std::setfill('0') << value;
    return out.str();
}

// The shortest text that reads back to the same value; every NaN reads "nan".
std::string shortest(double value);
std::string shortest(float value);
// The bits of a float in hexadecimal, e.g. "0x3e800000".
std::string bitsOf(float value);

inline std::string padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

} // namespace vl::host
