// The signals the command line uses when the user gives none, and peak and RMS of what passes.
#pragma once

#include <cstdint>
#include <vector>

namespace vl::host {

// A soft saturation: steep around 0 V, flattening towards ±5 V.
constexpr const char* musicalShape =
    "(-5.0,-4.2)(-4.0,-3.9)(-3.0,-3.4)(-2.0,-2.6)(-1.0,-1.4)(0.0,0.0)(1.0,1.4)(2.0,2.6)(3.0,3.4)(4.0,3.9)(5.0,4.2)";

// Interleaved test tone: channel c a sine of 110 Hz x (c + 1), its amplitude rising linearly from 0.05
// to 0.5 (0.5 V to 5 V, the curve's whole range) over the length.
std::vector<float> testTone(std::int32_t channels, std::int32_t frames, double sampleRate);

class SignalStats {
  public:
    void add(const float* samples, std::size_t count);
    float peak() const { return top; }
    double rms() const;

  private:
    float top = 0.0f;
    double sumOfSquares = 0.0;
    std::uint64_t samples = 0;
};

} // namespace vl::host
