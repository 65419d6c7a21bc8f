// The ways a verb takes its curve, one at a time: --shape TEXT, --shape-file FILE and --preset NAME, as the
// command line filled them. Empty or blank text, given or read from a file, is the module's default curve,
// the straight line; white space around a text is dropped. A preset's name was checked against the presets
// beside vlhost while the command line was read; its file is read only when the curve is asked for, and a
// broken one is then a failure that names the file.
#pragma once

#include "presets/PresetLibrary.h"

#include <optional>
#include <string>

namespace vl::host::cli {

struct CurveOptions {
    std::string shape;
    bool shapeGiven = false; // --shape was given, if only as empty text
    std::string shapeFile;   // empty: not given
    std::string preset;      // empty: not given

    // The curve the user gave, or none, when the verb's own default applies. Throws std::runtime_error for a
    // shape file or a preset file that cannot be read.
    std::optional<std::string> text() const;
    // Whether any of the options was given.
    bool given() const { return shapeGiven || !shapeFile.empty() || !preset.empty(); }
    // What to call that curve: the preset's name, the shape file's name without its extension, or "shape".
    std::string name() const;
};

// The presets beside the running vlhost.
PresetLibrary installedPresets();

// The shape text of a preset, read from its file; throws std::runtime_error when it cannot be read.
std::string presetShape(const std::string& name);

// The curve a verb that runs sound gives the waveshaper when none is asked for: the preset of this name.
constexpr const char* defaultCurvePreset = "soft-saturation";

// That preset's text where it lies readable beside vlhost; none otherwise, and then the module keeps its own
// curve (said once on standard error).
std::optional<std::string> defaultCurveText();

} // namespace vl::host::cli
