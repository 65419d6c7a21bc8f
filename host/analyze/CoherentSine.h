// The test sine of an analysis: a whole, odd number of cycles in a record of 2^14 samples, so that the
// transform needs no window. With the cycle count odd and the length a power of two, the two are coprime:
// harmonic k lies on bin k x cycles folded into the first half, and the folded image of a harmonic above
// Nyquist falls on another harmonic's bin only from order samples - samples / (2 x cycles) on.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vl::host::analyze {

constexpr std::int64_t recordLength = 16384;
// The rate factor of the run that shows what folds back: its harmonics above the base rate's Nyquist.
constexpr std::int64_t oversampling = 16;

struct CoherentSine {
    double rate = 0.0;        // samples per second
    std::int64_t samples = 0; // record length
    std::int64_t cycles = 0;  // whole cycles in the record, odd
    double requestedFrequency = 0.0;

    double frequency() const { return rate * double(cycles) / double(samples); }
    // The bin of harmonic order (1 the fundamental) folded into 0..samples/2.
    std::int64_t bin(std::int64_t order) const;
    // The harmonics that lie below Nyquist: 1 .. highestOrder().
    std::int64_t highestOrder() const { return (samples / 2 - 1) / cycles; }
    // The same cycles in a record oversampling times longer at oversampling times the rate.
    CoherentSine oversampled() const;

    // Nothing when frequency is not a positive number below rate / 2 or rate is not positive.
    static std::optional<CoherentSine> plan(double frequency, double rate);
};

// The record's samples, amplitude x sin(2 pi x cycles x n / samples), rounded once to 32-bit floats.
// Built from one quarter wave by symmetry, so the second half is the first negated bit for bit: a
// symmetric curve then makes even harmonics from arithmetic rounding only.
std::vector<float> sineRecord(const CoherentSine& sine, double amplitude);

// Level 0 dB is the curve's full span: a sine of amplitude 0.5 (5 V).
constexpr double fullScale = 0.5;
double amplitudeOfLevel(double db);

} // namespace vl::host::analyze
