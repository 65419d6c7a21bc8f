/*
 * Decides whether module text is already UTF-8 and converts it byte by byte if not. The check
 * covers the whole text, so one malformed sequence makes every byte be read as Windows-1252. The
 * result is then valid UTF-8 either way.
 */
#include "tool/Utf8Text.h"

#include <cstdint>

namespace vl::lv2 {
namespace {

// Windows-1252 from 0x80 to 0x9F; 0 where the code page defines nothing. Above 0x9F it is Latin-1.
constexpr char16_t high1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                   0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Handles codes up to 0xFFFF, which covers the table, Latin-1 and U+FFFD. For example 0x20AC
// becomes E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

} // namespace

bool isUtf8(const std::string& bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char lead = s[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        std::uint32_t code, least;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07, least = 0x10000;
        } else {
            return false; // a continuation byte, an overlong two-byte lead, or beyond U+10FFFF
        }
        // Checked before the continuation bytes are read, so a sequence cut off at the end is not
        // read past.
        if (n - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        // The lead byte alone cannot rule these out: E0 80 80 decodes to 0, below its least 0x800;
        // ED A0 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::string utf8FromModuleText(const std::string& bytes) {
    if (isUtf8(bytes)) return bytes;
    std::string out;
    // An estimate only: bytes such as 0x80 grow to three, and the string then reallocates.
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        std::uint32_t code = c;
        if (c >= 0x80 && c <= 0x9F) code = high1252[c - 0x80] ? high1252[c - 0x80] : 0xFFFD;
        appendUtf8(out, code);
    }
    return out;
}

} // namespace vl::lv2
