/*
 * Collects output in a temporary file in the target's own folder and renames it over the target at
 * the end. The constructor opens the file, write and writeAt fill it, and commit closes and
 * renames it, after which nothing more may be written. Every failure ends in an exception, and
 * discard, run by the destructor too, removes a temporary that was not committed. On POSIX systems
 * a target that exists and is not a regular file is opened directly, marked by an empty temporary
 * name.
 */
#include "base/WholeFile.h"
#include "base/Utf8Path.h"

#include "base/SystemError.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vl::host {
namespace {

// Keeps the closing slash, so that a file name can be appended directly: "out/a.png" gives "out/",
// and "a.png" gives an empty string, meaning the current folder.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

void WholeFile::fail(const std::string& why) const {
    throw std::runtime_error("'" + target + "': cannot write: " + why);
}

void writeWholeFile(const std::string& path, const void* bytes, std::size_t size) {
    WholeFile file(path);
    file.write(bytes, size);
    file.commit();
}

#if defined(_WIN32)

namespace {

// The bytes at offset through a positioned write; answers the Windows error of a failure, 0 when all were
// written.
DWORD writeAllAt(HANDLE file, std::uint64_t offset, const char* bytes, std::size_t size) {
    while (size > 0) {
        OVERLAPPED at{};
        // The 64-bit offset goes in as two halves: 0x100000005 becomes Offset 5 and OffsetHigh 1.
        at.Offset = DWORD(offset & 0xFFFFFFFFu);
        at.OffsetHigh = DWORD(offset >> 32);
        // WriteFile counts in 32 bits, so large data goes in pieces of at most 0x40000000 bytes:
        // 0x50000000 bytes take one full piece, then 0x10000000.
        DWORD chunk = DWORD(size < 0x40000000u ? size : 0x40000000u), written = 0;
        if (!WriteFile(file, bytes, chunk, &written, &at)) return GetLastError();
        if (written == 0) return ERROR_WRITE_FAULT;
        bytes += written;
        size -= written;
        offset += written;
    }
    return 0;
}

} // namespace

WholeFile::WholeFile(std::string path) : target(std::move(path)) {
    std::string folder = folderOf(target);
    wchar_t name[MAX_PATH + 1] = {};
    // With 0 as its number this call also creates the file, so its name is kept at once for
    // discard to delete.
    if (!GetTempFileNameW(widen(folder.empty() ? "." : folder).c_str(), L"vlh", 0, name))
        fail(windowsErrorText(GetLastError()));
    temporary = narrow(name);
    HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        // A constructor that throws gets no destructor call, so the temporary is removed by hand,
        // after the error code is saved from being overwritten.
        discard();
        fail(windowsErrorText(error));
    }
    handle = file;
}

WholeFile::~WholeFile() {
    discard();
}

void WholeFile::discard() {
    // Closed before deleting, since the handle was opened without sharing. Both members are reset,
    // which makes a second call do nothing.
    if (handle) CloseHandle(HANDLE(handle));
    handle = nullptr;
    if (!temporary.empty()) DeleteFileW(widen(temporary).c_str());
    temporary.clear();
}

void WholeFile::write(const void* bytes, std::size_t size) {
    // Appends at end, which writeAt leaves alone: bytes patched in earlier in the file do not move
    // where the next write goes.
    writeAt(end, bytes, size);
    end += size;
}

void WholeFile::writeAt(std::uint64_t offset, const void* bytes, std::size_t size) {
    if (DWORD error = writeAllAt(HANDLE(handle), offset, static_cast<const char*>(bytes), size))
        fail(windowsErrorText(error));
}

void WholeFile::commit() {
    HANDLE file = HANDLE(handle);
    // Cleared before closing, so that discard cannot close the same handle again. The move has to
    // wait for the close, which may itself report an error.
    handle = nullptr;
    DWORD error = CloseHandle(file) ? 0 : GetLastError();
    if (!error && !MoveFileExW(widen(temporary).c_str(), widen(target).c_str(), MOVEFILE_REPLACE_EXISTING))
        error = GetLastError();
    if (error) {
        discard();
        fail(windowsErrorText(error));
    }
    temporary.clear();
}

#else

namespace {

// Every byte through write (at offset, when one is given); answers errno of a failure, 0 when all went.
int writeAll(int fd, const char* bytes, std::size_t size, const std::uint64_t* offset) {
    std::uint64_t at = offset ? *offset : 0;
    while (size > 0) {
        // pwrite leaves the file position alone, so plain writes carry on where they stopped.
        // Without an offset, write is used, which also works on a pipe, where pwrite fails.
        ssize_t written = offset ? ::pwrite(fd, bytes, size, off_t(at)) : ::write(fd, bytes, size);
        // A signal arrived before any byte went; the same piece is tried again.
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        if (written == 0) return ENOSPC;
        bytes += written;
        size -= std::size_t(written);
        at += std::uint64_t(written);
    }
    return 0;
}

} // namespace

WholeFile::WholeFile(std::string path) : target(std::move(path)) {
    struct stat existing {};
    // Renaming over a device or pipe would put a regular file in its place, so it is written
    // directly. A folder also comes this way, and open refuses it.
    if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) fail(errnoText(errno));
        return;
    }
    std::size_t slash = target.find_last_of('/');
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // For "out/a.png" the template is "out/.a.png.XXXXXX"; mkstemp replaces the X's in place, so
    // temporary then holds the real name.
    temporary = folderOf(target) + "." + name + ".XXXXXX";
    fd = ::mkstemp(&temporary[0]);
    if (fd < 0) {
        int error = errno;
        // No file was made, so the name is dropped; errno was saved first.
        temporary.clear();
        fail(errnoText(error));
    }
    // mkstemp makes the file private; give it the permissions a new file would get.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
}

WholeFile::~WholeFile() {
    discard();
}

void WholeFile::discard() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    // Empty for a target written in place, which therefore is never unlinked.
    if (!temporary.empty()) ::unlink(temporary.c_str());
    temporary.clear();
}

void WholeFile::write(const void* bytes, std::size_t size) {
    if (int error = writeAll(fd, static_cast<const char*>(bytes), size, nullptr)) fail(errnoText(error));
    end += size;
}

void WholeFile::writeAt(std::uint64_t offset, const void* bytes, std::size_t size) {
    if (int error = writeAll(fd, static_cast<const char*>(bytes), size, &offset)) fail(errnoText(error));
}

void WholeFile::commit() {
    int closing = fd;
    fd = -1;
    int error = ::close(closing) != 0 ? errno : 0;
    // The rename is skipped after a failed close, leaving the old target untouched, and for a
    // target written in place, which has nothing to rename.
    if (!error && !temporary.empty() && std::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error) {
        discard();
        fail(errnoText(error));
    }
    temporary.clear();
}

#endif

} // namespace vl::host
