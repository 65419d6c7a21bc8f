#include "cli/CurveOptions.h"

#include "cli/PresetOption.h"
#include "cli/ShapeText.h"

#include <filesystem>

namespace vl::host::cli {

void CurveOptions::add(CLI::App* verb, const std::string& shapeHelp, bool withFile) {
    shapeOption = verb->add_option("--shape", shape, shapeHelp);
    CLI::Option* named = addPresetOption(verb, preset);
    shapeOption->excludes(named);
    if (!withFile) return;
    CLI::Option* file = verb->add_option("--shape-file", shapeFile, "File holding the shape text");
    shapeOption->excludes(file);
    file->excludes(named);
}

std::optional<std::string> CurveOptions::text() const {
    if (!preset.empty()) return presetShape(preset);
    if (!shapeFile.empty()) return readShapeFile(shapeFile);
    if (shapeOption && shapeOption->count()) return trimmedShape(shape);
    return std::nullopt;
}

std::string CurveOptions::name() const {
    if (!preset.empty()) return preset;
    if (!shapeFile.empty()) return std::filesystem::path(shapeFile).stem().string();
    return "shape";
}

} // namespace vl::host::cli
