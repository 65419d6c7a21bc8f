// Which file a path names, so that two paths that reach one file (the same name, a hard or symbolic
// link, another spelling of the folder) are told apart from two files before anything is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vl::host::cli {

struct FileIdentity {
    std::uint64_t device = 0; // the device, or on Windows the volume serial number
    std::uint64_t file = 0;   // the inode, or on Windows the file index
    std::string name;         // empty for an existing file; for one yet to be made, its name in its folder
    bool operator==(const FileIdentity& other) const {
        return device == other.device && file == other.file && name == other.name;
    }
};

// An existing file by its device and number; a file yet to be written by its folder's and its own name.
// Nothing when neither the file nor its folder exists.
std::optional<FileIdentity> identify(const std::string& path);

// True when both paths are given and name one file.
bool sameFile(const std::string& a, const std::string& b);

} // namespace vl::host::cli
