/*
 * Escapes text byte by byte; bytes from 0x80 up pass unchanged, so UTF-8 survives.
 */
#include "tool/QuotedText.h"

#include <cstdio>

namespace vl::lv2 {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04X", unsigned(c));
                out += escape;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

} // namespace vl::lv2
