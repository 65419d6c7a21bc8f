// The output oracle that vlhost validate, the fuzzers and these tests share: which outputs it takes for an
// input, and the module's outputs held to it over a sweep of inputs.
#include "testkit/TransferOracle.h"
#include "processor/Stretch.h"
#include "support/ModuleDriver.h"
#include "testkit/ShapeTexts.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace vl {
namespace {

using host::blendProblem;

constexpr float infinity = std::numeric_limits<float>::infinity();
// Stands for a NaN with other bits than 0x7fc12345, which the test of exact entry bits relies on.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// Copies the bits instead of casting a pointer, which would break the aliasing rules; this way a
// NaN can be built with a chosen payload.
float fromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Entry n holds n / 4: every blend of neighbours lies a quarter apart from the next entry.
std::array<float, host::transferTableLength> rampTable() {
    std::array<float, host::transferTableLength> table;
    // Quarters of small integers are exact in float, so the expected values can be written as
    // literals: entry 256 is 64, entry 384 is 96.
    for (int n = 0; n < host::transferTableLength; ++n)
        table[std::size_t(n)] = float(n) / 4.0f;
    // A NaN here would spoil any blend that reached past entry 512, so a wrong read shows up as a
    // refused output.
    table[513] = notANumber; // never read
    return table;
}

TEST(TransferOracle, TakesTheEntryOnItsPositionAndTheBlendBetweenNeighboursOnly) {
    // An input x lies at position 512 * x + 256, held to 0..512. So 0.25 + 1/1024 lies at 384.5,
    // and the blend of 96 and 96.25 is 96.125. On an entry's own position not even one float step
    // is allowed; between entries one step is taken and two are refused.
    const struct {
        const char* what;
        float input;
        float output;
        bool taken;
    } cases[] = {
        {"input 0 gives entry 256", 0.0f, 64.0f, true},
        {"input 0 does not give entry 257", 0.0f, 64.25f, false},
        {"input 0 does not give entry 256 plus one step", 0.0f, std::nextafter(64.0f, 65.0f), false},
        {"half way between entries 384 and 385", 0.25f + 1.0f / 1024.0f, 96.125f, true},
        {"the blend one step up", 0.25f + 1.0f / 1024.0f, std::nextafter(96.125f, 97.0f), true},
        {"the blend an eighth away", 0.25f + 1.0f / 1024.0f, 96.25f, false},
        {"beyond the upper neighbour", 0.25f + 1.0f / 1024.0f, 96.3f, false},
        {"not a number for finite neighbours", 0.25f + 1.0f / 1024.0f, notANumber, false},
        {"infinity for finite neighbours", 0.25f + 1.0f / 1024.0f, infinity, false},
        {"below -0.5 entry 0", -0.7f, 0.0f, true},
        {"below -0.5 not entry 1", -0.7f, 0.25f, false},
        {"not a number entry 0", notANumber, 0.0f, true},
        {"0.5 entry 512", 0.5f, 128.0f, true},
        {"infinity entry 512, not a blend with entry 513", infinity, 128.0f, true},
        {"1e10 not entry 511", 1e10f, 127.75f, false},
        {"a tiny negative input blends entries 255 and 256 by nearly 1, within a unit of entry 256", -1e-30f,
         64.0f, true},
        {"two units from the blend", 0.25f + 1.0f / 1024.0f,
         std::nextafter(std::nextafter(96.125f, 97.0f), 97.0f), false},
    };
    const auto table = rampTable();
    for (const auto& c : cases)
        EXPECT_EQ(!blendProblem(table.data(), c.input, c.output), c.taken) << c.what;
}

TEST(TransferOracle, TakesNoBlendByAFractionRoundedTo32Bits) {
    auto table = rampTable();
    // With these two entries the blend just below 0 equals the input itself. At -1e-20 the
    // fraction is 1 - 5.12e-18; rounded to float it becomes 1 - 2^-24, and the blend -2^-24 / 512
    // = -1.16415322e-10. In double the position becomes 256 and the blend 0. Both are many units
    // away from -1e-20.
    table[255] = -1.0f / 512.0f;
    table[256] = 0.0f;
    EXPECT_FALSE(blendProblem(table.data(), -1e-20f, -1e-20f));
    EXPECT_TRUE(blendProblem(table.data(), -1e-20f, -1.16415322e-10f)) << "f rounded to the float below 1";
    EXPECT_TRUE(blendProblem(table.data(), -1e-20f, 0.0f)) << "the position rounded to 256 in double";
}

TEST(TransferOracle, TakesOnlyTheEntrysOwnBitsOnItsPosition) {
    auto table = rampTable();
    table[256] = 0.0f;
    table[384] = -0.0f;
    // The input 0.25 + 1/512 lands exactly on this entry, so its payload must come through
    // unchanged.
    table[385] = fromBits(0x7fc12345);
    EXPECT_FALSE(blendProblem(table.data(), 0.0f, 0.0f));
    EXPECT_TRUE(blendProblem(table.data(), 0.0f, -0.0f)) << "a +0 entry is not -0";
    EXPECT_FALSE(blendProblem(table.data(), 0.25f, -0.0f));
    EXPECT_TRUE(blendProblem(table.data(), 0.25f, 0.0f)) << "a -0 entry is not +0";
    EXPECT_FALSE(blendProblem(table.data(), 0.25f + 1.0f / 512.0f, fromBits(0x7fc12345)));
    EXPECT_TRUE(blendProblem(table.data(), 0.25f + 1.0f / 512.0f, notANumber)) << "another NaN";
}

TEST(TransferOracle, TakesNoFiniteOutputWhereAnEntryBlendedIsNotFiniteAndNoInfiniteOneWhereBothAre) {
    auto table = rampTable();
    // The input 1/1024 lies at position 256.5, so this entry takes part in the blend; input 0 lies
    // on 256 and must not be touched by it.
    table[257] = infinity;
    EXPECT_FALSE(blendProblem(table.data(), 1.0f / 1024.0f, notANumber)) << "a blend of 256 and infinity";
    EXPECT_FALSE(blendProblem(table.data(), 1.0f / 1024.0f, infinity));
    EXPECT_TRUE(blendProblem(table.data(), 1.0f / 1024.0f, 64.0f)) << "nothing finite lies there";
    EXPECT_TRUE(blendProblem(table.data(), 0.0f, infinity)) << "entry 256 itself is finite";
    table[300] = FLT_MAX;
    table[301] = -FLT_MAX;
    // Position 300.25, where the blend is 0.75 * FLT_MAX - 0.25 * FLT_MAX = FLT_MAX / 2. The
    // difference of the two entries overflows float, so computing entry + f * difference in float
    // would give -infinity.
    const float between = (300.25f - 256.0f) / 512.0f;
    EXPECT_TRUE(blendProblem(table.data(), between, -infinity)) << "the step between finite entries";
    EXPECT_FALSE(blendProblem(table.data(), between, FLT_MAX / 2.0f));
    EXPECT_EQ(host::firstNonFiniteEntry(table.data()), 257);
    // The ramp holds a NaN at 513, so -1 shows that the search stops before it.
    EXPECT_EQ(host::firstNonFiniteEntry(rampTable().data()), -1) << "entry 513 does not count";
}

TEST(TransferOracle, NamesTheInputTheOutputAndWhatWasExpected) {
    const auto table = rampTable();
    const auto problem = blendProblem(table.data(), 0.0f, 0.5f);
    // Must stop the test on an empty optional, since the next line dereferences it.
    ASSERT_TRUE(problem);
    EXPECT_EQ(*problem, "input 0 (0x00000000) gave 0.5 (0x3f000000), expected entry 256 = 64 (0x42800000)");
}

// Both routines over inputs from below -0.5 to above +0.5 in steps that fall between and on entries.
TEST(TransferOracle, EveryOutputOfTheModuleIsTaken) {
    std::vector<float> inputs;
    // Steps of 512 / 1300, about 0.39 of an entry, so no interval is skipped; k = 650 and -650
    // land on 0.5 and -0.5, and the ends, near 0.538, pass the table's range.
    for (int k = -700; k <= 700; ++k)
        inputs.push_back(float(k) / 1300.0f);
    inputs.insert(inputs.end(), {0.0f, -0.0f, 0.25f, -0.5f, 0.5f, infinity, -infinity, notANumber, 1e-30f});
    for (PlugState input : {VL_PLUG_STREAMING, VL_PLUG_STEADY}) {
        SCOPED_TRACE(input == VL_PLUG_STREAMING ? "continuous" : "countdown");
        // A new host and processor for each input state, so nothing carries over from the other
        // routine.
        test::ModuleDriver host;
        const test::ProcessorDriver shaper = host.makeProcessor();
        shaper.open();
        shaper.setShapeText(testkit::softSaturationShape);
        shaper.report(0, VL_PLUG_CHANGED);
        shaper.report(1, input);
        test::Stretch stretch(inputs);
        shaper.setBuffers(stretch.input.data(), stretch.output.data());
        shaper.process(stretch.offset, stretch.count);
        for (std::size_t j = 0; j < inputs.size(); ++j) {
            // Outputs are held to the table in host.lastArray, so this checks the mapping through
            // that table, not the curve it was built from.
            const auto problem = blendProblem(host.lastArray, inputs[j], stretch.result(j));
            EXPECT_FALSE(problem) << problem.value_or("");
        }
    }
}

} // namespace
} // namespace vl
