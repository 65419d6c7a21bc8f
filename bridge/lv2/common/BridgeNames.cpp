#include "common/BridgeNames.h"

#include <cctype>

namespace vl::lv2 {

std::string pluginUriFor(const std::string& moduleId) {
    std::string slug;
    for (unsigned char c : moduleId) {
        if (std::isalnum(c) && c < 0x80)
            slug += char(std::tolower(c));
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    return "urn:vl-lv2:" + (slug.empty() ? std::string("module") : slug);
}

std::string percentEncoded(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((std::isalnum(c) && c < 0x80) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace vl::lv2
