/*
 * Computes a rising sine per channel on demand, keeping only the position between reads.
 */
#include "sound/TestTone.h"

#include <cmath>

namespace vl::host {

TestTone::TestTone(std::int32_t channels, std::int64_t frames, double sampleRate)
    : channels(channels > 0 ? channels : 0), length(frames > 0 ? frames : 0), rate(sampleRate) {}

std::int64_t TestTone::read(float* interleaved, std::int64_t count) {
    const double twoPi = 6.283185307179586;
    // A tone of one frame would otherwise divide by zero. With 11 frames, position 10 gives 0.05 +
    // 0.45 = 0.5.
    const double last = double(length > 1 ? length - 1 : 1);
    std::int64_t n = count < length - position ? count : length - position;
    if (n <= 0) return 0;
    for (std::int64_t f = 0; f < n; ++f, ++position) {
        double amplitude = 0.05 + 0.45 * double(position) / last;
        for (std::int32_t c = 0; c < channels; ++c) {
            // Taken from the absolute position, so blocks of any size join without a jump.
            double phase = twoPi * 110.0 * double(c + 1) * double(position) / rate;
            *interleaved++ = float(amplitude * std::sin(phase));
        }
    }
    return n;
}

} // namespace vl::host
