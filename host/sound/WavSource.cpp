#include "sound/WavSource.h"

#include <algorithm>
#include <stdexcept>

namespace vl::host {
namespace {

constexpr std::uint64_t scratchBytes = 1 << 16; // read this much at a time, whatever the block

} // namespace

WavSource::WavSource(std::unique_ptr<ByteReader> source, const std::string& path)
    : bytes(std::move(source)), name(path) {
    try {
        layout = readWavLayout(*bytes);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("'" + name + "': " + e.what());
    }
}

std::int64_t WavSource::read(float* interleaved, std::int64_t count) {
    const std::uint64_t width = layout.format.frameBytes();
    const std::size_t sampleBytes = std::size_t(layout.format.bits / 8);
    std::int64_t wanted = std::min(count, layout.frames - position);
    std::int64_t done = 0;
    while (done < wanted) {
        // Whole frames per read, at least one, however wide a frame is.
        std::uint64_t step = std::max<std::uint64_t>(1, scratchBytes / width);
        std::uint64_t frames = std::min<std::uint64_t>(step, std::uint64_t(wanted - done));
        scratch.resize(std::size_t(frames * width));
        std::uint64_t at = layout.dataAt + std::uint64_t(position) * width;
        std::size_t got = bytes->readAt(at, scratch.data(), scratch.size());
        std::uint64_t whole = got / width;
        decodeWavSamples(layout.format, scratch.data(), std::size_t(whole * width) / sampleBytes,
                         interleaved + std::size_t(done) * std::size_t(layout.format.channels));
        done += std::int64_t(whole);
        position += std::int64_t(whole);
        if (whole < frames) break; // the file got shorter while it was read
    }
    return done;
}

} // namespace vl::host
