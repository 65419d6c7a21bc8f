/*
 * Reads the preset files of a bundle into pairs of name and text, sorted because a directory
 * listing has no fixed order.
 */
#include "BundlePresets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace vl::vst3 {

std::vector<Preset> bundlePresets(const std::string& bridgePath) {
    namespace fs = std::filesystem;
    std::vector<Preset> presets;
    std::error_code error;
    const fs::path folder = fs::u8path(bridgePath).parent_path().parent_path() / "Resources" / "presets";
    // The error_code forms do not throw: a missing folder sets error and the loop body never runs.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& file = it->path();
        if (file.extension() != ".shape") continue;
        std::ifstream in(file);
        std::string description, text;
        if (!std::getline(in, description) || !std::getline(in, text)) continue;
        // getline leaves the '\r' of a CRLF line ending, which would otherwise become part of the
        // text.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        presets.push_back({file.stem().u8string(), text});
    }
    std::sort(presets.begin(), presets.end(),
              [](const Preset& a, const Preset& b) { return a.name < b.name; });
    return presets;
}

} // namespace vl::vst3
