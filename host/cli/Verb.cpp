#include "host/cli/Verb.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <vector>

namespace vl::host::cli {
namespace {

std::string executablePath() {
#if defined(_WIN32)
    std::vector<char> path(32768);
    DWORD n = GetModuleFileNameA(nullptr, path.data(), DWORD(path.size()));
    return std::string(path.data(), n);
#else
    std::vector<char> path(4096);
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return n > 0 ? std::string(path.data(), std::size_t(n)) : std::string();
#endif
}

} // namespace

std::string defaultLibraryPath() {
#if defined(_WIN32)
    const char* name = "waveshaper.dll";
#else
    const char* name = "waveshaper.so";
#endif
    std::string self = executablePath();
    std::size_t slash = self.find_last_of("/\\");
    return slash == std::string::npos ? std::string(name) : self.substr(0, slash + 1) + name;
}

CLI::App* Verb::addCommand(CLI::App& app, const std::string& name, const std::string& description) {
    command = app.add_subcommand(name, description);
    library = defaultLibraryPath();
    command->add_option("--lib", library, "Module library to load")->capture_default_str();
    return command;
}

} // namespace vl::host::cli
