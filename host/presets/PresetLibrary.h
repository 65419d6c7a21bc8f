// Named curves: a folder of NAME.shape files, each a one-line description followed by a shape text: for
// vlhost, the folder beside the executable (the build copies the source tree's presets/ there, and a package
// ships it beside the binaries); for the LV2 bundles, the source tree's. The library lists the names from the
// folder and reads a file only when its preset is asked for, so a broken or stray file costs nothing to the
// others.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vl::host {

struct Preset {
    std::string name;        // the file name without ".shape"
    std::string description; // the first line
    std::string shape;       // the second line
};

// A shape text is a line of some hundred bytes; a file far larger than any preset is refused unread.
constexpr std::size_t maxPresetBytes = 64 * 1024;

// One file of the folder as the listing reads it: its preset, or why it is none.
struct PresetEntry {
    std::string name;
    std::optional<Preset> preset;
    std::string problem; // "'<path>': <reason>" when there is no preset
};

class PresetLibrary {
  public:
    // [any thread] the names of the regular files NAME.shape in folder, sorted; reads none of them. A
    // missing folder gives an empty library.
    static PresetLibrary at(const std::string& folder);

    const std::vector<std::string>& list() const { return known; }
    bool has(const std::string& name) const;
    // "identity, soft-saturation, ..." for messages.
    std::string names() const;
    const std::string& folder() const { return where; }
    // Empty for a name the folder has; else the message: the known names, or that there are none.
    std::string whyUnknown(const std::string& name) const;

    // Reads that preset's file, and only that one. Throws std::runtime_error for an unknown name (listing
    // the known ones) and for a file that cannot be read or is not a description line, a shape text line
    // (beginning with "(") and nothing more but blank lines, without control characters but tabs, within
    // maxPresetBytes.
    Preset read(const std::string& name) const;
    // The preset's shape text, as read.
    std::string shape(const std::string& name) const { return read(name).shape; }
    // Every file, each read in turn; a broken one is an entry with its problem, and the rest are read.
    std::vector<PresetEntry> readAll() const;

  private:
    std::string where;
    std::vector<std::string> known;
};

} // namespace vl::host
