// The two ways to the bins: the FFT library's, and the projection on single bins that the Windows build
// uses. Both are exact transforms of the same record, so they agree to float rounding.
#include "AnalysisFixture.h"

#include "analyze/FourierBins.h"

#include <cmath>

namespace vl::host::analyze::test {
namespace {

TEST(ProjectedBins, ReadsABinOfAKnownSineExactly) {
    CoherentSine sine = defaultSine();
    ProjectedBins spectrum(sineRecord(sine, 0.25));
    EXPECT_NEAR(spectrum.amplitude(sine.cycles), 0.25, 1e-8);
    EXPECT_NEAR(std::abs(spectrum.bin(sine.cycles + 1)), 0.0, 1e-4);
    EXPECT_NEAR(spectrum.residualPower({sine.cycles}), 0.0, 1e-15);
}

#if defined(VL_HAVE_KISSFFT)
std::vector<float> moduleOutput(const std::string& preset, double level) {
    ModuleCurve curve(loadedModule(), sourcePresets().shape(preset));
    CoherentSine sine = defaultSine();
    return curve.process(sineRecord(sine, amplitudeOfLevel(level)), sine.rate);
}

class BothSpectra : public ::testing::TestWithParam<const char*> {};

TEST_P(BothSpectra, AgreeOnEveryHarmonicAndOnWhatLiesBetween) {
    std::vector<float> out = moduleOutput(GetParam(), 0.0);
    CoherentSine sine = defaultSine();
    FftBins fft(out);
    ProjectedBins projected(out);
    std::vector<std::int64_t> harmonics;
    for (std::int64_t k = 1; k <= sine.highestOrder(); ++k) {
        std::int64_t b = sine.bin(k);
        harmonics.push_back(b);
        // kissfft works in floats: a few float roundings of the fundamental.
        EXPECT_NEAR(fft.amplitude(b), projected.amplitude(b), 1e-7) << "order " << k;
    }
    double fundamental = projected.amplitude(sine.cycles);
    auto db = [&](double power) { return 10.0 * std::log10(power / (fundamental * fundamental / 2.0)); };
    EXPECT_NEAR(db(fft.residualPower(harmonics)), db(projected.residualPower(harmonics)), 0.01);
    EXPECT_NEAR(db(fft.residualPower({sine.cycles})), db(projected.residualPower({sine.cycles})), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Presets, BothSpectra, ::testing::Values("hard-clip", "asymmetric", "wave-folder"));
#endif

} // namespace
} // namespace vl::host::analyze::test
