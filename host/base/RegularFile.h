// Whether a path names a regular file, asked before anything opens or loads it: opening a FIFO for reading
// waits for a writer, a folder or a device is no file to read a library, a sound or a text from.
#pragma once

#include <string>

namespace vl::host {

// Empty when the path names a regular file (symbolic links followed) or nothing at all, which the caller's
// own opening then reports; otherwise what the path names, in the system's words, as the reason to refuse it:
// "not a regular file but a directory", "... but a FIFO special file", "... but a character special file".
std::string notRegularFile(const std::string& path);

} // namespace vl::host
