// The Windows build's WAV reader (the host's own), built and fuzzed here: any bytes as a WAV file. It either
// refuses them with a reason or reads at most the frames the bytes can hold, each once, in blocks of any
// size, and ends: no position wraps onto a chunk it has read.
#include "FuzzCheck.h"

#include "sound/WavSource.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vl::host;
    const std::int64_t block = size ? 1 + data[0] % 97 : 1; // block sizes vary with the input
    std::unique_ptr<WavSource> source;
    try {
        source = std::make_unique<WavSource>(
            std::make_unique<MemoryBytes>(std::vector<unsigned char>(data, data + size)), "fuzz.wav");
    } catch (const std::runtime_error&) {
        return 0; // refused with a reason
    }
    const std::uint64_t samples = std::uint64_t(source->frames()) * std::uint64_t(source->channels());
    vl::fuzz::require(source->channels() > 0 && source->sampleRate() > 0,
                      "a read file has channels and a rate");
    vl::fuzz::require(source->frames() >= 0 && samples <= size, "no more samples than the bytes can hold");
    std::vector<float> buffer(std::size_t(block) * std::size_t(source->channels()));
    std::int64_t total = 0;
    for (std::int64_t n; (n = source->read(buffer.data(), block)) > 0;) {
        vl::fuzz::require(n <= block, "a read gives at most the frames asked for");
        total += n;
    }
    vl::fuzz::require(total == source->frames(), "every frame the layout counts is read, once");
    return 0;
}
