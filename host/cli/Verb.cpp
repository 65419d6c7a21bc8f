/*
 * Gives a verb its subcommand and the shared --lib option, with the library in vlhost's own folder
 * as default.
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

CLI::App* Verb::addCommand(CLI::App& app, const std::string& name, const std::string& description) {
    command = app.add_subcommand(name, description);
    // Set before the option is added, since capture_default_str copies the current value into the
    // help.
    library = defaultLibraryPath();
    command->add_option("--lib", library, "Module library to load")->capture_default_str();
    return command;
}

} // namespace vl::host::cli
