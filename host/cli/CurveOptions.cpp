/*
 * Turns whichever curve option was given into shape text, and supplies the preset that a verb
 * falls back on. text() tries the preset, then the shape file, then the typed text; name() follows
 * the same order, so the label matches the curve. Failures travel as std::runtime_error, which
 * only defaultCurveText() catches here, turning it into a message and no curve.
 */
#include "cli/CurveOptions.h"

#include "base/RegularFile.h"
#include "base/Utf8Path.h"
#include "cli/ExecutableFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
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
    // Keeps the half-open range from first to last: " a b \n" ends with first 1 and last 4, giving
    // "a b". In blank text first runs up to last and the result is empty.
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
    // fread returns 0 both at the end of the file and on an error; without this check a partly
    // read shape would pass as whole.
    if (std::ferror(file.get())) refuse(path, std::strerror(errno));
    return trimmedShape(text);
}

} // namespace

PresetLibrary installedPresets() {
    return PresetLibrary::at(executableFolder() + "presets");
}

std::string presetShape(const std::string& name) {
    return installedPresets().shape(name);
}

std::optional<std::string> defaultCurveText() {
    try {
        return presetShape(defaultCurvePreset);
    } catch (const std::runtime_error& e) {
        std::cerr << "vlhost: " << e.what() << " (the module keeps its own curve)\n";
        return std::nullopt;
    }
}

std::optional<std::string> CurveOptions::text() const {
    if (!preset.empty()) return presetShape(preset);
    if (!shapeFile.empty()) return readShapeFile(shapeFile);
    // Tests the flag, not the text: an empty --shape must return an empty string, because nullopt
    // would bring in the verb's own default.
    if (shapeGiven) return trimmedShape(shape);
    return std::nullopt;
}

std::string CurveOptions::name() const {
    if (!preset.empty()) return preset;
    if (!shapeFile.empty()) return utf8Of(pathOf(shapeFile).stem());
    return "shape";
}

} // namespace vl::host::cli
