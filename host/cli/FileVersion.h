// The version resource of a file, as Windows' file properties show it.
#pragma once

#include <optional>
#include <string>

namespace vl::host::cli {

struct FileVersion {
    std::string fileVersion;    // from the fixed part: "major.minor.patch.build"
    std::string productName;    // the strings of the first language block
    std::string productVersion; //
    std::string description;    //
};

// The version resource of the file at path, or nothing when it has none (always nothing on systems other
// than Windows, whose libraries carry no such resource).
std::optional<FileVersion> readFileVersion(const std::string& path);

} // namespace vl::host::cli
