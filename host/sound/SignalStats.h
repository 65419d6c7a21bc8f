// Peak, RMS and DC offset of what passes, accumulated block by block.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl::host {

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
