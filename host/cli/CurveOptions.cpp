#include "cli/CurveOptions.h"
#include "base/Utf8Path.h"

#include "base/RegularFile.h"
#include "cli/ExecutableFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace vl::host::cli {
namespace {
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

[[noreturn]] void refuse(const std::string& path, const std::string& why) {
    throw std::runtime_error("'" + path + "': cannot read shape file: " + why);
}

// The text without white space at either end.
std::string trimmedShape(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// The trimmed contents of a readable regular file; refuses a missing path, a folder or another kind of file.
std::string readShapeFile(const std::string& path) {
    if (std::string why = notRegularFile(path); !why.empty()) refuse(path, why);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openFile(path, "rb"), std::fclose);
    if (!file) refuse(path, std::strerror(errno));
    std::string text;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        text.append(chunk, n);
    if (std::ferror(file.get())) refuse(path, std::strerror(errno));
    return trimmedShape(text);
}

CLI::Option* addPresetOption(CLI::App* verb, std::string& name) {
    return verb
        ->add_option("--preset", name, "Named curve from the presets beside vlhost (see vlhost presets)")
        ->check([](const std::string& text) { return installedPresets().whyUnknown(text); });
}

} // namespace

PresetLibrary installedPresets() {
    return PresetLibrary::at(executableFolder() + "presets");
}

std::string presetShape(const std::string& name) {
    return installedPresets().shape(name);
}

void CurveOptions::add(CLI::App* verb, const std::string& shapeHelp, bool withFile) {
    shapeOption = verb->add_option("--shape", shape, shapeHelp);
    presetOption = addPresetOption(verb, preset);
    shapeOption->excludes(presetOption);
    if (!withFile) return;
    fileOption = verb->add_option("--shape-file", shapeFile, "File holding the shape text");
    shapeOption->excludes(fileOption);
    fileOption->excludes(presetOption);
}

bool CurveOptions::given() const {
    for (const CLI::Option* option : {shapeOption, fileOption, presetOption})
        if (option && option->count()) return true;
    return false;
}

std::optional<std::string> CurveOptions::text() const {
    if (!preset.empty()) return presetShape(preset);
    if (!shapeFile.empty()) return readShapeFile(shapeFile);
    if (shapeOption && shapeOption->count()) return trimmedShape(shape);
    return std::nullopt;
}

std::string CurveOptions::name() const {
    if (!preset.empty()) return preset;
    if (!shapeFile.empty()) return utf8Of(pathOf(shapeFile).stem());
    return "shape";
}

} // namespace vl::host::cli
