/*
 * Walks a RIFF file from chunk header to chunk header, reading no chunk bodies; the position kept
 * between calls of next() only moves forward.
 */
#include "sound/RiffChunks.h"

#include "sound/LittleEndian.h"

#include <stdexcept>

namespace vl::host {
namespace {

std::string fourCharacters(const unsigned char* bytes) {
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += bytes[i] >= 32 && bytes[i] < 127 ? char(bytes[i]) : '?';
    return text;
}

} // namespace

RiffChunks::RiffChunks(ByteReader& source) : bytes(source) {
    unsigned char header[12];
    if (bytes.readAt(0, header, 12) != 12 || fourCharacters(header) != "RIFF")
        throw std::runtime_error("not a RIFF file");
    kind = fourCharacters(header + 8);
}

std::optional<RiffChunk> RiffChunks::next() {
    const std::uint64_t length = bytes.length();
    unsigned char header[8];
    // The first test guards the unsigned subtraction, since a cut chunk leaves the position past
    // the end.
    if (at > length || length - at < 8 || bytes.readAt(at, header, 8) != 8) return std::nullopt;
    RiffChunk chunk;
    chunk.id = fourCharacters(header);
    chunk.at = at;
    chunk.size = readLittleEndian(header + 4, 4);
    // With length 50, a chunk at 36 claiming 100 bytes has 6 present, and the position becomes
    // 144, which ends the walk.
    const std::uint64_t follow = length - chunk.body();
    chunk.present = chunk.size < follow ? chunk.size : follow;
    // Chunks start on even positions: an odd size is followed by a pad byte. In 64 bits this cannot wrap.
    at = chunk.body() + std::uint64_t(chunk.size) + (chunk.size & 1u);
    return chunk;
}

} // namespace vl::host
