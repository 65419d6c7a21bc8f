// Bytes read by position, so that a reader of a file format never trusts a size it read: every position is
// 64 bits and is checked against length() before it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace vl::host {

class ByteReader {
  public:
    virtual ~ByteReader() = default;
    virtual std::uint64_t length() const = 0;
    // Up to size bytes from offset; fewer only at the end. Throws std::runtime_error when the system fails.
    virtual std::size_t readAt(std::uint64_t offset, void* into, std::size_t size) = 0;
};

// Bytes in memory: a file that a test or a fuzzer made.
class MemoryBytes final : public ByteReader {
  public:
    explicit MemoryBytes(std::vector<unsigned char> bytes) : bytes(std::move(bytes)) {}
    std::uint64_t length() const override { return bytes.size(); }
    std::size_t readAt(std::uint64_t offset, void* into, std::size_t size) override {
        if (offset >= bytes.size()) return 0;
        std::size_t n = std::size_t(bytes.size() - offset) < size ? std::size_t(bytes.size() - offset) : size;
        if (n) std::memcpy(into, bytes.data() + offset, n);
        return n;
    }

  private:
    std::vector<unsigned char> bytes;
};

// A regular file, opened for reading. Throws std::runtime_error "'path': cannot read: <why>".
std::unique_ptr<ByteReader> openFileBytes(const std::string& path);

} // namespace vl::host
