/*
 * Plans a sine that fills a record with whole cycles and renders its samples. plan() turns the
 * wanted frequency into a cycle count, oversampled() stretches that plan to the faster rate, and
 * sineRecord() renders either one. bin() tells where a harmonic of the planned sine lands in the
 * spectrum.
 */
#include "analyze/CoherentSine.h"

#include <cmath>

namespace vl::host::analyze {

std::int64_t CoherentSine::bin(std::int64_t order) const {
    // With 341 cycles in 16384 samples, order 30 gives 10230, past the middle at 8192, and folds
    // to 6154.
    std::int64_t b = (order * cycles) % samples;
    return b > samples / 2 ? samples - b : b;
}

CoherentSine CoherentSine::oversampled() const {
    CoherentSine fast = *this;
    fast.rate = rate * double(oversampling);
    fast.samples = samples * oversampling;
    return fast;
}

std::optional<CoherentSine> CoherentSine::plan(double frequency, double rate) {
    // The negated comparisons also turn away NaN, which fails every ordering test.
    if (!(rate > 0.0) || !std::isfinite(rate) || !(frequency > 0.0) || !(frequency < rate / 2.0))
        return std::nullopt;
    CoherentSine sine;
    sine.rate = rate;
    sine.samples = recordLength;
    sine.requestedFrequency = frequency;
    // The nearest odd count, kept below Nyquist.
    double exact = frequency * double(recordLength) / rate;
    // 1000 Hz at 48000 gives exact = 341.33, so 2 x 170 + 1 = 341 cycles, or about 999.02 Hz.
    std::int64_t odd = 2 * std::int64_t(std::floor(exact / 2.0)) + 1;
    if (odd < 1) odd = 1;
    if (odd > recordLength / 2 - 1) odd = recordLength / 2 - 1;
    sine.cycles = odd;
    return sine;
}

std::vector<float> sineRecord(const CoherentSine& sine, double amplitude) {
    const std::int64_t n = sine.samples;
    const std::int64_t quarter = n / 4;
    const double twoPi = 6.283185307179586;
    // sin over the first quarter, the upper half of it from cos for accuracy near the peak.
    std::vector<double> rise(std::size_t(quarter) + 1);
    for (std::int64_t m = 0; m <= quarter; ++m)
        rise[std::size_t(m)] = 2 * m <= quarter ? std::sin(twoPi * double(m) / double(n))
                                                : std::cos(twoPi * double(quarter - m) / double(n));
    std::vector<float> samples(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        // The phase is reduced in integers, so no rounding error builds up along the record.
        std::int64_t m = (sine.cycles * i) % n;
        bool negative = m >= n / 2;
        if (negative) m -= n / 2;
        double s = m <= quarter ? rise[std::size_t(m)] : rise[std::size_t(n / 2 - m)];
        float value = float(amplitude * s);
        samples[std::size_t(i)] = negative ? -value : value;
    }
    return samples;
}

double amplitudeOfLevel(double db) {
    return fullScale * std::pow(10.0, db / 20.0);
}

} // namespace vl::host::analyze
