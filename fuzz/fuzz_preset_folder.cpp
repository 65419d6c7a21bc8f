// Arbitrary bytes as a folder of presets: file names, kinds and contents, written into a scratch folder that
// vlhost's preset reader then lists and reads.
//
// Input: a file count (u8, at most 8), then per file a name (text of up to 24 bytes, mapped onto letters,
// digits, '.', '-' and '_'), a kind (u8: 0 NAME.shape, 1 NAME.txt, 2 a folder NAME.shape, 3 NAME.SHAPE,
// 4 NAME.shape grown past the size limit), and the contents (text of up to 65535 bytes).
//
// Properties:
// - the list holds exactly the names of the regular files ending in ".shape", sorted, nothing read;
// - reading all gives one entry per name, each a preset or a problem, never both;
// - a preset is what its file says: a description line and a shape text line beginning with "(", both
//   without control characters but tabs and without white space at their ends, with nothing but blank lines
//   after them, within the size limit; any other file is a problem that names its path;
// - reading one preset by name gives what reading all gave for it, and a name the folder lacks is refused
//   with the known names.
#include "ByteReader.h"
#include "FuzzCheck.h"
#include "presets/PresetLibrary.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using vl::fuzz::require;
using vl::host::Preset;
using vl::host::PresetLibrary;

const fs::path& scratch() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "vl-fuzz-presets-XXXXXX").string();
        require(mkdtemp(&pattern[0]) != nullptr, "a scratch folder can be made");
        std::atexit([] { fs::remove_all(scratch()); });
        return fs::path(pattern);
    }();
    return folder;
}

std::string fileName(const std::string& bytes) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789.-_";
    std::string name;
    for (unsigned char c : bytes)
        name += letters[c % (sizeof letters - 1)];
    return name.empty() ? "p" : name;
}

bool blankAtEnd(const std::string& line) {
    return !line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r');
}

bool hasControl(const std::string& text) {
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\t') || c == 0x7f) return true;
    return false;
}

// What the file's bytes make, by the layout's rules read independently of the reader: a description and a
// shape, or nothing.
std::optional<Preset> expectedPreset(const std::string& name, const std::string& bytes) {
    if (bytes.size() > vl::host::maxPresetBytes) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    for (char c : bytes + "\n") {
        if (c != '\n') {
            line += c;
            continue;
        }
        while (blankAtEnd(line))
            line.pop_back();
        if (hasControl(line)) return std::nullopt;
        lines.push_back(line);
        line.clear();
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    if (lines.size() != 2 || lines[0].empty() || lines[1].empty() || lines[1][0] != '(') return std::nullopt;
    return Preset{name, lines[0], lines[1]};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& folder = scratch();
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove_all(entry.path());

    vl::fuzz::ByteReader in(data, size);
    std::map<std::string, std::optional<Preset>> expected; // by name, for the files listed
    const int files = in.u8() % 9;
    for (int f = 0; f < files; ++f) {
        const std::string name = fileName(in.text(24));
        const int kind = in.u8() % 5;
        const std::string bytes = in.text(65535);
        if (name == "." || name == ".." || fs::exists(folder / (name + ".shape")) ||
            fs::exists(folder / (name + ".txt")) || fs::exists(folder / (name + ".SHAPE")))
            continue;
        const fs::path path = folder / (name + (kind == 1 ? ".txt" : kind == 3 ? ".SHAPE" : ".shape"));
        if (kind == 2) {
            fs::create_directories(path);
            continue;
        }
        std::ofstream(path, std::ios::binary) << bytes;
        std::string contents = bytes;
        if (kind == 4) {
            fs::resize_file(path, vl::host::maxPresetBytes + 1 + bytes.size());
            contents.resize(vl::host::maxPresetBytes + 1 + bytes.size(), '\0');
        }
        // A name whose stem is empty (".shape") has no extension of that kind and is not listed.
        if (kind != 1 && kind != 3 && fs::path(path).extension() == ".shape")
            expected[fs::path(path).stem().string()] =
                expectedPreset(fs::path(path).stem().string(), contents);
    }

    const PresetLibrary library = PresetLibrary::at(folder.string());
    std::vector<std::string> names;
    for (const auto& [name, preset] : expected)
        names.push_back(name);
    require(library.list() == names, "the list holds exactly the .shape files, sorted by name");

    const std::vector<vl::host::PresetEntry> entries = library.readAll();
    require(entries.size() == names.size(), "reading all gives one entry per name");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const vl::host::PresetEntry& entry = entries[i];
        const std::optional<Preset>& want = expected[entry.name];
        require(entry.name == names[i], "entries come in the list's order");
        require(entry.preset.has_value() == entry.problem.empty(), "an entry is a preset or a problem");
        require(entry.preset.has_value() == want.has_value(),
                "a file is a preset exactly when its layout says so");
        std::optional<Preset> one;
        std::string oneProblem;
        try {
            one = library.read(entry.name);
        } catch (const std::runtime_error& e) {
            oneProblem = e.what();
        }
        if (entry.preset) {
            const Preset& p = *entry.preset;
            require(p.name == want->name && p.description == want->description && p.shape == want->shape,
                    "a preset is its file's description and shape line");
            require(!hasControl(p.description) && !hasControl(p.shape) && !blankAtEnd(p.description) &&
                        !blankAtEnd(p.shape),
                    "a preset's lines hold no control character and no white space at their ends");
            require(one && one->description == p.description && one->shape == p.shape,
                    "reading one preset gives what reading all gave");
        } else {
            const std::string path = (folder / (entry.name + ".shape")).string();
            require(entry.problem.rfind("'" + path + "': ", 0) == 0, "a problem names the file's path");
            require(oneProblem == entry.problem, "reading one broken preset fails as reading all did");
        }
    }

    const std::string missing = "missing-" + std::to_string(names.size());
    if (!library.has(missing)) {
        const std::string why = library.whyUnknown(missing);
        require(!why.empty() && why.find(library.names()) != std::string::npos,
                "an unknown name is refused with the known names");
    }
    return 0;
}
