// Where samples go: a sound file, written whole or not at all.
#pragma once

#include <cstdint>

namespace vl::host {

class SoundSink {
  public:
    // A sink destroyed before finish() leaves no file behind and the target as it was.
    virtual ~SoundSink() = default;
    // count frames, interleaved. Throws std::runtime_error naming the file when writing fails.
    virtual void write(const float* interleaved, std::int64_t count) = 0;
    // Closes the file, checks that every byte reached it and gives it its name; throws
    // std::runtime_error naming the file and the reason.
    virtual void finish() = 0;
};

} // namespace vl::host
