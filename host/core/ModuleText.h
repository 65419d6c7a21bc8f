// Texts that a module hands over by address (names, descriptions), copied at once.
#pragma once

#include "vl/vl.h"

#include <cstddef>
#include <string>

namespace vl::host {

// The NUL-terminated text at address, at most limit characters; empty for a null address.
std::string textAt(Word address, std::size_t limit = 4096);

} // namespace vl::host
