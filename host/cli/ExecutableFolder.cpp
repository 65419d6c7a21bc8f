/*
 * Asks the system for the running executable's path and cuts it after the last separator, which
 * stays so that callers can append a name directly.
 */
#include "cli/ExecutableFolder.h"
#include "base/Utf8Path.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <vector>

namespace vl::host {

std::string executablePath() {
#if defined(_WIN32)
    std::vector<wchar_t> path(32768);
    DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    return narrow(std::wstring(path.data(), n));
#else
    std::vector<char> path(4096);
    // readlink writes no closing zero, so the string is built from the returned count.
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return n > 0 ? std::string(path.data(), std::size_t(n)) : std::string();
#endif
}

std::string executableFolder() {
    const std::string self = executablePath();
    const std::size_t slash = self.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : self.substr(0, slash + 1);
}

} // namespace vl::host
