// The names a module library exports: on Windows from the export directory of the loaded image, elsewhere
// the defined global (not weak) functions of the file's dynamic symbol table.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vl::host::validate {

// Nothing, with the reason, when the library cannot be read.
std::optional<std::vector<std::string>> exportedNames(const std::string& path, std::string* why);

} // namespace vl::host::validate
