// Figures against answers known from Fourier series. The module's table interpolates linearly between
// entries 1/512 of the span apart; every breakpoint of the curves used here falls on an entry, so the
// table holds the ideal curve up to float rounding (about 1e-7 of full scale) and the tolerances are set
// by that rounding, not by the interpolation.
#include "AnalysisFixture.h"

#include <cmath>

namespace vl::host::analyze::test {
namespace {

constexpr double pi = 3.141592653589793;

double orderAmplitude(const Figures& f, std::int64_t order) {
    return order == 1 ? f.fundamental : f.harmonics[std::size_t(order - 2)].amplitude;
}

class StraightCurve : public ::testing::TestWithParam<const char*> {};

TEST_P(StraightCurve, HasThdAndAliasingBelowMinus100Db) {
    Figures f = presetFigures(GetParam(), -6.0);
    EXPECT_LT(toDb(f.thd), -100.0);
    EXPECT_LT(toDb(f.aliasing), -100.0);
    EXPECT_LT(toDb(f.foldingHarmonics), -100.0);
    EXPECT_NEAR(f.gainDb(), 0.0, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Presets, StraightCurve, ::testing::Values("identity", "inverter"));

// Odd curves whose corners lie on table entries (positions 5.12 x grid are whole at multiples of 2.5 V).
// A corner between two entries is cut on one side only (the entry below it belongs to the segment that
// starts there), so the table of an odd curve with such corners is not quite odd: the soft saturation,
// the wave folder, the dead zone and the staircase make even harmonics from -110 to -50 dBc that way.
class SymmetricCurve : public ::testing::TestWithParam<const char*> {};

TEST_P(SymmetricCurve, MakesNoEvenHarmonicAboveMinus100Dbc) {
    for (double level : {-12.0, -6.0, 0.0}) {
        Figures f = presetFigures(GetParam(), level);
        for (const Harmonic& h : f.harmonics) {
            if (h.order % 2 == 0) {
                EXPECT_LT(h.dbc, -100.0) << "order " << h.order << " at " << level << " dB";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Presets, SymmetricCurve, ::testing::Values("hard-clip", "identity", "inverter"));

TEST(FullWaveRectifier, GivesNoFundamentalAndTheEvenHarmonicsOfAbsoluteSine) {
    Figures f = presetFigures("rectifier", -6.0);
    const double peak = f.inputAmplitude;
    // |sin| = 2/pi - 4/pi sum over even k of cos(k t) / (k^2 - 1): second 4/(3 pi), fourth 4/(15 pi).
    EXPECT_LT(dbfs(f.fundamental), -120.0);
    // What is left on the fundamental's bin is the rounding of the arithmetic: no figure is measured
    // against it.
    EXPECT_FALSE(f.fundamentalFound);
    for (double ratio :
         {f.thd, f.thdPlusNoise, f.aliasing, f.foldingHarmonics, f.gainDb(), f.harmonics[0].dbc})
        EXPECT_TRUE(std::isnan(ratio)) << ratio;
    EXPECT_NEAR(f.dc / peak, 2.0 / pi, 1e-6);
    EXPECT_NEAR(orderAmplitude(f, 2) / peak, 4.0 / (3.0 * pi), 1e-6);
    EXPECT_NEAR(orderAmplitude(f, 4) / peak, 4.0 / (15.0 * pi), 1e-6);
    EXPECT_NEAR(orderAmplitude(f, 2) / orderAmplitude(f, 4), 5.0, 1e-5);
    for (const Harmonic& h : f.harmonics)
        if (h.order % 2) {
            EXPECT_LT(h.dbfs, -120.0) << "order " << h.order;
        }
}

// b_n of a sine of amplitude a clipped at c = a sin(alpha), odd n, from the quarter-wave integral
// (4 / pi) [a int_0^alpha sin t sin nt dt + c int_alpha^(pi/2) sin nt dt].
double clippedSineHarmonic(double a, double c, int n) {
    double alpha = std::asin(c / a);
    double rise = n == 1 ? 0.5 * (alpha - std::sin(2.0 * alpha) / 2.0)
                         : 0.5 * (std::sin((n - 1) * alpha) / (n - 1) - std::sin((n + 1) * alpha) / (n + 1));
    double flat = std::cos(n * alpha) / n;
    return 4.0 / pi * (a * rise + c * flat);
}

TEST(HardClipAtHalfTheAmplitude, GivesTheOddHarmonicsOfAClippedSine) {
    // Level 0 dB is 5 V; the preset clips at 2.5 V.
    Figures f = presetFigures("hard-clip", 0.0);
    for (int n = 1; n <= 15; n += 2) {
        double expected = clippedSineHarmonic(0.5, 0.25, n);
        double measured = orderAmplitude(f, n);
        EXPECT_NEAR(toDb(measured / std::fabs(expected)), 0.0, 0.001) << "order " << n;
    }
    for (const Harmonic& h : f.harmonics)
        if (h.order % 2 == 0) {
            EXPECT_LT(h.dbc, -100.0) << "order " << h.order;
        }
}

TEST(HardClip, FoldsBackWhatItsHarmonicsAboveNyquistCarry) {
    // Two measurements of one thing: the part on no harmonic at 48 kHz, and the harmonics above 24 kHz
    // measured at 768 kHz.
    Figures f = presetFigures("hard-clip", 0.0);
    EXPECT_GT(toDb(f.aliasing), -60.0);
    EXPECT_NEAR(toDb(f.aliasing), toDb(f.foldingHarmonics), 0.05);
}

TEST(Fundamental, IsFoundInEveryOtherPresetAtEveryLevelThatReachesItsCurve) {
    for (const Preset& p : allSourcePresets()) {
        if (p.name == "rectifier") continue;
        // From -12 dB (0.6 V) on every curve passes something: the dead zone and the staircase's lowest
        // step end within 1 V of zero, where a quieter sine gives zeros.
        for (double level : {-12.0, 0.0, 12.0}) {
            Figures f = presetFigures(p.name, level);
            EXPECT_TRUE(f.fundamentalFound) << p.name << " at " << level << " dB";
            EXPECT_TRUE(std::isfinite(f.thd)) << p.name << " at " << level << " dB";
        }
    }
    // However quiet, a sine that comes out is a sine.
    EXPECT_TRUE(presetFigures("identity", -200.0).fundamentalFound);
}

TEST(Fundamental, IsNotFoundInSilence) {
    // Nothing passes the dead zone within 1 V of zero: a 5 mV sine gives zeros.
    Figures f = presetFigures("dead-zone", -60.0);
    EXPECT_EQ(f.peak, 0.0);
    EXPECT_FALSE(f.fundamentalFound);
    EXPECT_TRUE(std::isnan(f.thd));
}

TEST(SoftSaturation, CompressesLoudSinesAndLeavesQuietOnesAlone) {
    // Between -1 V and +1 V the curve is a straight line of slope 1.4: a quiet sine comes out 2.92 dB
    // louder and clean; at -6 dB the flattening top makes odd harmonics.
    Figures quiet = presetFigures("soft-saturation", -24.0);
    EXPECT_NEAR(quiet.gainDb(), 20.0 * std::log10(1.4), 1e-4);
    EXPECT_LT(toDb(quiet.thd), -100.0);
    Figures loud = presetFigures("soft-saturation", -6.0);
    EXPECT_LT(loud.gainDb(), quiet.gainDb() - 0.5);
    EXPECT_GT(toDb(loud.thd), -40.0);
}

} // namespace
} // namespace vl::host::analyze::test
