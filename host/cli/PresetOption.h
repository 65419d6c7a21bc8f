// --preset NAME for the verbs that take a curve: the name is checked against the presets beside vlhost
// while the command line is read, so an unknown one is a usage error that lists the known names.
#pragma once

#include "cli/PresetLibrary.h"

#include <CLI/CLI.hpp>

#include <string>

namespace vl::host::cli {

// The presets beside the running vlhost.
PresetLibrary installedPresets();

CLI::Option* addPresetOption(CLI::App* verb, std::string& name);

// The shape text of a preset that the option has already checked.
std::string presetShape(const std::string& name);

} // namespace vl::host::cli
