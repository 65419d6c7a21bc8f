// The signal the command line plays and processes when the user gives none.
#pragma once

#include <cstdint>

namespace vl::host {

// Interleaved test tone: channel c a sine of 110 Hz x (c + 1), its amplitude rising linearly from 0.05
// to 0.5 (0.5 V to 5 V, the curve's whole range) over the length. Made as it is read, so that an hour of
// 64 channels takes no more memory than a second of one.
class TestTone {
  public:
    TestTone(std::int32_t channels, std::int64_t frames, double sampleRate);
    // Writes up to count frames (count x channels samples) and answers how many; 0 once the tone is over.
    std::int64_t read(float* interleaved, std::int64_t count);
    std::int64_t frames() const { return length; }

  private:
    std::int32_t channels;
    std::int64_t length;
    double rate;
    std::int64_t position = 0;
};

} // namespace vl::host
