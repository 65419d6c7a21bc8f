/*
 * Makes an interleaved test tone whose level rises over its length, and gathers peak and RMS over
 * any number of blocks.
 */
#include "host/Signal.h"

#include <cmath>

namespace vl::host {

std::vector<float> testTone(std::int32_t channels, std::int32_t frames, double sampleRate) {
    std::vector<float> samples(std::size_t(channels) * std::size_t(frames > 0 ? frames : 0));
    const double twoPi = 6.283185307179586;
    for (std::int32_t n = 0; n < frames; ++n) {
        // With 5 frames the amplitude runs 0.05, 0.1625, 0.275, 0.3875, 0.5; a single frame
        // divides by 1 instead of 0.
        double amplitude = 0.05 + 0.45 * double(n) / double(frames > 1 ? frames - 1 : 1);
        for (std::int32_t c = 0; c < channels; ++c) {
            double phase = twoPi * 110.0 * double(c + 1) * double(n) / sampleRate;
            samples[std::size_t(n) * channels + c] = float(amplitude * std::sin(phase));
        }
    }
    return samples;
}

void SignalStats::add(const float* data, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        float magnitude = std::fabs(data[i]);
        if (magnitude > top) top = magnitude;
        sumOfSquares += double(data[i]) * double(data[i]);
    }
    samples += count;
}

double SignalStats::rms() const {
    // Before the first sample the answer is 0, not a division by zero.
    return samples ? std::sqrt(sumOfSquares / double(samples)) : 0.0;
}

} // namespace vl::host
