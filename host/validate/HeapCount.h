// The heap allocations of the host and of the module while counting is on. A module built here resolves its
// operator new to vlhost's counting one (AllocationCounter.h), but calls the C heap through its own global
// offset table; a Windows module links its own C++ runtime, whose operator new calls the C runtime's malloc
// through the module's import table. On both systems the module's entries for malloc, calloc, realloc and
// free are routed through counting functions of their own (ImportRoute.h), so that the count sees a module
// written in C as well as one in C++.
#pragma once

#include "core/ModuleLibrary.h"
#include "testkit/AllocationCounter.h"

#include <optional>
#include <string>

namespace vl::host::validate {

// Makes the count see the library's own heap calls (once per library). Answers why it cannot, or nothing.
std::optional<std::string> countTheModuleHeap(const ModuleLibrary& library);

void startCountingHeap(); // resets both counts
AllocationCount stopCountingHeap();

} // namespace vl::host::validate
