/*
 * Connects --preset to the presets beside the executable; the folder is read anew at each call,
 * for the check as well as for the later lookup.
 */
#include "cli/PresetOption.h"

namespace vl::host::cli {

PresetLibrary installedPresets() {
    return PresetLibrary::read(PresetLibrary::folderBesideExecutable());
}

CLI::Option* addPresetOption(CLI::App* verb, std::string& name) {
    return verb
        ->add_option("--preset", name, "Named curve from the presets beside vlhost (see vlhost presets)")
        ->check([](const std::string& text) {
            try {
                installedPresets().shape(text);
                return std::string();
            } catch (const std::exception& e) {
                return std::string(e.what());
            }
        });
}

std::string presetShape(const std::string& name) {
    // Returned by value because shape() refers into a temporary library that is gone after this
    // statement.
    return installedPresets().shape(name);
}

} // namespace vl::host::cli
