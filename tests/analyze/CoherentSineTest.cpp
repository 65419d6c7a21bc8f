/*
 * Checks the plan of a sine that fits a record in whole cycles, the samples made from it, and the
 * reading of level sweeps from text. A plan is optional: the tests dereference it where the
 * request is valid, then derive bins, harmonic orders and samples from it. The odd cycle count
 * carries the rest, because it shares no factor with a record of 16384 samples, and that keeps the
 * orders on separate bins.
 */
#include "analyze/CoherentSine.h"
#include "analyze/LevelSweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace vl::host::analyze::test {
namespace {

TEST(CoherentSine, TakesTheNearestOddCycleCountSoThatTheRecordHoldsWholeCycles) {
    CoherentSine sine = *CoherentSine::plan(1000.0, 48000.0);
    EXPECT_EQ(sine.samples, 16384);
    EXPECT_EQ(sine.cycles, 341); // 1000 Hz x 16384 / 48000 = 341.33
    EXPECT_DOUBLE_EQ(sine.frequency(), 48000.0 * 341.0 / 16384.0);
    // 24 x 341 = 8184 still lies below bin 8192, half the record; 25 x 341 = 8525 would fold.
    EXPECT_EQ(sine.highestOrder(), 24);
}

TEST(CoherentSine, PutsEveryHarmonicAndEveryFoldedImageOnABinOfItsOwn) {
    for (double hz : {20.0, 440.0, 1000.0, 5000.0, 15000.0}) {
        CoherentSine sine = *CoherentSine::plan(hz, 44100.0);
        std::set<std::int64_t> harmonics;
        for (std::int64_t k = 1; k <= sine.highestOrder(); ++k)
            EXPECT_TRUE(harmonics.insert(sine.bin(k)).second) << hz << " Hz, order " << k;
        // Up to 16 times the highest harmonic, or to where orders come round again (samples - highest).
        std::int64_t last = std::min(16 * (sine.highestOrder() + 1), sine.samples - sine.highestOrder() - 1);
        // With 16384 samples, 15000 Hz gives 5573 cycles and one harmonic, so orders 2 to 32 are
        // tried.
        for (std::int64_t k = sine.highestOrder() + 1; k <= last; ++k)
            EXPECT_EQ(harmonics.count(sine.bin(k)), 0u) << hz << " Hz, image of order " << k;
    }
}

TEST(CoherentSine, RefusesFrequenciesAtOrAboveNyquistAndRatesThatAreNotPositive) {
    EXPECT_FALSE(CoherentSine::plan(24000.0, 48000.0));
    EXPECT_FALSE(CoherentSine::plan(30000.0, 48000.0));
    EXPECT_FALSE(CoherentSine::plan(0.0, 48000.0));
    EXPECT_FALSE(CoherentSine::plan(-5.0, 48000.0));
    EXPECT_FALSE(CoherentSine::plan(1000.0, 0.0));
    EXPECT_FALSE(CoherentSine::plan(1000.0, -48000.0));
    EXPECT_FALSE(CoherentSine::plan(NAN, 48000.0));
    EXPECT_TRUE(CoherentSine::plan(23999.0, 48000.0));
}

TEST(CoherentSine, RecordIsExactlyAntisymmetricOverHalfARecord) {
    CoherentSine sine = *CoherentSine::plan(1000.0, 48000.0);
    std::vector<float> x = sineRecord(sine, 0.25);
    // Half a record holds 170.5 cycles, so the second half is the first with its sign turned. The
    // comparison has no tolerance: a rounding difference in one sample fails.
    for (std::size_t n = 0; n < x.size() / 2; ++n)
        ASSERT_EQ(x[n + x.size() / 2], -x[n]) << n;
    EXPECT_EQ(x[0], 0.0f);
    EXPECT_NEAR(x[1], 0.25 * std::sin(6.283185307179586 * 341.0 / 16384.0), 1e-8);
}

struct SweepCase {
    const char* text;
    std::vector<double> levels; // empty: refused
};

class SweepText : public ::testing::TestWithParam<SweepCase> {};

TEST_P(SweepText, GivesItsLevelsOrIsRefused) {
    auto levels = parseSweep(GetParam().text);
    if (GetParam().levels.empty()) {
        EXPECT_FALSE(levels) << GetParam().text;
        return;
    }
    ASSERT_TRUE(levels) << GetParam().text;
    EXPECT_EQ(*levels, GetParam().levels);
}

// The end need not be hit: 0:10:4 stops at 8. A falling sweep needs a negative step, and text
// after the step is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SweepText,
    ::testing::Values(SweepCase{"-6:6:6", {-6.0, 0.0, 6.0}}, SweepCase{"0:0:1", {0.0}},
                      SweepCase{"0:10:4", {0.0, 4.0, 8.0}}, SweepCase{"12:-12:-12", {12.0, 0.0, -12.0}},
                      SweepCase{"+1.5:2.5:0.5", {1.5, 2.0, 2.5}}, SweepCase{"0:10:0", {}},
                      SweepCase{"10:0:3", {}}, SweepCase{"0:10", {}}, SweepCase{"a:b:c", {}},
                      SweepCase{"0:10:1x", {}}, SweepCase{"0:1e9:1", {}}, SweepCase{"", {}}));

TEST(SweepText, DefaultRunsFromMinus48To12DbInThreeDbSteps) {
    // From -48 to 12 is 60 dB, or 20 steps of 3, which makes 21 levels with both ends.
    auto levels = *parseSweep(defaultSweep);
    ASSERT_EQ(levels.size(), 21u);
    EXPECT_EQ(levels.front(), -48.0);
    EXPECT_EQ(levels.back(), 12.0);
}

} // namespace
} // namespace vl::host::analyze::test
