// The presets a bundle carries for its module's first text pin: Contents/Resources/presets/NAME.shape, a line
// that says what the preset does and a line holding the text, in the order of their names.
#pragma once

#include <string>
#include <vector>

namespace vl::vst3 {

struct Preset {
    std::string name; // the file's name without ".shape"
    std::string text;
};

// The presets beside the plug-in library at bridgePath (Contents/ARCH/NAME): none when the folder is missing;
// a file without a second line is left out.
std::vector<Preset> bundlePresets(const std::string& bridgePath);

} // namespace vl::vst3
