// Where the running executable lies, so that what ships beside it (the module library, the presets) is
// found from any working folder.
#pragma once

#include <string>

namespace vl::host {

// The executable's folder with its trailing separator, or "" when the system does not say.
std::string executableFolder();

} // namespace vl::host
