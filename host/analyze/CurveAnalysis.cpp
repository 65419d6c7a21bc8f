#include "analyze/CurveAnalysis.h"

#include <algorithm>
#include <cmath>

namespace vl::host::analyze {
namespace {

// Images weaker than this (dBFS) are arithmetic noise, not worth a mark.
constexpr double imageFloor = -150.0;
// The highest harmonic whose image is looked for: the oversampled record's Nyquist.
constexpr std::int64_t imageOrders = oversampling / 2;

std::vector<FoldedImage> foldedImages(const std::vector<float>& output, const CoherentSine& sine) {
    std::vector<FoldedImage> images;
#if defined(VL_HAVE_KISSFFT)
    FftBins spectrum(output);
    std::int64_t highest = sine.highestOrder();
    for (std::int64_t order = highest + 1; order <= imageOrders * (highest + 1); ++order) {
        std::int64_t b = sine.bin(order);
        double level = dbfs(spectrum.amplitude(b));
        if (b > 0 && b < sine.samples / 2 && level > imageFloor)
            images.push_back({order, double(b) * sine.rate / double(sine.samples), level});
    }
#else
    (void)output;
    (void)sine;
#endif
    return images;
}

} // namespace

Figures measureLevel(ModuleCurve& curve, const CoherentSine& sine, double level) {
    double amplitude = amplitudeOfLevel(level);
    Figures figures = measure(curve.process(sineRecord(sine, amplitude), sine.rate), sine, level);
    CoherentSine fast = sine.oversampled();
    if (figures.fundamentalFound)
        figures.foldingHarmonics = foldingPart(curve.process(sineRecord(fast, amplitude), fast.rate), sine);
    return figures;
}

CurveAnalysis analyzeCurve(ModuleCurve& curve, const std::string& name, const AnalysisPlan& plan) {
    CurveAnalysis analysis;
    analysis.name = name;
    analysis.shape = curve.shape();
    analysis.figures = measureLevel(curve, plan.sine, plan.level);
    for (double level : plan.sweepLevels)
        analysis.sweep.push_back(measureLevel(curve, plan.sine, level));
    if (!plan.pictures) return analysis;

    analysis.transfer = readTransferCurve(curve, plan.sine.rate);
    double amplitude = amplitudeOfLevel(plan.level);
    analysis.folded =
        foldedImages(curve.process(sineRecord(plan.sine, amplitude), plan.sine.rate), plan.sine);
    // One period of the oversampled record: the record holds cycles periods, so a period is
    // samples / cycles long; one sample more closes it.
    CoherentSine fast = plan.sine.oversampled();
    std::vector<float> input = sineRecord(fast, amplitude);
    std::vector<float> output = curve.process(input, fast.rate);
    std::size_t period = std::size_t(std::ceil(double(fast.samples) / double(fast.cycles))) + 1;
    analysis.periodInput.assign(input.begin(), input.begin() + std::ptrdiff_t(period));
    analysis.periodOutput.assign(output.begin(), output.begin() + std::ptrdiff_t(period));
    analysis.periodRate = fast.rate;
    return analysis;
}

} // namespace vl::host::analyze
