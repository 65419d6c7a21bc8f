/*
 * Keeps a running peak, sum and sum of squares, so that RMS and mean can be asked for at any point
 * between blocks.
 */
#include "sound/SignalStats.h"

#include <cmath>

namespace vl::host {

void SignalStats::add(const float* data, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        float magnitude = std::fabs(data[i]);
        if (magnitude > top) top = magnitude;
        sum += double(data[i]);
        sumOfSquares += double(data[i]) * double(data[i]);
    }
    samples += count;
}

double SignalStats::rms() const {
    // Before the first sample the answer is 0, not a division by zero.
    return samples ? std::sqrt(sumOfSquares / double(samples)) : 0.0;
}

double SignalStats::mean() const {
    return samples ? sum / double(samples) : 0.0;
}

} // namespace vl::host
