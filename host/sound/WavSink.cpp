/*
 * Writes interleaved floats as a 32-bit float WAV whose sizes are known only at the end. The
 * constructor checks rate and channels, then writes a header for zero frames to hold the place;
 * write() appends samples and adds to the frame count; finish() builds the header again from that
 * count, puts it over the first and commits the file. Both headers are 58 bytes long, so the
 * samples need not move.
 */
#include "sound/WavSink.h"

#include "sound/LittleEndian.h"

#include <cstring>
#include <stdexcept>

namespace vl::host {
namespace {

constexpr std::uint32_t tagFloat = 3;
constexpr std::uint64_t headerBytes = 58;   // RIFF, WAVE, fmt (18), fact (4) and the data chunk's header
constexpr std::int32_t mostChannels = 1024; // as libsndfile's WAV writer, so that both builds refuse alike

// The RIFF size (the file less 8 bytes) is 32 bits.
constexpr std::uint64_t mostDataBytes = 0xFFFFFFFFull + 8 - headerBytes;

void put(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
    unsigned char word[4];
    writeLittleEndian(word, value, bytes);
    out.insert(out.end(), word, word + bytes);
}

void put(std::vector<unsigned char>& out, const char* id) {
    out.insert(out.end(), id, id + 4);
}

// The path, once the header can hold the rate and channels: refused before a file is made.
const std::string& holdable(const std::string& path, std::int32_t rate, std::int32_t channels) {
    auto refuse = [&](const std::string& why) { throw std::runtime_error("'" + path + "': WAV " + why); };
    if (channels < 1 || channels > mostChannels)
        refuse("holds at most " + std::to_string(mostChannels) + " channels, not " +
               std::to_string(channels));
    // The header's bytes a second are 32 bits.
    if (rate < 1 || std::uint64_t(rate) * std::uint64_t(channels) * 4u > 0xFFFFFFFFull)
        refuse("cannot hold " + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz");
    return path;
}

} // namespace

WavSink::WavSink(const std::string& path, std::int32_t sampleRate, std::int32_t channels)
    : file(holdable(path, sampleRate, channels)), rate(sampleRate), width(channels) {
    std::vector<unsigned char> placeholder = header();
    file.write(placeholder.data(), placeholder.size());
}

// The 32-bit products here do not wrap: write() keeps the data size within mostDataBytes, and
// holdable() has bounded the bytes a second.
std::vector<unsigned char> WavSink::header() const {
    const std::uint32_t dataBytes = std::uint32_t(frames * std::uint64_t(width) * 4u);
    std::vector<unsigned char> out;
    put(out, "RIFF");
    // The RIFF size counts what follows its own 8 bytes: 50 more bytes of header and the samples.
    // Ten stereo frames are 80 data bytes, so the size is 130.
    put(out, std::uint32_t(headerBytes - 8) + dataBytes, 4);
    put(out, "WAVE");
    put(out, "fmt ");
    put(out, 18, 4);
    put(out, tagFloat, 2);
    put(out, std::uint32_t(width), 2);
    put(out, std::uint32_t(rate), 4);
    put(out, std::uint32_t(rate) * std::uint32_t(width) * 4u, 4); // bytes a second
    put(out, std::uint32_t(width) * 4u, 2);                       // bytes a frame
    put(out, 32, 2);
    put(out, 0, 2); // no extension
    put(out, "fact");
    put(out, 4, 4);
    put(out, std::uint32_t(frames), 4);
    put(out, "data");
    put(out, dataBytes, 4);
    return out;
}

void WavSink::write(const float* interleaved, std::int64_t count) {
    if (count <= 0) return;
    const std::uint64_t samples = std::uint64_t(count) * std::uint64_t(width);
    // Checked before the block is written, so one that does not fit leaves the file and the count
    // as they were. In mono the limit of 4294967245 bytes allows 1073741811 frames.
    if ((frames + std::uint64_t(count)) * std::uint64_t(width) * 4u > mostDataBytes)
        throw std::runtime_error("'" + file.path() + "': cannot write sound file (a WAV file holds at most " +
                                 std::to_string(mostDataBytes / (std::uint64_t(width) * 4u)) + " frames of " +
                                 std::to_string(width) + " channels)");
    scratch.resize(std::size_t(samples) * 4u);
    for (std::size_t i = 0; i < std::size_t(samples); ++i) {
        std::uint32_t word;
        // Takes the float's bit pattern unchanged, without a conversion to an integer value.
        std::memcpy(&word, &interleaved[i], 4);
        writeLittleEndian(&scratch[i * 4], word, 4);
    }
    file.write(scratch.data(), scratch.size());
    // Counted only once the write has returned, so a block whose write threw is not in the
    // header's sizes.
    frames += std::uint64_t(count);
}

void WavSink::finish() {
    std::vector<unsigned char> sized = header();
    file.writeAt(0, sized.data(), sized.size());
    file.commit();
}

} // namespace vl::host
