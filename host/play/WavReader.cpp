/*
 * Turns the bytes of a WAV file into interleaved floats. readWav loads the whole file and hands
 * the bytes to parseWav, which walks the chunks first, noting the format and where the sound data
 * lies, and only then checks and decodes. Because decoding waits for the end of the walk, the
 * format chunk may come before or after the data chunk.
 */
#include "play/WavReader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vl::host::play {
namespace {

constexpr std::uint16_t formatPcm = 1;
constexpr std::uint16_t formatFloat = 3;
constexpr std::uint16_t formatExtensible = 0xFFFE;

// Reads little-endian whatever the host's byte order: it starts from the last byte and shifts up
// at each step, so 0x34 0x12 gives 0x1234. The result holds at most 4 bytes.
std::uint32_t le(const unsigned char* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

} // namespace

WavSound parseWav(const std::vector<unsigned char>& bytes, const std::string& name) {
    auto fail = [&](const std::string& why) { return std::runtime_error("'" + name + "': " + why); };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(bytes.data() + 8, "WAVE", 4))
        throw fail("not a WAV file");
    std::uint16_t tag = 0, bits = 0;
    WavSound sound;
    const unsigned char* data = nullptr;
    std::size_t dataSize = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const unsigned char* chunk = bytes.data() + at;
        std::size_t size = le(chunk + 4, 4);
        std::size_t available = std::min(size, bytes.size() - at - 8); // a cut-off file keeps what it has
        if (!std::memcmp(chunk, "fmt ", 4)) {
            if (available < 16) throw fail("format chunk too short");
            tag = std::uint16_t(le(chunk + 8, 2));
            sound.channels = std::int32_t(le(chunk + 10, 2));
            sound.sampleRate = std::int32_t(le(chunk + 12, 4));
            bits = std::uint16_t(le(chunk + 22, 2));
            if (tag == formatExtensible) {
                if (available < 40) throw fail("extensible format chunk too short");
                tag = std::uint16_t(le(chunk + 32, 2)); // the sub-format's first two bytes
            }
        } else if (!std::memcmp(chunk, "data", 4)) {
            data = chunk + 8;
            dataSize = available;
        }
        // Chunks start on even offsets, so an odd size has a pad byte after it: a size of 5 moves
        // 14 bytes on.
        at += 8 + size + (size & 1);
    }
    if (!sound.channels || !sound.sampleRate) throw fail("no format chunk");
    if (!data) throw fail("no data chunk");
    const bool pcm = tag == formatPcm && (bits == 16 || bits == 24);
    const bool real = tag == formatFloat && bits == 32;
    if (!pcm && !real) throw fail("only PCM 16 and 24-bit and 32-bit float WAV are read here");
    const std::size_t width = bits / 8;
    const std::size_t frame = width * std::size_t(sound.channels);
    // Whole frames only: 10 bytes of 16-bit stereo make 2 frames of 4 bytes, so 4 samples, and the
    // last 2 bytes are dropped. The checks above keep frame from being zero.
    const std::size_t count = dataSize / frame * std::size_t(sound.channels);
    sound.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = data + i * width;
        if (real) {
            std::uint32_t word = le(p, 4);
            std::memcpy(&sound.samples[i], &word, 4);
        } else if (bits == 16) {
            sound.samples[i] = float(std::int16_t(le(p, 2))) / 32768.0f;
        } else {
            // The shift up puts bit 23 in the sign bit and the shift down spreads it: 0xFFFFFF
            // becomes 0xFFFFFF00, then -1.
            std::int32_t value = std::int32_t(le(p, 3) << 8) >> 8; // sign from bit 23
            sound.samples[i] = float(value) / 8388608.0f;
        }
    }
    return sound;
}

WavSound readWav(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("'" + path + "': cannot read the file");
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    return parseWav(bytes, path);
}

} // namespace vl::host::play
