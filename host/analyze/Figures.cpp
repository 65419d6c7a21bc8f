#include "analyze/Figures.h"

#include "sound/SignalStats.h"

#include <cmath>
#include <limits>

namespace vl::host::analyze {

double toDb(double ratio) {
    return ratio > 0.0 ? 20.0 * std::log10(ratio) : -std::numeric_limits<double>::infinity();
}

double dbfs(double amplitude) {
    return toDb(amplitude / fullScale);
}

double Figures::peakDbfs() const {
    return dbfs(peak);
}
double Figures::rmsDbfs() const {
    return dbfs(rms);
}
double Figures::gainDb() const {
    return toDb(fundamental / inputAmplitude);
}

Figures measure(const std::vector<float>& output, const CoherentSine& sine, double inputLevel) {
    Figures f;
    f.inputLevel = inputLevel;
    f.inputAmplitude = amplitudeOfLevel(inputLevel);
    SignalStats stats;
    stats.add(output.data(), output.size());
    f.peak = stats.peak();
    f.dc = stats.mean();
    f.rms = stats.rms();

    auto spectrum = transform(output);
    std::vector<std::int64_t> harmonicBins;
    f.fundamental = spectrum->amplitude(sine.bin(1));
    double harmonicPower = 0.0; // in squared amplitudes, orders 2 and up
    for (std::int64_t order = 1; order <= sine.highestOrder(); ++order) {
        std::int64_t b = sine.bin(order);
        harmonicBins.push_back(b);
        if (order == 1) continue;
        Harmonic h;
        h.order = order;
        h.frequency = sine.frequency() * double(order);
        h.amplitude = spectrum->amplitude(b);
        h.dbc = toDb(h.amplitude / f.fundamental);
        h.dbfs = dbfs(h.amplitude);
        harmonicPower += h.amplitude * h.amplitude;
        f.harmonics.push_back(h);
    }
    // RMS of a sine is its amplitude over root 2: the ratios of RMS values below compare a residual power
    // with the fundamental's power, amplitude^2 / 2.
    const double fundamentalPower = f.fundamental * f.fundamental / 2.0;
    f.thd = std::sqrt(harmonicPower) / f.fundamental;
    f.thdPlusNoise = std::sqrt(spectrum->residualPower({harmonicBins.front()}) / fundamentalPower);
    f.aliasing = std::sqrt(spectrum->residualPower(harmonicBins) / fundamentalPower);
    f.foldingHarmonics = std::numeric_limits<double>::quiet_NaN();
    return f;
}

double foldingPart(const std::vector<float>& fastOutput, const CoherentSine& base) {
    CoherentSine fast = base.oversampled();
    auto spectrum = transform(fastOutput);
    // Taken out: DC and the harmonics that stay below the base rate's Nyquist; left: those above it.
    std::vector<std::int64_t> below;
    for (std::int64_t order = 1; order <= base.highestOrder(); ++order)
        below.push_back(fast.bin(order));
    double fundamental = spectrum->amplitude(fast.bin(1));
    return std::sqrt(spectrum->residualPower(below) / (fundamental * fundamental / 2.0));
}

} // namespace vl::host::analyze
