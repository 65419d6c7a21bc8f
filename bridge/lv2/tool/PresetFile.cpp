/*
 * Reads a folder of two-line preset files into a sorted list. One malformed file throws and so
 * fails the whole read.
 */
#include "tool/PresetFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vl::lv2 {
namespace {

std::string trimmedLine(std::string line) {
    // Also drops the '\r' that a binary read keeps from CRLF files; leading blanks stay.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    return line;
}

PresetFile readPreset(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    PresetFile preset;
    preset.name = path.stem().string();
    std::string description, text, rest;
    std::getline(in, description);
    std::getline(in, text);
    preset.description = trimmedLine(description);
    preset.text = trimmedLine(text);
    bool extra = false;
    // Blank lines after the second are accepted; any other content marks the file as malformed.
    while (std::getline(in, rest))
        extra = extra || !trimmedLine(rest).empty();
    if (extra || preset.description.empty() || preset.text.empty())
        throw std::runtime_error("'" + path.string() + "': a preset is a description line and a text line");
    return preset;
}

} // namespace

std::vector<PresetFile> readPresetFolder(const std::string& folder) {
    std::vector<PresetFile> presets;
    std::error_code error;
    // With the error code, a folder that cannot be opened yields an end iterator, hence an empty
    // list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".shape" && entry.is_regular_file())
            presets.push_back(readPreset(entry.path()));
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(presets.begin(), presets.end(),
              [](const PresetFile& a, const PresetFile& b) { return a.name < b.name; });
    return presets;
}

} // namespace vl::lv2
