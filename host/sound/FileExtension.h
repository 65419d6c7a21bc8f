// A file name's extension, lower case, without the dot; empty when the name has none.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

namespace vl::host {

inline std::string fileExtension(const std::string& path) {
    std::size_t dot = path.find_last_of('.');
    std::size_t slash = path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

} // namespace vl::host
