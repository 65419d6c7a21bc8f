/*
 * Sorts what a path names into regular file or something else, once through Windows handles and
 * once through POSIX stat, with one helper wording both refusals. A path that cannot be queried
 * comes back empty just as a regular file does, so an empty answer is no proof that the file
 * exists.
 */
#include "base/RegularFile.h"
#include "base/Utf8Path.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace vl::host {
namespace {

std::string refusal(const char* kind) {
    return std::string("not a regular file but a ") + kind;
}

} // namespace

#if defined(_WIN32)
std::string notRegularFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(widen(path).c_str());
    // Folders are settled here because a folder's handle also reports FILE_TYPE_DISK and would
    // pass below as a regular file.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return refusal("directory");
    // Devices (NUL, COM1) and pipes have attributes of a file: the kind of what opens tells them apart.
    // Opened for no access, which neither waits nor changes anything.
    HANDLE file = CreateFileW(widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    const DWORD type = GetFileType(file);
    CloseHandle(file);
    switch (type) {
    case FILE_TYPE_DISK: return {};
    case FILE_TYPE_CHAR: return refusal("character device");
    case FILE_TYPE_PIPE: return refusal("pipe");
    default: return refusal("file of unknown type");
    }
}
#else
std::string notRegularFile(const std::string& path) {
    struct stat info {};
    // stat rather than lstat, so a link is judged by its target; a dangling link fails here and
    // counts as nothing there.
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
    if (S_ISDIR(info.st_mode)) return refusal("directory");
    if (S_ISFIFO(info.st_mode)) return refusal("FIFO special file");
    if (S_ISCHR(info.st_mode)) return refusal("character special file");
    if (S_ISBLK(info.st_mode)) return refusal("block special file");
    if (S_ISSOCK(info.st_mode)) return refusal("socket");
    return refusal("file of unknown type");
}
#endif

} // namespace vl::host
