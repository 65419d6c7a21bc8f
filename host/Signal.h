// The signals the command line uses when the user gives none, and peak and RMS of what passes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl::host {

// A soft saturation: steep around 0 V, flattening towards ±5 V.
constexpr const char* musicalShape =
    "(-5.0,-4.2)(-4.0,-3.9)(-3.0,-3.4)(-2.0,-2.6)(-1.0,-1.4)(0.0,0.0)(1.0,1.4)(2.0,2.6)(3.0,3.4)(4.0,3.9)(5.0,4.2)";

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

class SignalStats {
  public:
    void add(const float* samples, std::size_t count);
    float peak() const { return top; }
    double rms() const;
    double mean() const; // the DC offset

  private:
    float top = 0.0f;
    double sum = 0.0;
    double sumOfSquares = 0.0;
    std::uint64_t samples = 0;
};

} // namespace vl::host
