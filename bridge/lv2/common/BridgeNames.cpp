/*
 * Builds the URI's last part in one pass over the identifier, so '-' can only follow a kept
 * character.
 */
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
    // A run at the end has left one '-': "Gain (2)" is "gain-2-" here.
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    return "urn:vl-lv2:" + (slug.empty() ? std::string("module") : slug);
}

} // namespace vl::lv2
