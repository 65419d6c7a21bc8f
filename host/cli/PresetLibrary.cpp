/*
 * Reads a folder of .shape files into a list sorted by name and answers lookups in it. read()
 * hands each file to readPreset(), whose exception is not caught, so one malformed file fails the
 * whole read. Lookups go through find(), which gives null for an unknown name; shape() turns that
 * null into an exception with a message for the user.
 */
#include "cli/PresetLibrary.h"

#include "cli/ExecutableFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vl::host {
namespace {

constexpr const char* extension = ".shape";

// std::getline() drops just the '\n', so a file with Windows line ends would otherwise keep a '\r'
// at the end of both texts.
std::string withoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    return line;
}

Preset readPreset(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    Preset preset;
    preset.name = file.stem().string();
    std::string description, shape, rest;
    std::getline(in, description);
    std::getline(in, shape);
    preset.description = withoutLineEnd(description);
    preset.shape = withoutLineEnd(shape);
    // Blank lines after the shape are accepted; any other line clears the shape, which makes the
    // test below refuse the file.
    while (std::getline(in, rest))
        if (!withoutLineEnd(rest).empty()) preset.shape.clear();
    // A file that cannot be opened never reaches end of file, so the eof() test refuses it too.
    if (!in.eof() || preset.description.empty() || preset.shape.empty() || preset.shape.front() != '(')
        throw std::runtime_error("'" + file.string() +
                                 "': a preset is a description line followed by a shape text line");
    return preset;
}

} // namespace

PresetLibrary PresetLibrary::read(const std::string& folder) {
    PresetLibrary library;
    library.where = folder;
    std::error_code error;
    // With the error code passed, a folder that cannot be opened yields an end iterator instead of
    // an exception, and the loop body never runs.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path& file = entry.path();
        if (file.extension() == extension && entry.is_regular_file())
            library.presets.push_back(readPreset(file));
    }
    // Directory iteration has no specified order.
    std::sort(library.presets.begin(), library.presets.end(),
              [](const Preset& a, const Preset& b) { return a.name < b.name; });
    return library;
}

std::string PresetLibrary::folderBesideExecutable() {
    return executableFolder() + "presets";
}

// The pointer leads into this library's own list, so it must not outlive the library.
const Preset* PresetLibrary::find(const std::string& name) const {
    for (const Preset& preset : presets)
        if (preset.name == name) return &preset;
    return nullptr;
}

std::string PresetLibrary::names() const {
    std::string list;
    for (const Preset& preset : presets)
        list += (list.empty() ? "" : ", ") + preset.name;
    return list;
}

const std::string& PresetLibrary::shape(const std::string& name) const {
    if (const Preset* preset = find(name)) return preset->shape;
    if (presets.empty()) throw std::runtime_error("unknown preset '" + name + "': no presets in " + where);
    throw std::runtime_error("unknown preset '" + name + "'; known presets: " + names());
}

} // namespace vl::host
