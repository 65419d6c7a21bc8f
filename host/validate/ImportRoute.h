// An entry of a loaded module's import table (on Windows) or global offset table (ELF, x86-64) routed
// through a function of the host, so that the host sees the module's calls of a system function (its heap,
// its drawing objects) that it cannot see otherwise: the module calls the system through that table, not
// through anything the host exports.
#pragma once

#include "core/ModuleLibrary.h"

namespace vl::host::validate {

// The loaded image of the library, kept loaded while the process lives (routed entries point into the host);
// null when it cannot be had.
void* loadedImage(const ModuleLibrary& library);

// Replaces the module's entry for `function` imported from the DLL whose name begins with `dll` (any case;
// ELF names no library for a symbol, and dll is not looked at there) by `replacement`. Answers what the entry
// held before (the system's function; `replacement` itself when it was routed already), or null when the
// module imports no such function.
void* routeImport(void* image, const char* dll, const char* function, void* replacement);

} // namespace vl::host::validate
