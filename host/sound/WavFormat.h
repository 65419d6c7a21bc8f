// What a WAV file's format chunk says: the encoding, channels, rate and sample width, checked. The forms
// read are PCM of 8, 16, 24 and 32 bits and IEEE float of 32 and 64 bits, in the plain and in the
// extensible header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace vl::host {

enum class WavEncoding { pcm, ieeeFloat };

struct WavFormat {
    WavEncoding encoding = WavEncoding::pcm;
    std::int32_t channels = 0;
    std::int32_t sampleRate = 0;
    std::int32_t bits = 0;
    std::uint64_t frameBytes() const { return std::uint64_t(bits / 8) * std::uint64_t(channels); }
};

// A format chunk whose encoding is neither PCM nor IEEE float (A-law, ADPCM, ...): a file that a library
// with more decoders may still read.
class UnreadWavEncoding : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// From the first present bytes of a format chunk's body. Throws std::runtime_error with what is wrong
// (without a file name: the caller knows it).
WavFormat parseWavFormat(const unsigned char* body, std::size_t present);

// count samples of bytes in format, as floats scaled as libsndfile scales them (a 16-bit sample over
// 32768, an 8-bit one less 128 over 128), so that both builds hear the same numbers.
void decodeWavSamples(const WavFormat& format, const unsigned char* bytes, std::size_t count, float* into);

} // namespace vl::host
