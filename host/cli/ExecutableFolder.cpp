/*
 * Asks the system for the running program's path and cuts it after the last separator, so callers
 * can append a name directly.
 */
#include "cli/ExecutableFolder.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <vector>

namespace vl::host {

std::string executableFolder() {
#if defined(_WIN32)
    std::vector<char> path(32768);
    DWORD n = GetModuleFileNameA(nullptr, path.data(), DWORD(path.size()));
    const std::string self(path.data(), n);
#else
    std::vector<char> path(4096);
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    // readlink writes no closing zero, so its result sets the length; a failure gives an empty
    // path and then an empty folder.
    const std::string self = n > 0 ? std::string(path.data(), std::size_t(n)) : std::string();
#endif
    const std::size_t slash = self.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : self.substr(0, slash + 1);
}

} // namespace vl::host
