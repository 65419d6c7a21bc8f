/*
 * Reads shape text from a file and strips the white space around it. Every failure goes through
 * refuse(), so each message has the same form and names the path.
 */
#include "cli/ShapeText.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

} // namespace

// The two ends close in on each other and stop when they meet, so blank text gives an empty
// string.
std::string trimmedShape(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

std::string readShapeFile(const std::string& path) {
    struct stat info {};
    // The kind of file is checked before opening, because opening a pipe could block.
    if (stat(path.c_str(), &info) != 0) refuse(path, std::strerror(errno));
    if (S_ISDIR(info.st_mode)) refuse(path, "it is a folder");
    if (!S_ISREG(info.st_mode)) refuse(path, "not a regular file");

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) refuse(path, std::strerror(errno));
    std::string text;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        text.append(chunk, n);
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    if (std::ferror(file.get())) refuse(path, std::strerror(errno));
    return trimmedShape(text);
}

} // namespace vl::host::cli
