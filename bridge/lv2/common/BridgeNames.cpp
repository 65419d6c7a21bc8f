/*
 * Builds the plug-in's URI and percent-encodes text byte by byte.
 */
#include "common/BridgeNames.h"

#include "bridgecore/ModuleSlug.h"

#include <cctype>

namespace vl::lv2 {

std::string pluginUriFor(const std::string& moduleId) {
    return "urn:vl-lv2:" + bridge::moduleSlug(moduleId);
}

std::string percentEncoded(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // The test against 0x80 keeps locale letters out: the UTF-8 bytes C3 A9 always become
        // %C3%A9.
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
