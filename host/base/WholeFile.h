// Writing a file whole or not at all: the bytes go to a fresh file beside the target, which replaces the
// target only once every byte is written and the file is closed without error. A full disk or a failing
// device leaves the target as it was and no partial file behind.
#pragma once

#include <cstddef>
#include <string>

namespace vl::host {

// Throws std::runtime_error "'path': <the system's reason>". A path that names something other than a
// regular file (a device such as /dev/full or /dev/stdout, a pipe) is written in place, and its write
// and close are checked all the same.
void writeWholeFile(const std::string& path, const void* bytes, std::size_t size);

} // namespace vl::host
