// Where samples come from: a sound file or a signal the host makes, read in blocks as interleaved 32-bit
// floats (1.0 is full scale).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vl::host {

class SoundSource {
  public:
    virtual ~SoundSource() = default;
    virtual std::int32_t channels() const = 0;
    virtual std::int32_t sampleRate() const = 0;
    // The frames the source will give, or -1 when it cannot know before the end (a pipe).
    virtual std::int64_t frames() const = 0;
    // Writes up to count frames (count x channels samples) and answers how many; 0 at the end. Throws
    // std::runtime_error naming the file when reading fails.
    virtual std::int64_t read(float* interleaved, std::int64_t count) = 0;
    // What a file holds that its header does not say, e.g. "file ends after 239 of 44100 frames"; empty
    // for a sound file and for made signals.
    virtual const std::string& damage() const { return noDamage; }

  private:
    static const std::string noDamage;
};

// Every frame that is left, interleaved.
std::vector<float> readAll(SoundSource& source);

} // namespace vl::host
