// One named curve of presets/: NAME.shape, a description line and then the text of pin 0.
#pragma once

#include <string>
#include <vector>

namespace vl::lv2 {

struct PresetFile {
    std::string name;        // the file name without ".shape"
    std::string description; // the first line
    std::string text;        // the second line
};

// Every NAME.shape in folder, sorted by name; none for a missing folder. Throws std::runtime_error naming a
// file that is not one description line and one text line.
std::vector<PresetFile> readPresetFolder(const std::string& folder);

} // namespace vl::lv2
