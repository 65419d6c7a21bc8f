// The part of a bridge's plug-in name that comes from the module's identifier: its ASCII letters and digits
// in lower case, every run of other bytes as one '-', none at either end; "module" for an identifier with
// none. Both bridges name their plug-ins by it ("Velarion Waveshaper" is velarion-waveshaper), so that one
// module is known by the same word in every host.
#pragma once

#include <string>

namespace vl::bridge {

inline std::string moduleSlug(const std::string& moduleId) {
    std::string slug;
    for (unsigned char c : moduleId) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (letter)
            slug += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    return slug.empty() ? std::string("module") : slug;
}

} // namespace vl::bridge
