// The mapping of samples through the table, exact to its formula: every mapper this processor runs, and both
// process routines through the processor, on the same rows; then random tables and inputs against the
// output oracle.
#include "waveshaper/SampleMapping.h"
#include "bench/IsaSwitch.h"
#include "processor/Stretch.h"
#include "processor/WaveshaperInside.h"
#include "support/ModuleDriver.h"
#include "testkit/TransferOracle.h"
#include "waveshaper/TransferTable.h"

#include "waveshaper/ShapeText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <xmmintrin.h>

namespace vl {
namespace {

using Table = std::array<float, transferTableLength>;

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float largest = FLT_MAX; // 3.40282347e38

float fromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The input whose position is entry n plus the fraction f (exact where n - 256 + f fits in 24 bits).
float inputAt(int n, double f) {
    return float((double(n - 256) + f) / 512.0);
}

// The index of the fastest mapper this processor runs.
int fastestSampleMapperIndex() {
    int which = sampleMapperCount - 1;
    while (which > 0 && !sampleMapper(which).map)
        --which;
    return which;
}

// Entry n holds n / 512 - 0.5 exactly: the default curve without its rounding.
Table rampTable() {
    Table table;
    for (int n = 0; n < transferTableLength; ++n)
        table[std::size_t(n)] = float(n) / 512.0f - 0.5f;
    table[513] = fromBits(0x7fc0dead); // never read
    return table;
}

Table defaultTable() {
    CurvePoints points{};
    parseShapeText(points, defaultShapeText());
    Table table;
    table.fill(0.0f);
    buildTransferTableFrom(table.data(), points);
    table[513] = fromBits(0x7fc0dead); // never read
    return table;
}

struct Row {
    const char* what;
    std::function<void(Table&)> entries; // changes to the exact ramp
    float input;
    float expected;
    bool exactBits; // else within one unit of the last place of expected, which lies within half a unit
};

const std::vector<Row>& rows() {
    static const std::vector<Row> all = {
        // Just below 0 the position lies just below entry 256: f near 1 must not round to 32 bits.
        {"-1e-20 blends entries 255 and 256 by f just below 1", {}, -1e-20f, -1e-20f, false},
        {"-1e-12 likewise", {}, -1e-12f, -1e-12f, false},
        {"0 gives entry 256, +0", {}, 0.0f, 0.0f, true},
        {"-0 gives entry 256, +0", {}, -0.0f, 0.0f, true},
        {"0 on the default curve gives its entry 256, +0", [](Table& t) { t = defaultTable(); }, 0.0f, 0.0f,
         true},
        {"1e-30 blends from entry 256", {}, 1e-30f, 1e-30f, false},
        // Entries far apart: the step must not overflow, nor the blend lose what the nearer entry keeps.
        {"largest and -largest a quarter apart", [](Table& t) { t[300] = largest, t[301] = -largest; },
         inputAt(300, 0.25), largest / 2.0f, true},
        {"-largest and largest half way", [](Table& t) { t[300] = -largest, t[301] = largest; },
         inputAt(300, 0.5), 0.0f, true},
        {"largest and a small entry", [](Table& t) { t[384] = largest, t[385] = -0.80014497f; },
         inputAt(384, 0.75), largest / 4.0f, true},
        {"a small entry and -largest", [](Table& t) { t[384] = -0.80014497f, t[385] = -largest; },
         inputAt(384, 0.0009765625), -3.32307e35f, false},
        {"small entries of both signs", [](Table& t) { t[200] = 1e-30f, t[201] = -1e-38f; },
         inputAt(200, 0.5), float((double(1e-30f) + double(-1e-38f)) / 2.0), false},
        {"x beside -x a quarter apart", [](Table& t) { t[300] = 1.5f, t[301] = -1.5f; }, inputAt(300, 0.25),
         0.75f, true},
        {"1 beside 2, a factor of two apart", [](Table& t) { t[300] = 1.0f, t[301] = 2.0f; },
         inputAt(300, 0.375), 1.375f, true},
        {"1 beside the float above 2", [](Table& t) { t[300] = 1.0f, t[301] = 0x1.000002p+1f; },
         inputAt(300, 0.75), 0x1.c00002p+0f, false},
        {"-1 beside 2^100 at f = 2^-100", [](Table& t) { t[256] = -1.0f, t[257] = 0x1p100f; }, 0x1p-109f,
         0x1p-100f, true},
        {"2^100 beside -1 at f = 1 - 2^-100", [](Table& t) { t[255] = 0x1p100f, t[256] = -1.0f; }, -0x1p-109f,
         0x1p-100f, true},
        // The blend rounds in double precision and then to 32 bits; a single rounding (FMA) would give the
        // next float up here. Every mapper gives the same one.
        {"a blend rounded twice, alike in every mapper",
         [](Table& t) { t[256] = 1.0f, t[257] = 0x1.c71c72p+0f; }, 0x1.000012p-16f, 0x1.018e38p+0f, true},
        {"a subnormal entry", [](Table& t) { t[256] = 0.0f, t[257] = 0x1p-149f * 3.0f; }, 0x1p-10f, 0x1p-149f,
         false},
        // Beside a zero entry near silence the blend is exact and rounds once, however small the weight; the
        // neighbour that is not zero may lie nearer, where it need not be.
        {"-0 beside -0 just below entry 256: +0", [](Table& t) { t[255] = -0.0f, t[256] = -0.0f; }, -1e-20f,
         0.0f, true},
        {"-0 beside -0 just above entry 256: +0", [](Table& t) { t[256] = -0.0f, t[257] = -0.0f; }, 1e-20f,
         0.0f, true},
        {"a zero entry 255 below an entry 256 of 1, just below it",
         [](Table& t) { t[255] = 0.0f, t[256] = 1.0f; }, -1e-20f, 1.0f, true},
        {"an entry 256 of 1 above a zero entry 257, just above it",
         [](Table& t) { t[256] = 1.0f, t[257] = 0.0f; }, 1e-20f, 1.0f, true},
        // Found by a search: beside a zero that is the farther entry, the blend's sum in double precision
        // lands on a midpoint of 32-bit floats, which one rounding of the exact value would pass.
        {"a zero entry 257 above a nearer entry 256, rounded twice",
         [](Table& t) { t[256] = 0x1.000fcp+0f, t[257] = 0.0f; }, 0x1.ffe082p-34f, 0x1.000fcp+0f, true},
        {"a zero entry 255 below a nearer entry 256, rounded twice",
         [](Table& t) { t[255] = 0.0f, t[256] = 0x1.000fcp+0f; }, -0x1.ffe082p-34f, 0x1.000fcp+0f, true},
        {"a zero entry 256 below 3, a tiny weight", [](Table& t) { t[257] = 3.0f; }, 0x1p-120f,
         float(0x1p-111 * 3.0), true},
        {"3 above a zero entry 256, a tiny weight below", [](Table& t) { t[255] = 3.0f; }, -0x1p-120f,
         float(0x1p-111 * 3.0), true},
        // Zeros keep their sign on their own positions.
        {"a +0 entry", [](Table& t) { t[384] = 0.0f; }, 0.25f, 0.0f, true},
        {"a -0 entry", [](Table& t) { t[384] = -0.0f; }, 0.25f, -0.0f, true},
        {"-0 beside +0 at entry 512", [](Table& t) { t[511] = 0.0f, t[512] = -0.0f; }, 0.5f, -0.0f, true},
        // Entries that are not finite: bit for bit on their positions, nothing finite between them.
        {"a NaN entry's own bits", [](Table& t) { t[384] = fromBits(0x7fc12345); }, 0.25f,
         fromBits(0x7fc12345), true},
        {"a signalling NaN entry's own bits", [](Table& t) { t[384] = fromBits(0xffa00001); }, 0.25f,
         fromBits(0xffa00001), true},
        {"the finite entry beside a NaN", [](Table& t) { t[384] = fromBits(0x7fc12345); }, inputAt(385, 0.0),
         float(385.0 / 512.0 - 0.5), false},
        {"an infinite entry", [](Table& t) { t[384] = -infinity; }, 0.25f, -infinity, true},
        {"the finite entry beside infinity", [](Table& t) { t[385] = infinity; }, 0.25f, 0.25f, false},
        {"entry 0 for NaN input beside an infinite entry 1", [](Table& t) { t[1] = infinity; },
         std::numeric_limits<float>::quiet_NaN(), -0.5f, false},
        {"entry 512 for infinity whatever entry 513 holds", {}, infinity, 0.5f, false},
        // Blends with an entry that is not finite: the formula a + f (b - a) as the processor computes it,
        // the same bits from every mapper however near either entry lies.
        {"a NaN a's payload from near a", [](Table& t) { t[384] = fromBits(0x7fc12345); }, inputAt(384, 0.25),
         fromBits(0x7fc12345), true},
        {"a NaN a's payload from near b", [](Table& t) { t[384] = fromBits(0xffc12345); }, inputAt(384, 0.75),
         fromBits(0xffc12345), true},
        {"a NaN b's payload from near a", [](Table& t) { t[385] = fromBits(0x7fc54321); }, inputAt(384, 0.25),
         fromBits(0x7fc54321), true},
        {"two NaN entries: a's payload, b nearer",
         [](Table& t) { t[384] = fromBits(0x7fc11111), t[385] = fromBits(0xffc22222); }, inputAt(384, 0.75),
         fromBits(0x7fc11111), true},
        {"a signalling NaN a made quiet in a blend", [](Table& t) { t[384] = fromBits(0xffa00001); },
         inputAt(384, 0.5), fromBits(0xffe00001), true},
        {"a signalling NaN b made quiet in a blend", [](Table& t) { t[385] = fromBits(0x7f800001); },
         inputAt(384, 0.75), fromBits(0x7fc00001), true},
        {"(+inf, 1) is NaN near +inf", [](Table& t) { t[300] = infinity, t[301] = 1.0f; }, inputAt(300, 0.25),
         fromBits(0xffc00000), true},
        {"(+inf, 1) is NaN near 1", [](Table& t) { t[300] = infinity, t[301] = 1.0f; }, inputAt(300, 0.75),
         fromBits(0xffc00000), true},
        {"(-inf, -inf) is NaN", [](Table& t) { t[300] = -infinity, t[301] = -infinity; }, inputAt(300, 0.5),
         fromBits(0xffc00000), true},
        {"(1, +inf) is +inf near +inf", [](Table& t) { t[300] = 1.0f, t[301] = infinity; },
         inputAt(300, 0.75), infinity, true},
        {"(1, -inf) is -inf near 1", [](Table& t) { t[300] = 1.0f, t[301] = -infinity; }, inputAt(300, 0.25),
         -infinity, true},
        {"(+inf, -inf) is NaN", [](Table& t) { t[300] = infinity, t[301] = -infinity; }, inputAt(300, 0.75),
         fromBits(0xffc00000), true},
        {"(-inf, +inf) is NaN", [](Table& t) { t[300] = -infinity, t[301] = infinity; }, inputAt(300, 0.25),
         fromBits(0xffc00000), true},
        {"(+inf, NaN) is b's NaN", [](Table& t) { t[300] = infinity, t[301] = fromBits(0x7fc0abcd); },
         inputAt(300, 0.25), fromBits(0x7fc0abcd), true},
    };
    return all;
}

// Checked against the expected value and against the oracle.
void expectRow(const Row& row, const Table& table, float output) {
    SCOPED_TRACE(row.what);
    if (row.exactBits) {
        EXPECT_EQ(bitsOf(output), bitsOf(row.expected)) << output << " against " << row.expected;
    } else {
        EXPECT_LE(std::fabs(double(output) - double(row.expected)),
                  std::fabs(double(std::nextafter(row.expected, infinity)) - double(row.expected)))
            << output << " against " << row.expected;
    }
    const auto problem = host::blendProblem(table.data(), row.input, output);
    EXPECT_FALSE(problem) << problem.value_or("");
}

TEST(SampleMapping, EveryMapperGivesEachRowItsExactValue) {
    for (int which = 0; which < sampleMapperCount; ++which) {
        const SampleMapperChoice mapper = sampleMapper(which);
        if (!mapper.map) continue;
        SCOPED_TRACE(mapper.name);
        for (const Row& row : rows()) {
            Table table = rampTable();
            if (row.entries) row.entries(table);
            // At every lane of a vector and in a short tail alike.
            for (std::size_t at : {0u, 5u, 18u}) {
                std::vector<float> in(19, 0.125f), out(19, 0.0f);
                in[at] = row.input;
                mapper.map(in.data(), out.data(), std::int32_t(in.size()), table.data());
                expectRow(row, table, out[at]);
            }
        }
    }
}

// VL_ISA for the whole program, so that every test of a processor runs on the mapper it names.
class IsaSwitchEnvironment : public testing::Environment {
  public:
    void SetUp() override { host::applyIsaSwitch(); }
};
testing::Environment* const isaSwitch = testing::AddGlobalTestEnvironment(new IsaSwitchEnvironment);

// Processors made while the switch forces one mapper; VL_ISA's again afterwards.
class ForcedMapper {
  public:
    explicit ForcedMapper(int which) : inForce(forceSampleMapper(which)) {}
    ~ForcedMapper() { host::applyIsaSwitch(); }
    ForcedMapper(const ForcedMapper&) = delete;
    ForcedMapper& operator=(const ForcedMapper&) = delete;
    const int inForce;
};

TEST(SampleMapping, BothRoutinesOfEveryMapperGiveEachRowItsExactValue) {
    for (int which = 0; which < sampleMapperCount; ++which) {
        const ForcedMapper forced(which);
        if (forced.inForce != which) continue; // not on this processor
        SCOPED_TRACE(sampleMapper(which).name);
        for (PlugState input : {VL_PLUG_STREAMING, VL_PLUG_STEADY}) {
            SCOPED_TRACE(input == VL_PLUG_STREAMING ? "continuous" : "countdown");
            for (const Row& row : rows()) {
                test::ModuleDriver host;
                const test::ProcessorDriver shaper = test::openedOnTheDefaultCurve(host, input);
                Table table = rampTable();
                if (row.entries) row.entries(table);
                std::memcpy(test::tableOf(shaper), table.data(), sizeof table);
                test::Stretch stretch({row.input});
                shaper.setBuffers(stretch.input.data(), stretch.output.data());
                shaper.process(stretch.offset, stretch.count);
                expectRow(row, table, stretch.result(0));
                EXPECT_TRUE(stretch.untouchedOutside());
            }
        }
    }
}

// The switch: each mapper where the processor has it, else the fastest below it; the processors made
// meanwhile run it; VL_ISA spells the three by name and refuses anything else.
TEST(SampleMapping, TheSwitchForcesAMapperCappedByTheProcessorAndVlIsaNamesIt) {
    const char* const given = std::getenv(host::isaSwitchVariable);
    const std::string programs = given ? given : "";
    for (int which = 0; which < sampleMapperCount; ++which) {
        const ForcedMapper forced(which);
        SCOPED_TRACE(sampleMapper(which).name);
        ASSERT_LE(forced.inForce, which);
        EXPECT_NE(sampleMapper(forced.inForce).map, nullptr);
        for (int above = forced.inForce + 1; above <= which; ++above)
            EXPECT_EQ(sampleMapper(above).map, nullptr) << "capped below a mapper the processor runs";
        EXPECT_STREQ(chosenSampleMapper().name, sampleMapper(forced.inForce).name);
        test::ModuleDriver host;
        const test::ProcessorDriver shaper = test::openedOnTheDefaultCurve(host, VL_PLUG_STREAMING);
        EXPECT_EQ(shaper.routine(), sampleMapper(forced.inForce).process);
    }
    const struct {
        const char* name;
        int which;
    } names[] = {{"sse2", 0}, {"AVX2", 1},   {"avx512", 2}, {"Avx512", 2}, {"avx-512", -1},
                 {"avx", -1}, {"sse2 ", -1}, {"", -1},      {nullptr, -1}};
    for (const auto& name : names)
        EXPECT_EQ(host::isaNamed(name.name), name.which) << (name.name ? name.name : "null");

    const auto setSwitch = [](const char* value) {
#if defined(_WIN32)
        _putenv_s(host::isaSwitchVariable, value ? value : "");
#else
        if (value)
            setenv(host::isaSwitchVariable, value, 1);
        else
            unsetenv(host::isaSwitchVariable);
#endif
    };
    setSwitch("sse2");
    EXPECT_EQ(host::applyIsaSwitch(), 0);
    EXPECT_STREQ(chosenSampleMapper().name, "SSE2");
    setSwitch("avx512");
    EXPECT_EQ(host::applyIsaSwitch(), fastestSampleMapperIndex());
    setSwitch("mmx");
    EXPECT_THROW(host::applyIsaSwitch(), std::invalid_argument);
    setSwitch(nullptr);
    EXPECT_EQ(host::applyIsaSwitch(), fastestSampleMapperIndex());
    EXPECT_STREQ(chosenSampleMapper().name, fastestSampleMapper().name);
    setSwitch(given ? programs.c_str() : nullptr);
    host::applyIsaSwitch();
}

// Every rounding mode, subnormals flushed or read as zero, every exception unmasked: each mapper gives the
// bits it gives at the default setting (a trap would end the test), and the caller's setting comes back.
TEST(SampleMapping, EveryMapperGivesTheSameBitsUnderAnyControlSettingAndGivesItBack) {
    constexpr unsigned controlBits = 0xFFC0, flushBits = 0x8040, exceptionMasks = 0x1F80;
    Table table = rampTable();
    table[1] = 0x1p-148f;              // a subnormal entry and subnormal blends
    table[300] = fromBits(0x7fa00001); // a signalling NaN entry
    table[301] = infinity;
    table[400] = largest, table[401] = -largest;
    std::vector<float> in;
    for (int j = 0; j < 67; ++j)
        in.push_back(float(j - 33) / 60.0f + 1.0f / 4096.0f);
    for (const float special :
         {fromBits(0x7fc00000), fromBits(0xffa00001), infinity, -infinity, 0x1p-140f, -0x1p-149f, 1e30f,
          inputAt(300, 0.0), inputAt(300, 0.25), inputAt(400, 0.5), inputAt(1, 0.5), inputAt(0, 0.5)})
        in.push_back(special);
    const unsigned saved = _mm_getcsr();
    for (int which = 0; which < sampleMapperCount; ++which) {
        const SampleMapperChoice mapper = sampleMapper(which);
        if (!mapper.map) continue;
        SCOPED_TRACE(mapper.name);
        std::vector<float> expected(in.size()), out(in.size());
        mapper.map(in.data(), expected.data(), std::int32_t(in.size()), table.data());
        for (const unsigned rounding : {0x0000u, 0x2000u, 0x4000u, 0x6000u}) {
            for (const unsigned flush : {0u, 0x8000u, 0x0040u, flushBits}) {
                for (const unsigned masks : {exceptionMasks, 0u}) {
                    const unsigned caller = (saved & ~controlBits) | rounding | flush | masks;
                    _mm_setcsr(caller);
                    mapper.map(in.data(), out.data(), std::int32_t(in.size()), table.data());
                    // And in stretches of 1 to 7 samples, shorter than a group of vectors.
                    std::vector<float> pieces(in.size());
                    for (std::size_t at = 0, length = 1; at < in.size();
                         at += length, length = length % 7 + 1)
                        mapper.map(in.data() + at, pieces.data() + at,
                                   std::int32_t(std::min(length, in.size() - at)), table.data());
                    const unsigned after = _mm_getcsr();
                    _mm_setcsr(saved);
                    SCOPED_TRACE(testing::Message() << "control " << std::hex << caller);
                    EXPECT_EQ(after & controlBits, caller & controlBits);
                    EXPECT_EQ(std::memcmp(out.data(), expected.data(), sizeof(float) * in.size()), 0);
                    EXPECT_EQ(std::memcmp(pieces.data(), expected.data(), sizeof(float) * in.size()), 0);
                }
            }
        }
    }
}

// In and out one buffer, at every length from 1 to 41: the bits of mapping into another buffer, however a
// mapper splits the stretch into groups and a last group that overlaps the one before it.
TEST(SampleMapping, EveryMapperMapsInPlaceToTheBitsOfAnotherBuffer) {
    const Table table = defaultTable();
    std::vector<float> in;
    for (int j = 0; j < 41; ++j)
        in.push_back(float(std::sin(0.61 * j) * (j % 6 == 0 ? 3.0 : 0.48)));
    for (int which = 0; which < sampleMapperCount; ++which) {
        const SampleMapperChoice mapper = sampleMapper(which);
        if (!mapper.map) continue;
        SCOPED_TRACE(mapper.name);
        for (std::int32_t count = 1; count <= std::int32_t(in.size()); ++count) {
            std::vector<float> expected(in.size()), buffer = in;
            mapper.map(in.data(), expected.data(), count, table.data());
            mapper.map(buffer.data(), buffer.data(), count, table.data());
            std::copy(in.begin() + count, in.end(), expected.begin() + count);
            EXPECT_EQ(std::memcmp(buffer.data(), expected.data(), sizeof(float) * in.size()), 0) << count;
        }
    }
}

// Silence and samples at or beyond a clamp, in leading groups a mapper may give by their bits alone and
// then mixed with samples that blend: each its entry bit for bit (a zero of either sign entry 256), at every
// length and with every number of them leading, in place as well; the samples that blend the bits they have
// on their own.
TEST(SampleMapping, EveryMapperGivesSilenceAndClampedSamplesTheirEntriesBitForBit) {
    Table table = rampTable();
    table[0] = fromBits(0xffc01234u);   // a quiet NaN with a payload
    table[256] = -0.0f;                 // unlike the +0 a blend would give
    table[512] = fromBits(0x7f812345u); // a signalling NaN
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float settled[] = {0.0f, -0.0f, 0.5f, -0.5f, infinity, -infinity, nan, 3.0f, -1e30f, 0.0f, -0.0f};
    const auto entryFor = [&](float s) {
        if (s == 0.0f) return table[256];
        return s >= 0.5f ? table[512] : table[0];
    };
    for (int which = 0; which < sampleMapperCount; ++which) {
        const SampleMapperChoice mapper = sampleMapper(which);
        if (!mapper.map) continue;
        SCOPED_TRACE(mapper.name);
        for (const bool silentOnly : {true, false}) {
            for (std::size_t count = 1; count <= 41; ++count) {
                for (std::size_t leading : {count, count / 2, std::size_t(9)}) {
                    leading = std::min(leading, count);
                    std::vector<float> in(count);
                    for (std::size_t j = 0; j < count; ++j)
                        in[j] = j >= leading ? float(std::sin(0.7 * double(j))) * 0.45f
                                : silentOnly ? settled[j % 2]
                                             : settled[j % std::size(settled)];
                    std::vector<float> out(count), inPlace = in;
                    mapper.map(in.data(), out.data(), std::int32_t(count), table.data());
                    mapper.map(inPlace.data(), inPlace.data(), std::int32_t(count), table.data());
                    ASSERT_EQ(std::memcmp(inPlace.data(), out.data(), sizeof(float) * count), 0)
                        << count << " samples in place, " << leading << " leading";
                    for (std::size_t j = 0; j < count; ++j) {
                        float alone = entryFor(in[j]);
                        if (j >= leading) mapper.map(&in[j], &alone, 1, table.data());
                        ASSERT_EQ(bitsOf(out[j]), bitsOf(alone))
                            << count << " samples, " << leading << " leading, sample " << j << ": " << in[j];
                    }
                }
            }
        }
    }
}

// Each mapper's continuous routine on a processor's own buffers: at any offset and length the bits of its
// mapper, nothing outside the stretch written; +0 within it where the host gave no table.
TEST(SampleMapping, EveryMappersRoutineWritesItsMappersBitsWithinTheStretchOnly) {
    test::ModuleDriver host;
    const test::ProcessorDriver shaper = test::openedOnTheDefaultCurve(host, VL_PLUG_STREAMING);
    EXPECT_TRUE(test::continuous(shaper));
    std::vector<float> in;
    for (int j = 0; j < 70; ++j)
        in.push_back(float(std::sin(0.37 * j) * (j % 5 == 0 ? 4.0 : 0.55)));
    in[7] = std::numeric_limits<float>::quiet_NaN();
    const float guard = fromBits(0x7fc0beef);
    std::vector<float> out(in.size());
    shaper.setBuffers(in.data(), out.data());
    const float* table = test::tableOf(shaper);
    for (int which = 0; which < sampleMapperCount; ++which) {
        const SampleMapperChoice mapper = sampleMapper(which);
        if (!mapper.map) continue;
        SCOPED_TRACE(mapper.name);
        EXPECT_TRUE(WaveshaperProcessor::isContinuous(mapper.process));
        for (const std::int32_t offset : {0, 1, 3, 17}) {
            for (const std::int32_t count : {1, 5, 16, 33, 53}) {
                SCOPED_TRACE(testing::Message() << offset << " + " << count);
                std::vector<float> expected(in.size(), guard);
                mapper.map(in.data() + offset, expected.data() + offset, count, table);
                std::fill(out.begin(), out.end(), guard);
                mapper.process(shaper.object(), offset, count);
                EXPECT_EQ(std::memcmp(out.data(), expected.data(), sizeof(float) * out.size()), 0);
            }
        }
    }
    test::ModuleDriver refusing;
    refusing.answer(VL_PROCESSOR_REQ_SHARED_ARRAY, 0);
    const test::ProcessorDriver bare = refusing.makeProcessor();
    bare.open();
    ASSERT_EQ(test::tableOf(bare), nullptr);
    bare.setBuffers(in.data(), out.data());
    for (int which = 0; which < sampleMapperCount; ++which) {
        const SampleMapperChoice mapper = sampleMapper(which);
        if (!mapper.map) continue;
        SCOPED_TRACE(mapper.name);
        std::fill(out.begin(), out.end(), guard);
        mapper.process(bare.object(), 3, 20);
        for (std::size_t j = 0; j < out.size(); ++j) {
            if (j >= 3 && j < 23)
                EXPECT_EQ(bitsOf(out[j]), 0u) << j;
            else
                EXPECT_EQ(bitsOf(out[j]), bitsOf(guard)) << j;
        }
    }
}

// Tables of wild entries (any finite float, the largest ones, tiny ones, zeros of both signs, entries close
// to the crossing of zero between neighbours of opposite sign, NaNs and infinities) and inputs of every kind:
// each output within one unit of the formula, and every mapper to the same bits.
TEST(SampleMapping, RandomTablesAndInputsStayWithinOneUnitOfTheFormula) {
    std::mt19937 random(20240518);
    const auto anyFloat = [&random] {
        for (;;) {
            const float value = fromBits(std::uint32_t(random()));
            if (std::isfinite(value)) return value;
        }
    };
    const auto wildEntry = [&](int kind) -> float {
        switch (kind % 7) {
        case 6: // not finite: NaN of any payload and sign, quiet or signalling, or an infinity
            return random() & 1 ? fromBits(0x7f800001u | std::uint32_t(random()))
                                : (random() & 1 ? infinity : -infinity);
        case 0: return anyFloat();
        case 1: return (random() & 1 ? 1.0f : -1.0f) * largest;
        case 2: return std::ldexp(float(random() % 1000) - 500.0f, int(random() % 280) - 160);
        case 3: return random() & 1 ? 0.0f : -0.0f;
        case 4: return std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
        default: return std::ldexp(1.0f, int(random() % 250) - 125) * (random() & 1 ? 1.0f : -1.0f);
        }
    };
    std::vector<float> inputs(4099);
    std::vector<std::vector<float>> outputs(sampleMapperCount, std::vector<float>(inputs.size()));
    double worst = 0.0;
    for (int round = 0; round < 80; ++round) {
        Table table;
        for (float& entry : table)
            entry = wildEntry(int(random() % 7));
        if (round % 4 == 3) {
            // Neighbours of one sign in neighbouring binades, within a factor of two of each other or not:
            // where a mapper blends by one FMA and where it must not.
            const int exponent = int(random() % 200) - 100;
            const float sign = random() & 1 ? 1.0f : -1.0f;
            for (int n = 0; n < transferTableLength; ++n)
                table[std::size_t(n)] =
                    sign * std::ldexp(std::uniform_real_distribution<float>(1.0f, 2.0f)(random),
                                      exponent + int(random() % 2));
        } else if (round % 4 == 2) {
            // A smooth curve, as users draw them: neighbours mostly share their sign and exponent, which
            // lets a mapper take a shorter way to the same bits.
            const double scale = std::ldexp(1.0, int(random() % 40) - 20), steep = 1.0 + random() % 8;
            const double offset = std::uniform_real_distribution<double>(-0.5, 0.5)(random) * scale;
            for (int n = 0; n < transferTableLength; ++n)
                table[std::size_t(n)] = float(offset + scale * std::tanh(steep * (n / 256.0 - 1.0)));
        }
        for (std::size_t j = 0; j < inputs.size(); ++j) {
            switch (random() % 6) {
            case 5: {
                // Where t = 512 s crosses 2^-4, 1/2 or -1/2, the bounds of the weights that a mapper may
                // blend by one FMA, a step or two either side.
                const float bounds[] = {0x1p-4f, -0x1p-4f, 0.5f, -0.5f};
                float t = bounds[random() % 4];
                for (int step = int(random() % 5); step > 0; --step)
                    t = std::nextafter(t, random() & 1 ? 1.0f : -1.0f);
                inputs[j] = t / 512.0f;
                break;
            }
            case 0: inputs[j] = anyFloat(); break;
            case 1: inputs[j] = std::uniform_real_distribution<float>(-0.6f, 0.6f)(random); break;
            case 2: inputs[j] = std::ldexp(float(random() % 2000) - 1000.0f, -int(random() % 150)); break;
            case 3: {
                // Near where the blend crosses 0 between neighbours of opposite sign.
                const int n = int(random() % 512);
                const double a = table[std::size_t(n)], b = table[std::size_t(n) + 1];
                const double crossing = a / (a - b);
                inputs[j] = std::isfinite(crossing) && crossing > 0.0 && crossing < 1.0
                                ? float((n - 256 + crossing) / 512.0)
                                : float(n - 256) / 512.0f;
                break;
            }
            default: inputs[j] = float(int(random() % 1100) - 550) / 1024.0f; break;
            }
        }
        for (int which = 0; which < sampleMapperCount; ++which) {
            const SampleMapperChoice mapper = sampleMapper(which);
            if (!mapper.map) continue;
            mapper.map(inputs.data(), outputs[std::size_t(which)].data(), std::int32_t(inputs.size()),
                       table.data());
            for (std::size_t j = 0; j < inputs.size(); ++j) {
                const float output = outputs[std::size_t(which)][j];
                const double ulps = host::ulpsFromFormula(table.data(), inputs[j], output);
                ASSERT_LE(ulps, 1.0) << mapper.name << ": "
                                     << host::blendProblem(table.data(), inputs[j], output).value_or("");
                worst = std::max(worst, ulps);
                ASSERT_EQ(bitsOf(output), bitsOf(outputs[0][j]))
                    << mapper.name << " against SSE2, input " << inputs[j];
            }
            // Stretches of 1 to 7 samples, shorter than a group of vectors, take another way to the
            // same bits.
            std::vector<float> pieces(inputs.size());
            for (std::size_t at = 0, length = 1; at < inputs.size(); at += length, length = length % 7 + 1)
                mapper.map(inputs.data() + at, pieces.data() + at,
                           std::int32_t(std::min(length, inputs.size() - at)), table.data());
            for (std::size_t j = 0; j < inputs.size(); ++j)
                ASSERT_EQ(bitsOf(pieces[j]), bitsOf(outputs[0][j]))
                    << mapper.name << " in short stretches against SSE2, input " << inputs[j];
        }
    }
    std::cout << "largest distance from the formula: " << worst << " units of the last place\n";
}

} // namespace
} // namespace vl
