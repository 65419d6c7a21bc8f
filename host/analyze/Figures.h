// What a curve does to one sine at one level, read from the exact spectrum of the module's output.
// Samples are on the host's scale (1.0 = 10 V); levels in dBFS have 0 dB at amplitude 0.5 (5 V, the
// curve's full span), the same reference as the input level. Ratios are plain ratios of amplitudes (or
// of RMS values); their dB form is 20 log10.
#pragma once

#include "analyze/CoherentSine.h"
#include "analyze/FourierBins.h"

#include <cstdint>
#include <vector>

namespace vl::host::analyze {

struct Harmonic {
    std::int64_t order = 0; // 2 the second harmonic
    double frequency = 0.0; // Hz
    double amplitude = 0.0; // samples
    double dbc = 0.0;       // relative to the fundamental
    double dbfs = 0.0;
};

struct Figures {
    double inputLevel = 0.0;     // dB
    double inputAmplitude = 0.0; // samples
    double peak = 0.0;           // largest magnitude of an output sample
    double rms = 0.0;
    double dc = 0.0;          // mean of the output, samples
    double fundamental = 0.0; // amplitude of the output's fundamental, samples
    // Whether the output has a fundamental to measure against (see fundamentalFloor). Without one, every
    // figure relative to it is not a number.
    bool fundamentalFound = false;
    std::vector<Harmonic> harmonics; // order 2 up to Nyquist
    double thd = 0.0;                // harmonics 2 .. Nyquist against the fundamental
    double thdPlusNoise = 0.0;       // everything but DC and the fundamental, against the fundamental
    double aliasing = 0.0;           // everything on no harmonic (and not DC), against the fundamental
    // What this curve folds back at this rate: its harmonics above Nyquist, measured at 16 x the rate,
    // against the fundamental there. Not a number when not measured or without a fundamental there.
    double foldingHarmonics = 0.0;

    double peakDbfs() const;
    double rmsDbfs() const;
    double gainDb() const; // fundamental out against the input amplitude; not a number without one
};

// There is no fundamental when what lies on its bin is both below the rounding of a module's 32-bit
// arithmetic and far below the harmonics it would be measured against: at most fundamentalFloor (samples,
// -120 dBFS; a table built in floats is exact to some 1e-7 of full scale) and at most fundamentalMargin
// times the strongest harmonic (-80 dB). A full-wave rectifier's output has a fundamental of -146 dBFS at
// every level; a quiet sine through a straight line keeps its fundamental, however far below -120 dBFS.
constexpr double fundamentalFloor = 5e-7;
constexpr double fundamentalMargin = 1e-4;

double toDb(double ratio);     // 20 log10; -infinity for 0
double dbfs(double amplitude); // toDb(amplitude / 0.5)

// Figures of output, the module's answer to sineRecord(sine, amplitude). The ratios to the fundamental
// (thd, thdPlusNoise, aliasing, each harmonic's dbc) are not numbers when there is none.
Figures measure(const std::vector<float>& output, const CoherentSine& sine, double inputLevel);
// The harmonics above the base rate's Nyquist in a record taken at oversampling x the rate, relative to
// the fundamental: the part that folds back at the base rate. Measured only where the base record has a
// fundamental.
double foldingPart(const std::vector<float>& fastOutput, const CoherentSine& base);

} // namespace vl::host::analyze
