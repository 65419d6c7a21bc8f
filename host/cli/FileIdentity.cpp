/*
 * Reduces a path to an identity that can be compared: the numbers of an existing file, or its
 * folder's numbers plus a name for a file still to be made. identify() tries the path itself
 * before its folder, and sameFile() compares two such results. An identity holds for the moment of
 * the call, since creating the file changes it from the second form to the first.
 */
#include "cli/FileIdentity.h"
#include "base/Utf8Path.h"

#include <cctype>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace vl::host::cli {
namespace {

std::optional<FileIdentity> identifyExisting(const std::string& path) {
#if defined(_WIN32)
    // FILE_FLAG_BACKUP_SEMANTICS opens folders too; no access is asked, so a file in use still answers.
    HANDLE handle =
        CreateFileW(widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!known) return std::nullopt;
    // The index comes in two 32-bit halves: high 1 and low 2 make 0x100000002.
    return FileIdentity{
        info.dwVolumeSerialNumber, (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow, {}};
#else
    struct stat info {};
    // stat follows symbolic links, so a link and its target give the same numbers.
    if (stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{std::uint64_t(info.st_dev), std::uint64_t(info.st_ino), {}};
#endif
}

} // namespace

std::optional<FileIdentity> identify(const std::string& path) {
    if (path.empty()) return std::nullopt;
    if (auto existing = identifyExisting(path)) return existing;
    std::size_t slash = path.find_last_of("/\\");
    // "out/a.png" splits into "out/" and "a.png"; a bare "a.png" is looked up in ".".
    std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    auto identity = identifyExisting(folder);
    if (!identity) return identity;
    identity->name = path.substr(slash == std::string::npos ? 0 : slash + 1);
#if defined(_WIN32)
    // Windows file names do not tell case apart: Same.png and same.PNG are one file to be.
    for (char& c : identity->name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
#endif
    return identity;
}

bool sameFile(const std::string& a, const std::string& b) {
    auto first = identify(a);
    auto second = identify(b);
    // Two paths that both lack an identity do not count as the same file.
    return first && second && *first == *second;
}

} // namespace vl::host::cli
