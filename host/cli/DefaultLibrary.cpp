/*
 * Names the module library in the executable's own folder, with the extension the platform uses.
 */
#include "cli/Verbs.h"

#include "cli/ExecutableFolder.h"

namespace vl::host::cli {

std::string defaultLibraryPath() {
#if defined(_WIN32)
    const char* name = "waveshaper.dll";
#else
    const char* name = "waveshaper.so";
#endif
    return executableFolder() + name;
}

} // namespace vl::host::cli
