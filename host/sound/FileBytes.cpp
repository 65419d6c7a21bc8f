/*
 * Opens a regular file for reading by position, through CreateFileW and ReadFile on Windows and
 * open and pread elsewhere. openFileBytes hands it out as a ByteReader. The length is taken once,
 * at opening, and readAt asks for nothing at or past it, even if the file grows meanwhile.
 * cannotRead turns system failures into exceptions that name the path.
 */
#include "base/Utf8Path.h"
#include "sound/ByteReader.h"

#include "base/SystemError.h"

#include <stdexcept>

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

[[noreturn]] void cannotRead(const std::string& path, const std::string& why) {
    throw std::runtime_error("'" + path + "': cannot read: " + why);
}

#if defined(_WIN32)

class FileBytes final : public ByteReader {
  public:
    explicit FileBytes(const std::string& path) : name(path) {
        file = CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) cannotRead(path, windowsErrorText(GetLastError()));
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(file, &size)) {
            // The error is taken before CloseHandle, which may replace it. The handle is closed
            // here because a constructor that throws gets no destructor call.
            DWORD error = GetLastError();
            CloseHandle(file);
            cannotRead(path, windowsErrorText(error));
        }
        bytes = std::uint64_t(size.QuadPart);
    }
    ~FileBytes() override { CloseHandle(file); }

    std::uint64_t length() const override { return bytes; }

    std::size_t readAt(std::uint64_t offset, void* into, std::size_t size) override {
        std::size_t done = 0;
        while (done < size && offset + done < bytes) {
            OVERLAPPED at{};
            // The 64-bit position goes in as two halves: 0x100000010 gives Offset 0x10 and
            // OffsetHigh 1.
            at.Offset = DWORD((offset + done) & 0xFFFFFFFFu);
            at.OffsetHigh = DWORD((offset + done) >> 32);
            // ReadFile counts in 32 bits, so a request goes in pieces of at most 1 GiB: 2.5 GiB
            // takes three full reads.
            DWORD chunk = DWORD(size - done < 0x40000000u ? size - done : 0x40000000u), got = 0;
            if (!ReadFile(file, static_cast<char*>(into) + done, chunk, &got, &at)) {
                DWORD error = GetLastError();
                if (error == ERROR_HANDLE_EOF) break;
                cannotRead(name, windowsErrorText(error));
            }
            // No bytes although the length promised some, as when the file was cut after opening:
            // the caller gets a short count, not an error.
            if (got == 0) break;
            done += got;
        }
        return done;
    }

  private:
    std::string name;
    HANDLE file = INVALID_HANDLE_VALUE;
    std::uint64_t bytes = 0;
};

#else

class FileBytes final : public ByteReader {
  public:
    explicit FileBytes(const std::string& path) : name(path) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) cannotRead(path, errnoText(errno));
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            int error = errno;
            ::close(fd);
            cannotRead(path, errnoText(error));
        }
        // A directory can be opened for reading too, but only a regular file's st_size can serve
        // as length().
        if (!S_ISREG(info.st_mode)) {
            ::close(fd);
            cannotRead(path, "not a regular file");
        }
        bytes = std::uint64_t(info.st_size);
    }
    ~FileBytes() override { ::close(fd); }

    std::uint64_t length() const override { return bytes; }

    std::size_t readAt(std::uint64_t offset, void* into, std::size_t size) override {
        std::size_t done = 0;
        while (done < size && offset + done < bytes) {
            ssize_t got = ::pread(fd, static_cast<char*>(into) + done, size - done, off_t(offset + done));
            // A signal came before any byte was read; done has not moved, so the same position is
            // tried again.
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) cannotRead(name, errnoText(errno));
            if (got == 0) break;
            done += std::size_t(got);
        }
        return done;
    }

  private:
    std::string name;
    int fd = -1;
    std::uint64_t bytes = 0;
};

#endif

} // namespace

std::unique_ptr<ByteReader> openFileBytes(const std::string& path) {
    return std::make_unique<FileBytes>(path);
}

} // namespace vl::host
