// Plain WAV files for the Windows build, which has no sound-file library: PCM 16 and 24-bit and 32-bit float
// (also in the extensible header), read whole as interleaved floats, scaled as libsndfile scales them
// (a 16-bit sample over 32768, a 24-bit one over 8388608) so that both builds hear the same numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vl::host::play {

struct WavSound {
    std::int32_t channels = 0;
    std::int32_t sampleRate = 0;
    std::vector<float> samples; // interleaved
};

// Throws std::runtime_error naming the file and what is wrong with it.
WavSound readWav(const std::string& path);
// The same from the bytes of a file; name is for the messages.
WavSound parseWav(const std::vector<unsigned char>& bytes, const std::string& name);

} // namespace vl::host::play
