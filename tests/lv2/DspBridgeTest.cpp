// The plug-in's code in process, on the module in the built bundle: blocks, in-place buffers, texts through
// patch messages and state, tables per instance, no features at all, and no allocation in run().
#include "PluginRig.h"
#include "common/BridgeNames.h"
#include "common/BundleIdentity.h"
#include "testkit/AllocationCounter.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace vl::lv2::test {
namespace {

const std::string hardClip =
    "(-5.0,-2.5)(-4.0,-2.5)(-3.0,-2.5)(-2.5,-2.5)(-1.0,-1.0)(0.0,0.0)(1.0,1.0)(2.5,2.5)(3.0,2.5)(4.0,2.5)(5.0,2.5)";
const std::string inverter =
    "(-5.0,5.0)(-4.0,4.0)(-3.0,3.0)(-2.0,2.0)(-1.0,1.0)(0.0,0.0)(1.0,-1.0)(2.0,-2.0)(3.0,-3.0)(4.0,-4.0)(5.0,-5.0)";

// A ramp from -0.7 to +0.7: past both ends of the curve, which spans -0.5 to +0.5 (the module's +-5 V).
std::vector<float> ramp(std::size_t n) {
    std::vector<float> samples(n);
    for (std::size_t i = 0; i < n; ++i)
        samples[i] = -0.7f + 1.4f * float(i) / float(n - 1);
    return samples;
}

// Runs input through rig in runs of runLength frames, in place (one buffer for input and output).
std::vector<float> playInPlace(PluginRig& rig, std::vector<float> samples, std::uint32_t runLength) {
    rig.connect(samples.data(), samples.data());
    for (std::size_t done = 0; done < samples.size(); done += runLength) {
        const std::uint32_t n = std::uint32_t(std::min<std::size_t>(runLength, samples.size() - done));
        rig.connect(samples.data() + done, samples.data() + done);
        rig.run(n);
    }
    return samples;
}

TEST(DspBridge, StartsOnTheModulesDefaultCurveWithNoFeaturesAtAll) {
    PluginRig rig(256, false);
    ASSERT_NE(rig.bridge, nullptr);
    rig.bridge->activate();
    std::vector<float> in = {-0.7f, -0.25f, 0.0f, 0.25f, 0.7f}, out(in.size(), 99.0f);
    rig.connect(in.data(), out.data());
    rig.bridge->run(std::uint32_t(in.size()));
    // The straight line, and flat beyond +-0.5; within the table's interpolation.
    const float expected[] = {-0.5f, -0.25f, 0.0f, 0.25f, 0.5f};
    for (std::size_t i = 0; i < in.size(); ++i)
        EXPECT_NEAR(out[i], expected[i], 1e-6f) << "input " << in[i];
    EXPECT_EQ(rig.save(), "") << "no map: the state interface has nothing to say";
}

TEST(DspBridge, RunsLongerThanTheProcessorBlockSplitAndEqualOneFrameRunsInPlace) {
    PluginRig whole(256), single(256); // the host's largest block (256) is not the processor's
    for (PluginRig* rig : {&whole, &single}) {
        rig->bridge->activate();
        rig->sendSet(hardClip);
    }
    const std::vector<float> input = ramp(2500);
    const std::vector<float> a = playInPlace(whole, input, 2500); // blocks of 1024, 1024 and 452
    const std::vector<float> b = playInPlace(single, input, 1);
    EXPECT_EQ(a, b);
    EXPECT_FLOAT_EQ(a.front(), -0.25f) << "hard clip at 2.5 V";
    EXPECT_FLOAT_EQ(a.back(), 0.25f);
}

TEST(DspBridge, EachInstanceHasATableOfItsOwn) {
    PluginRig clipped(256), plain(256);
    clipped.bridge->activate();
    plain.bridge->activate();
    clipped.sendSet(hardClip);
    std::vector<float> x = {0.4f}, y = {0.4f};
    clipped.connect(x.data(), x.data());
    plain.connect(y.data(), y.data());
    clipped.run(1);
    plain.run(1);
    EXPECT_FLOAT_EQ(x[0], 0.25f);
    EXPECT_FLOAT_EQ(y[0], 0.4f) << "the other instance's curve reached this one";
}

TEST(DspBridge, PatchSetAndRestoreChangeTheTextAndEveryChangeIsAnsweredOnNotify) {
    PluginRig rig;
    rig.bridge->activate();
    std::vector<float> buffer(16, 0.0f);
    rig.connect(buffer.data(), buffer.data());

    rig.sendGet();
    rig.run(16);
    EXPECT_EQ(rig.notified(), std::vector<std::string>{""}) << "the empty pin: the module's default";

    rig.sendSet(hardClip);
    rig.run(16);
    EXPECT_EQ(rig.notified(), std::vector<std::string>{hardClip});
    EXPECT_EQ(rig.save(), hardClip);

    EXPECT_EQ(rig.restore(inverter), LV2_STATE_SUCCESS);
    EXPECT_EQ(rig.save(), inverter) << "restored but not yet heard by run(): still the newest text";
    rig.run(16);
    EXPECT_EQ(rig.notified(), std::vector<std::string>{inverter});
    EXPECT_EQ(rig.save(), inverter);
    rig.run(16);
    EXPECT_TRUE(rig.notified().empty()) << "nothing changed";
}

TEST(DspBridge, ATextLongerThanTheLimitIsRefusedAndTheTextStays) {
    PluginRig rig;
    rig.bridge->activate();
    std::vector<float> buffer(4, 0.4f);
    rig.connect(buffer.data(), buffer.data());
    rig.sendSet(hardClip);
    rig.run(4);
    const std::string tooLong(maxTextBytes + 1, '(');
    EXPECT_NE(rig.restore(tooLong), LV2_STATE_SUCCESS);
    rig.sendSet(tooLong);
    std::fill(buffer.begin(), buffer.end(), 0.4f);
    rig.run(4);
    EXPECT_EQ(rig.notified(), std::vector<std::string>{hardClip})
        << "the sender hears what the text still is";
    EXPECT_EQ(rig.save(), hardClip);
    EXPECT_FLOAT_EQ(buffer[3], 0.25f);
    const std::string longest(maxTextBytes, ' ');
    EXPECT_EQ(rig.restore(longest), LV2_STATE_SUCCESS) << "the limit itself is taken";
}

TEST(DspBridge, StateTakesAPlainLiteralOfEveryStringTypeAndRefusesOtherTypes) {
    const struct {
        const char* type;
        bool taken;
    } cases[] = {{LV2_ATOM__String, true},
                 {"http://www.w3.org/2001/XMLSchema#string", true},
                 {"http://www.w3.org/1999/02/22-rdf-syntax-ns#langString", true},
                 {LV2_ATOM__Literal, true},
                 {LV2_ATOM__Int, false},
                 {"http://www.w3.org/2001/XMLSchema#int", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        PluginRig rig;
        rig.bridge->activate();
        std::vector<float> buffer(4, 0.0f);
        rig.connect(buffer.data(), buffer.data());
        EXPECT_EQ(rig.restore(hardClip, c.type) == LV2_STATE_SUCCESS, c.taken);
        rig.run(4);
        EXPECT_EQ(rig.save(), c.taken ? hardClip : "");
    }
}

// The preset port writes a preset's text when its value changes to it, and only then: a text from elsewhere
// stays while the port stays put, and a session restored before the first run keeps its text.
TEST(DspBridge, ThePresetPortWritesAPresetOnlyWhenItsValueChanges) {
    ASSERT_EQ(bundlePresetCount, 10u);
    const std::string fourth = bundlePresetTexts[3]; // hard-clip, the fourth by name
    ASSERT_EQ(fourth, hardClip);
    const struct {
        const char* what;
        bool restoreFirst;
        std::vector<std::pair<float, const char*>>
            steps;                      // the port's value for a run, and a patch:Set before
        std::vector<std::string> saved; // after each run
    } cases[] = {
        {"chosen, then a text from the UI, then as set",
         false,
         {{0.0f, nullptr}, {4.0f, nullptr}, {4.0f, "inv"}, {0.0f, nullptr}, {4.0f, nullptr}},
         {"", hardClip, inverter, inverter, hardClip}},
        {"chosen from the start, as ecasound does", false, {{4.0f, nullptr}}, {hardClip}},
        {"a session restored before the first run keeps its text",
         true,
         {{4.0f, nullptr}, {4.0f, nullptr}, {1.0f, nullptr}},
         {inverter, inverter, bundlePresetTexts[0]}},
        {"values beyond the presets are as set",
         false,
         {{11.0f, nullptr}, {-1.0f, nullptr}, {3.6f, nullptr}},
         {"", "", hardClip}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PluginRig rig;
        ASSERT_TRUE(rig.bridge->layout().hasPresetPort);
        rig.bridge->activate();
        std::vector<float> buffer(8, 0.0f);
        rig.connect(buffer.data(), buffer.data());
        if (c.restoreFirst) rig.restore(inverter);
        for (std::size_t k = 0; k < c.steps.size(); ++k) {
            rig.presetPort = c.steps[k].first;
            if (c.steps[k].second) rig.sendSet(inverter);
            rig.run(8);
            EXPECT_EQ(rig.save(), c.saved[k]) << "after run " << k;
        }
    }
}

// The audio thread's entry allocates nothing: not for blocks, splitting, patch messages, restored texts or
// the notify port. The counting operator new of this executable sees the module's allocations too.
TEST(DspBridge, RunAllocatesNothingOverARunWithTextChanges) {
    PluginRig rig(64);
    rig.bridge->activate();
    std::vector<float> samples = ramp(1000);
    rig.connect(samples.data(), samples.data());
    rig.run(1000); // the first run of everything
    long allocations = 0;
    for (int k = 0; k < 50; ++k) {
        if (k % 3 == 0) rig.sendSet(k % 2 ? hardClip : inverter);
        if (k % 5 == 0) rig.restore(k % 2 ? inverter : hardClip);
        if (k % 7 == 0) rig.sendGet();
        rig.writeControl();
        rig.prepareNotify();
        host::startCountingAllocations();
        rig.bridge->run(k % 2 ? 1000 : 1);
        allocations += host::stopCountingAllocations().allocations;
    }
    EXPECT_EQ(allocations, 0);

    host::startCountingAllocations();
    int* volatile block = new int(7); // the count is live: the counting operator new is the one in use
    const long counted = host::stopCountingAllocations().allocations;
    delete block;
    EXPECT_EQ(counted, 1);
}

} // namespace
} // namespace vl::lv2::test
