/*
 * Finds the presets of one folder and reads them on request. at only collects the sorted names;
 * the contents are opened and checked later, by read for one name or by readAll for the whole
 * list. A read first asks whyUnknown about the name and then goes through readPreset, which throws
 * a std::runtime_error naming the path when it does not accept the file.
 */
#include "presets/PresetLibrary.h"
#include "base/Utf8Path.h"

#include "base/RegularFile.h"
#include "base/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace vl::host {
namespace {

constexpr const char* extension = ".shape";
constexpr const char* layout = "a preset is a description line followed by a shape text line";

// The split has already cut off the line feed. A line of blanks alone becomes empty, which
// readPreset needs to drop blank lines at the end.
std::string withoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    return line;
}

// At most maxPresetBytes + 1 bytes of the file: enough to know that it is too large.
std::string headOf(const std::string& path) {
    if (std::string why = notRegularFile(path); !why.empty())
        throw std::runtime_error("'" + path + "': cannot read preset: " + why);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openFile(path, "rb"), std::fclose);
    if (!file) throw std::runtime_error("'" + path + "': cannot read preset: " + errnoText(errno));
    std::string bytes(maxPresetBytes + 1, '\0');
    std::size_t n = std::fread(&bytes[0], 1, bytes.size(), file.get());
    if (std::ferror(file.get()))
        throw std::runtime_error("'" + path + "': cannot read preset: " + errnoText(errno));
    bytes.resize(n);
    return bytes;
}

[[noreturn]] void notAPreset(const std::string& path, const std::string& why) {
    throw std::runtime_error("'" + path + "': not a preset (" + why + "): " + layout);
}

Preset readPreset(const std::string& name, const std::string& path) {
    const std::string bytes = headOf(path);
    if (bytes.size() > maxPresetBytes)
        notAPreset(path, "larger than " + std::to_string(maxPresetBytes / 1024) + " KiB");
    std::vector<std::string> lines;
    // A final line feed adds no empty line, since start then equals the size and the loop ends.
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    // Line ends are LF or CR LF; any other control character but a tab (a lone CR among them) is refused.
    for (std::string& line : lines) {
        // The line end goes first, or the CR of a CR LF would be refused below. The bytes are
        // compared as unsigned, so those of UTF-8 letters, 0x80 and up, do not count as below
        // 0x20.
        line = withoutLineEnd(line);
        for (unsigned char c : line)
            if ((c < 0x20 && c != '\t') || c == 0x7f) notAPreset(path, "it holds a control character");
    }
    // Only blank lines at the end are forgiven; one between the description and the shape makes
    // three lines and is refused.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    if (lines.empty()) notAPreset(path, "it is empty");
    if (lines.size() == 1) notAPreset(path, "it has no shape text line");
    if (lines.size() > 2) notAPreset(path, "it has more than two lines");
    Preset preset{name, lines[0], lines[1]};
    if (preset.description.empty()) notAPreset(path, "its description line is blank");
    if (preset.shape.empty() || preset.shape.front() != '(')
        notAPreset(path, "its second line does not begin with '('");
    return preset;
}

} // namespace

PresetLibrary PresetLibrary::at(const std::string& folder) {
    PresetLibrary library;
    library.where = folder;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty library instead of an
    // exception. The name kept is the stem, so a.b.shape becomes a.b.
    for (const auto& entry : std::filesystem::directory_iterator(pathOf(folder), error)) {
        const std::filesystem::path& file = entry.path();
        std::error_code kind;
        if (file.extension() == extension && entry.is_regular_file(kind))
            library.known.push_back(utf8Of(file.stem()));
    }
    // has uses a binary search and needs this order.
    std::sort(library.known.begin(), library.known.end());
    return library;
}

bool PresetLibrary::has(const std::string& name) const {
    return std::binary_search(known.begin(), known.end(), name);
}

std::string PresetLibrary::names() const {
    std::string list;
    for (const std::string& name : known)
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

std::string PresetLibrary::whyUnknown(const std::string& name) const {
    if (has(name)) return std::string();
    if (known.empty()) return "unknown preset '" + name + "': no presets in " + where;
    return "unknown preset '" + name + "'; known presets: " + names();
}

Preset PresetLibrary::read(const std::string& name) const {
    // The name must be one that at found, so '../a' is refused before a path is built. A file
    // deleted since then passes here and fails in readPreset.
    if (std::string why = whyUnknown(name); !why.empty()) throw std::runtime_error(why);
    return readPreset(name, utf8Of(pathOf(where) / pathOf(name + extension)));
}

std::vector<PresetEntry> PresetLibrary::readAll() const {
    std::vector<PresetEntry> entries;
    for (const std::string& name : known) {
        PresetEntry entry{name, std::nullopt, {}};
        // One unreadable preset does not end the list: its message goes into problem and its
        // preset stays empty.
        try {
            entry.preset = read(name);
        } catch (const std::runtime_error& e) {
            entry.problem = e.what();
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace vl::host
