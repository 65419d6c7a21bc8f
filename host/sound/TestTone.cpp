#include "sound/TestTone.h"

#include <cmath>

namespace vl::host {

TestTone::TestTone(std::int32_t channels, std::int64_t frames, double sampleRate)
    : width(channels > 0 ? channels : 0), length(frames > 0 ? frames : 0), rate(sampleRate) {}

// Channel c's phase at a frame is c + 1 times the fundamental's, so one sine and one cosine per frame make
// them all: sin((k + 1) p) = 2 cos p sin(k p) - sin((k - 1) p). The recurrence's error grows with k at most
// as fast as k squared times a double's rounding, about 1e-12 at 64 channels, far below a float's step. The
// fundamental's phase is taken from 110 n modulo the rate, exact in doubles for any length the tone has, so
// that an hour-long tone is no less exact at its end than at its start. Four frames go side by side: each
// step of a recurrence waits for the one before, four of them do not wait for each other.
std::int64_t TestTone::read(float* interleaved, std::int64_t count) {
    std::int64_t n = count < length - position ? count : length - position;
    if (n <= 0) return 0;
    constexpr int side = 4;
    const double twoPi = 6.283185307179586;
    const double last = double(length > 1 ? length - 1 : 1);
    for (std::int64_t f = 0; f < n; f += side) {
        const int frames = n - f < side ? int(n - f) : side;
        double amplitude[side], twiceCosine[side], previous[side], current[side];
        for (int i = 0; i < side; ++i) {
            const double at = double(position + (i < frames ? i : 0));
            amplitude[i] = 0.05 + 0.45 * at / last;
            const double phase = twoPi * std::fmod(110.0 * at, rate) / rate;
            twiceCosine[i] = 2.0 * std::cos(phase);
            previous[i] = 0.0;            // sin(0 p)
            current[i] = std::sin(phase); // sin(1 p)
        }
        for (std::int32_t c = 0; c < width; ++c) {
            for (int i = 0; i < side; ++i) {
                if (i < frames) interleaved[std::int64_t(i) * width + c] = float(amplitude[i] * current[i]);
                const double next = twiceCosine[i] * current[i] - previous[i];
                previous[i] = current[i];
                current[i] = next;
            }
        }
        interleaved += std::int64_t(frames) * width;
        position += frames;
    }
    return n;
}

} // namespace vl::host
