// The ways a verb takes its curve, one at a time: --shape TEXT, --shape-file FILE and --preset NAME. Empty or
// blank text, given or read from a file, is the module's default curve, the straight line; white space around
// a text is dropped. A preset's name is checked against the names of the presets beside vlhost while the
// command line is read, so an unknown one is a usage error that lists the known names; its file is read
// only when the curve is asked for, and a broken one is then a failure that names the file.
#pragma once

#include "presets/PresetLibrary.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace vl::host::cli {

class CurveOptions {
  public:
    // Adds the options to verb; shapeHelp says what --shape does and what the verb takes without a curve.
    // withFile offers --shape-file as well.
    void add(CLI::App* verb, const std::string& shapeHelp, bool withFile = true);

    // The curve the user gave, or none, when the verb's own default applies. Throws std::runtime_error for a
    // shape file or a preset file that cannot be read.
    std::optional<std::string> text() const;
    // Whether any of the options was given.
    bool given() const;
    // What to call that curve: the preset's name, the shape file's name without its extension, or "shape".
    std::string name() const;

  private:
    std::string shape;
    std::string shapeFile;
    std::string preset;
    CLI::Option* shapeOption = nullptr;
    CLI::Option* fileOption = nullptr;
    CLI::Option* presetOption = nullptr;
};

// The presets beside the running vlhost.
PresetLibrary installedPresets();

// The shape text of a preset, read from its file; throws std::runtime_error when it cannot be read.
std::string presetShape(const std::string& name);

} // namespace vl::host::cli
