#include "cli/NewVerb.h"

#include "base/WholeFile.h"
#include "cli/ProjectTemplates.h"

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace vl::host::cli {

namespace {

// A name that is a C++ namespace, a CMake target and a file name on every system alike.
bool isModuleName(const std::string& name) {
    if (name.empty() || name.size() > 40 || !(name[0] >= 'a' && name[0] <= 'z')) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// "my_level" -> "MyLevel".
std::string classPrefix(const std::string& name) {
    std::string prefix;
    bool upper = true;
    for (char c : name) {
        if (c == '_') {
            upper = true;
            continue;
        }
        prefix += upper && c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
        upper = false;
    }
    return prefix;
}

// A library number of the module's own, from its name (FNV-1a): six digits, 100000 to 999999.
std::uint32_t libraryNumber(const std::string& name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name)
        hash = (hash ^ std::uint8_t(c)) * 16777619u;
    return 100000u + hash % 900000u;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::string fillTemplate(const std::string& text, const std::string& name) {
    std::string filled = text;
    replaceAll(filled, "@name@", name);
    replaceAll(filled, "@Class@", classPrefix(name));
    replaceAll(filled, "@id@", "vlm." + name);
    replaceAll(filled, "@libraryNumber@", std::to_string(libraryNumber(name)));
    return filled;
}

int runNew(const NewOptions& options) {
    const std::string& name = options.name;
    if (!isModuleName(name)) {
        std::cerr << "vlhost: new: '" << name
                  << "' is no module name: a-z first, then a-z, 0-9 or _ (40 at most)\n";
        return 1;
    }
    const std::filesystem::path folder(name);
    std::error_code error;
    if (std::filesystem::exists(folder, error)) {
        std::cerr << "vlhost: new: " << name << " exists already: nothing written\n";
        return 1;
    }
    if (!std::filesystem::create_directory(folder, error)) {
        std::cerr << "vlhost: new: " << name << ": " << error.message() << "\n";
        return 1;
    }
    for (const ProjectTemplate& file : projectTemplates()) {
        const std::string text = fillTemplate(file.text, name);
        writeWholeFile((folder / fillTemplate(file.name, name)).string(), text.data(), text.size());
    }
    std::cout << "wrote " << name << "/: build it against the installed kit with\n"
              << "  cmake -S " << name << " -B " << name
              << "/build -DCMAKE_PREFIX_PATH=PREFIX && cmake --build " << name
              << "/build && ctest --test-dir " << name << "/build\n";
    return 0;
}

} // namespace vl::host::cli
