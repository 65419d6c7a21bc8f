// Writing a file whole or not at all: the bytes go to a fresh file beside the target, which replaces the
// target only once every byte is written and the file is closed without error. A full disk, a file size
// limit or a failing device leaves the target as it was and no partial file behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vl::host {

class WholeFile {
  public:
    // Opens the fresh file beside path. A path that names something other than a regular file (a device
    // such as /dev/full or /dev/stdout, a pipe) is opened and written in place, its writes and close
    // checked all the same. Every failure, here and below, throws std::runtime_error
    // "'path': cannot write: <the system's reason>".
    explicit WholeFile(std::string path);
    ~WholeFile(); // a file never committed is removed; the target stays as it was
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // The bytes after those written so far.
    void write(const void* bytes, std::size_t size);
    // The bytes over earlier ones at offset (a header whose sizes are known at the end); refused in place
    // on a device or a pipe, which cannot go back.
    void writeAt(std::uint64_t offset, const void* bytes, std::size_t size);
    // Closes the file, checking that it took every byte, and gives it the target's name.
    void commit();

    const std::string& path() const { return target; }
#if !defined(_WIN32)
    // The open file, for a library that writes and seeks through a descriptor of its own; commit() still
    // closes it.
    int descriptor() const {
        return fd;
    }
#endif

  private:
    [[noreturn]] void fail(const std::string& why) const;
    void discard();

    std::string target;
    std::string temporary; // the file written until commit(); empty when the target is written in place
    std::uint64_t end = 0; // bytes written through write()
#if defined(_WIN32)
    void* handle = nullptr;
#else
    int fd = -1;
#endif
};

// The whole of bytes as the file at path, through a WholeFile.
void writeWholeFile(const std::string& path, const void* bytes, std::size_t size);

} // namespace vl::host
