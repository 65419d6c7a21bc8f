// Numbers for people to read, independent of the user's locale.
#pragma once

#include "vl/vl_base.h"

#include <iomanip>
#include <locale>
#include <sstream>
#include <string>

namespace vl::host {

// The classic locale gives a "." and no digit grouping: fixed(1234.5, 2) is "1234.50".
inline std::string fixed(double value, int decimals) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(decimals) << value;
    return out.str();
}

// Two digits per byte of Word, so equal-width columns: 255 in a four-byte Word reads 0x000000ff.
inline std::string hex(Word value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "0x" << std::hex << std::setw(int(sizeof(Word) * 2)) << std::setfill('0') << value;
    return out.str();
}

// Text already wider than width comes back whole, not cut.
inline std::string padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

} // namespace vl::host
