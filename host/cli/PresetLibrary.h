// Named curves: a folder of NAME.shape files, each a one-line description followed by a shape text.
// The folder lies beside the executable (the build copies the source tree's presets/ there, and a
// package ships it beside the binaries), so one rule serves the build folder and an unpacked package.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vl::host {

struct Preset {
    std::string name;        // the file name without ".shape"
    std::string description; // the first line
    std::string shape;       // the second line
};

class PresetLibrary {
  public:
    // [any thread] reads every NAME.shape in folder, sorted by name; a missing folder gives an empty library.
    // Throws std::runtime_error naming a file that is not a description line and a shape line.
    static PresetLibrary read(const std::string& folder);
    // The presets/ folder beside the running executable.
    static std::string folderBesideExecutable();

    const std::vector<Preset>& all() const { return presets; }
    const Preset* find(const std::string& name) const;
    // "identity, soft-saturation, ..." for messages.
    std::string names() const;
    const std::string& folder() const { return where; }

    // The preset's shape text; throws std::runtime_error listing the known names for an unknown one.
    const std::string& shape(const std::string& name) const;

  private:
    std::string where;
    std::vector<Preset> presets;
};

} // namespace vl::host
