// The chunks of a RIFF file (WAV is one), one after another. Positions are 64 bits and every chunk is
// measured against the file's length: a size that claims more than follows ends the walk at that chunk
// instead of wrapping a position back onto it, and a size of 0 still moves on by the chunk's header.
#pragma once

#include "sound/ByteReader.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vl::host {

struct RiffChunk {
    std::string id;            // its four characters, unprintable bytes shown as '?'
    std::uint64_t at = 0;      // where its 8-byte header starts
    std::uint32_t size = 0;    // the size its header claims
    std::uint64_t present = 0; // how many of those bytes the file holds: fewer in a cut file
    std::uint64_t body() const { return at + 8; }
    bool cut() const { return present < size; }
};

class RiffChunks {
  public:
    // Reads the file's 12-byte header. Throws std::runtime_error "not a RIFF file" (without a file name:
    // the caller knows it) when it is not one.
    explicit RiffChunks(ByteReader& bytes);
    // The four characters after "RIFF" and the size: "WAVE" for a WAV file.
    const std::string& form() const { return kind; }
    // The next chunk, none after the last one.
    std::optional<RiffChunk> next();

  private:
    ByteReader& bytes;
    std::string kind;
    std::uint64_t at = 12;
};

} // namespace vl::host
