// Shape text as the command line takes it: from an option or from a file, white space around it dropped,
// so that empty and blank text are one thing everywhere: the module's default curve, the straight line.
#pragma once

#include <string>

namespace vl::host::cli {

// The text without white space at either end.
std::string trimmedShape(const std::string& text);

// The trimmed contents of a readable regular file; throws std::runtime_error naming the file and the
// reason when the path is missing, a folder or another kind of file, or cannot be read.
std::string readShapeFile(const std::string& path);

} // namespace vl::host::cli
