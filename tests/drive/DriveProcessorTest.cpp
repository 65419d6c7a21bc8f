// Drive's processor through its records, as a host drives it: the gain it hears in pin 0's text, and the
// ramp that a change while audio runs takes.
#include "processor/Stretch.h"
#include "support/ModuleDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vl {
namespace {

using test::ModuleDriver;
using test::ProcessorDriver;
using test::Stretch;

// The factor of a gain, as the closed form gives it.
double exactFactor(double db) {
    return std::pow(10.0, db / 20.0);
}

// Half a float step at x: a float result of one rounding lies this close to the exact value.
double halfUlp(double x) {
    return std::ldexp(1.0, std::ilogb(x) - 24);
}

class DriveProcessor : public ::testing::Test {
  protected:
    DriveProcessor() : drive(host.makeProcessor()) {}

    // The host puts the text in place and reports the pin, as after an editor's write.
    void setGain(const std::string& text) {
        gainText = text;
        drive.setShapeText(gainText.c_str());
        drive.report(0, VL_PLUG_CHANGED);
    }
    // One stretch of the given samples; the outputs.
    std::vector<float> run(const std::vector<float>& samples) {
        Stretch stretch(samples);
        drive.setBuffers(stretch.input.data(), stretch.output.data());
        drive.process(stretch.offset, stretch.count);
        EXPECT_TRUE(stretch.untouchedOutside());
        return std::vector<float>(stretch.output.begin() + stretch.offset,
                                  stretch.output.begin() + stretch.offset + stretch.count);
    }

    ModuleDriver host;
    ProcessorDriver drive;
    std::string gainText;
};

TEST_F(DriveProcessor, SixDecibelsMultiplyByTenToTheThreeTenthsWithinOneRounding) {
    drive.open();
    setGain("6.0");
    const std::vector<float> in{1.0f, 0.25f, -0.5f, 0.1f, -0.0f, 0.0f};
    const std::vector<float> out = run(in);
    EXPECT_NEAR(out[0], exactFactor(6.0), halfUlp(exactFactor(6.0)));
    for (std::size_t j = 0; j < in.size(); ++j)
        EXPECT_EQ(out[j], in[j] * out[0]) << "sample " << j << ": one float product with the factor";
}

TEST_F(DriveProcessor, HearsTheTextClampedAndAnUnreadableTextAsZeroDecibels) {
    struct Case {
        const char* text;
        double db;
    };
    const Case cases[] = {
        {"-6.5", -6.5},  {"24", 24.0},      {"30", 24.0},    {"-24.0", -24.0}, {"-100", -24.0},
        {"1e999", 24.0}, {"-1e999", -24.0}, {"12 dB", 12.0}, {"  +3", 3.0},    {"6,5", 6.0},
        {"", 0.0},       {"loud", 0.0},     {"inf", 0.0},    {"nan", 0.0},     {"0x10", 0.0},
    };
    drive.setBlockSize(1); // a ramp of one sample: each new gain holds from the next sample on
    drive.open();
    for (const Case& c : cases) {
        setGain(c.text);
        EXPECT_NEAR(run({1.0f})[0], exactFactor(c.db), halfUlp(exactFactor(c.db)))
            << "text \"" << c.text << '"';
    }
}

TEST_F(DriveProcessor, NoTextAtAllIsZeroDecibels) {
    drive.open();
    drive.report(0, VL_PLUG_CHANGED); // the host has put no text in place
    EXPECT_EQ(run({0.75f, -0.3f}), (std::vector<float>{0.75f, -0.3f}));
}

TEST_F(DriveProcessor, TakesTheTextInPlaceAtOpenWithoutARamp) {
    gainText = "-24";
    drive.setShapeText(gainText.c_str());
    drive.open();
    EXPECT_NEAR(run({1.0f})[0], exactFactor(-24.0), halfUlp(exactFactor(-24.0)));
}

// From 0 dB to 6 dB over a block of 64 samples, across two stretches: each sample one 64th of the way
// further, the last one exactly at the new factor, no step larger than that.
TEST_F(DriveProcessor, RampsAChangeLinearlyOverOneBlockWithNoLargerStep) {
    drive.setBlockSize(64);
    drive.open();
    setGain("0.0");
    EXPECT_EQ(run(std::vector<float>(16, 1.0f)), std::vector<float>(16, 1.0f));

    setGain("6.0");
    std::vector<float> out = run(std::vector<float>(40, 1.0f));
    const std::vector<float> rest = run(std::vector<float>(40, 1.0f));
    out.insert(out.end(), rest.begin(), rest.end());

    const float target = out.back();
    EXPECT_NEAR(target, exactFactor(6.0), halfUlp(exactFactor(6.0)));
    const double step = (double(target) - 1.0) / 64.0;
    for (int k = 0; k < 64; ++k) {
        EXPECT_NEAR(out[k], 1.0 + step * (k + 1), 1e-6) << "ramp sample " << k;
        const double previous = k == 0 ? 1.0 : out[k - 1];
        EXPECT_LE(double(out[k]) - previous, step + 1e-6) << "ramp sample " << k;
        EXPECT_GT(double(out[k]), previous) << "ramp sample " << k;
    }
    for (int k = 63; k < 80; ++k)
        EXPECT_EQ(out[k], target) << "sample " << k << " after the ramp";
}

TEST_F(DriveProcessor, AChangeDuringARampRampsOnFromWhereTheGainStands) {
    drive.setBlockSize(10);
    drive.open();
    run({1.0f});
    setGain("24");
    const float halfway = run(std::vector<float>(5, 1.0f)).back();
    setGain("0");
    const std::vector<float> down = run(std::vector<float>(12, 1.0f));
    const double step = (1.0 - double(halfway)) / 10.0;
    for (int k = 0; k < 10; ++k)
        EXPECT_NEAR(down[k], halfway + step * (k + 1), 1e-5) << "ramp sample " << k;
    EXPECT_EQ(down[9], 1.0f);
    EXPECT_EQ(down[11], 1.0f);
}

TEST_F(DriveProcessor, WorksInPlace) {
    drive.open();
    setGain("-6.0");
    std::vector<float> buffer{0.5f, -0.25f, 1.0f};
    drive.setBuffers(buffer.data(), buffer.data());
    drive.process(0, 3);
    const float f = buffer[2];
    EXPECT_NEAR(f, exactFactor(-6.0), halfUlp(exactFactor(-6.0)));
    EXPECT_EQ(buffer[0], 0.5f * f);
    EXPECT_EQ(buffer[1], -0.25f * f);
}

// What the host hears of the output: a gain change is a one-off change unless the input streams, and the
// input's own state passes on.
TEST_F(DriveProcessor, ReportsTheOutputsStateAsItsInputAndGainChange) {
    drive.open();
    host.clear();
    setGain("3.0");
    drive.report(1, VL_PLUG_STREAMING);
    setGain("4.0");
    drive.report(1, VL_PLUG_STEADY);
    std::vector<std::pair<SignedWord, std::int32_t>> reports;
    for (const test::HostRequest& r : host.requests())
        if (r.opcode == VL_PROCESSOR_REQ_PLUG_STATE) reports.emplace_back(r.index, r.value);
    const std::vector<std::pair<SignedWord, std::int32_t>> expected{
        {2, VL_PLUG_CHANGED}, {2, VL_PLUG_STREAMING}, {2, VL_PLUG_STEADY}};
    EXPECT_EQ(reports, expected);
}

TEST_F(DriveProcessor, DescribesAGainTextPinAndTwoAudioPins) {
    struct Pin {
        const char* name;
        Word direction;
        Word datatype;
    };
    const Pin pins[] = {{"gain", VL_PIN_IN, VL_PIN_TEXT},
                        {"Signal In", VL_PIN_IN, VL_PIN_AUDIO},
                        {"Signal Out", VL_PIN_OUT, VL_PIN_AUDIO}};
    for (std::int32_t i = 0; i < 3; ++i) {
        PinProperties p{};
        ASSERT_EQ(drive.dispatch(VL_PROCESSOR_OP_GET_PIN_PROPERTIES, i, 0, &p), 1);
        EXPECT_STREQ(p.name, pins[i].name);
        EXPECT_EQ(p.direction, pins[i].direction);
        EXPECT_EQ(p.datatype, pins[i].datatype);
        EXPECT_EQ(p.flags, 0u) << "every pin gets a plug";
    }
    PinProperties none{};
    EXPECT_EQ(drive.dispatch(VL_PROCESSOR_OP_GET_PIN_PROPERTIES, 3, 0, &none), 0);
}

TEST(DriveLibrary, DescribesItselfWithItsOwnNameIdAndNumber) {
    ModuleProperties properties{};
    ASSERT_EQ(getModuleProperties(0, &properties), 1);
    EXPECT_STREQ(properties.name, "Drive (vlm)");
    EXPECT_STREQ(properties.id, "Velarion Drive");
    EXPECT_EQ(properties.libraryNumber, 2191u);
    ModuleProperties refused{};
    EXPECT_EQ(getModuleProperties(1, &refused), 0);
    EXPECT_EQ(refused.libraryNumber, 2191u);
    EXPECT_EQ(refused.name, nullptr);
}

} // namespace
} // namespace vl
