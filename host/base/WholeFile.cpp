/*
 * Writes through a temporary file in the target's folder: create it, write everything, close it,
 * then rename it over the target, so a failure before the rename leaves the old file in place. On
 * failure the temporary is deleted and fail() throws with the caller's path, not the temporary's.
 * Outside Windows, an existing path that is not a regular file is opened and written directly.
 */
#include "base/WholeFile.h"

#include "base/SystemError.h"

#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vl::host {
namespace {

[[noreturn]] void fail(const std::string& path, const std::string& why) {
    throw std::runtime_error("'" + path + "': cannot write: " + why);
}

// The separator stays on so that a file name can be appended: "out/a.png" gives "out/", and a bare
// name gives an empty string.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

#if defined(_WIN32)

// The bytes to an open file; answers the Windows error of a failure, 0 when all were written.
DWORD writeAll(HANDLE file, const char* bytes, std::size_t size) {
    while (size > 0) {
        // WriteFile takes a 32-bit count, so large data goes out in pieces of at most 1 GiB.
        DWORD chunk = DWORD(size < 0x40000000u ? size : 0x40000000u), written = 0;
        if (!WriteFile(file, bytes, chunk, &written, nullptr)) return GetLastError();
        // Without this, a success that wrote nothing could repeat the loop for ever.
        if (written == 0) return ERROR_WRITE_FAULT;
        bytes += written;
        size -= written;
    }
    return 0;
}

#else

// The bytes to an open descriptor, then its close; answers errno of the first failure, 0 when all went well.
int writeAndClose(int fd, const char* bytes, std::size_t size) {
    int error = 0;
    while (size > 0 && !error) {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write that returns 0 sets no errno, so a full disk is reported in its place.
            error = written < 0 ? errno : ENOSPC;
            break;
        }
        bytes += written;
        size -= std::size_t(written);
    }
    // Closed after a failed write too, so the descriptor does not leak; close can report a late
    // write error, but an earlier one is kept.
    if (::close(fd) != 0 && !error) error = errno;
    return error;
}

#endif

} // namespace

#if defined(_WIN32)

void writeWholeFile(const std::string& path, const void* bytes, std::size_t size) {
    std::string folder = folderOf(path);
    char temporary[MAX_PATH + 1] = {};
    // The 0 makes the call create the file under a unique name, which is why the failures below
    // delete it.
    if (!GetTempFileNameA(folder.empty() ? "." : folder.c_str(), "vlh", 0, temporary))
        fail(path, windowsErrorText(GetLastError()));
    HANDLE file =
        CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Read before DeleteFileA, which can replace the last error.
        DWORD error = GetLastError();
        DeleteFileA(temporary);
        fail(path, windowsErrorText(error));
    }
    DWORD error = writeAll(file, static_cast<const char*>(bytes), size);
    if (!CloseHandle(file) && !error) error = GetLastError();
    if (!error && !MoveFileExA(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING)) error = GetLastError();
    if (error) {
        DeleteFileA(temporary);
        fail(path, windowsErrorText(error));
    }
}

#else

void writeWholeFile(const std::string& path, const void* bytes, std::size_t size) {
    const char* data = static_cast<const char*>(bytes);
    struct stat existing {};
    // stat follows links, so a link to a device is written in place too; a path that does not
    // exist goes on to the temporary.
    if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) fail(path, errnoText(errno));
        if (int error = writeAndClose(fd, data, size)) fail(path, errnoText(error));
        return;
    }

    std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary = folderOf(path) + "." + name + ".XXXXXX";
    // mkstemp writes the chosen name over the XXXXXX, so rename and unlink below use the real one.
    int fd = ::mkstemp(&temporary[0]);
    if (fd < 0) fail(path, errnoText(errno));
    // mkstemp makes the file private; give it the permissions a new file would get.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    int error = writeAndClose(fd, data, size);
    if (!error && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(temporary.c_str());
        fail(path, errnoText(error));
    }
}

#endif

} // namespace vl::host
