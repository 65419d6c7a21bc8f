/*
 * Runs samples through the module's processors and checks the curve table they share, the timing
 * of events within a block, the sample clock and sleeping. Tests write a curve to pin 0, fill the
 * input, run a number of frames and compare the output. Processors of one instance share one
 * table, which lives until the last of them is removed.
 */
#include "LoadedModule.h"

#include <algorithm>
#include <vector>

namespace vl::host::test {
namespace {

// Lies outside the curve's range of -0.5 to 0.5, so an output sample that was never written stands
// out.
constexpr float sentinel = -123.0f;

class Processing : public WithModule {
  protected:
    std::unique_ptr<Instance> instance = host.newInstance();

    Processor& addChannel(std::int32_t blockSize = 256) {
        return instance->addProcessor(44100.0f, blockSize);
    }
    // Output is overwritten as well, so results of an earlier run cannot pass for new ones.
    static void fill(Processor& p, float value, std::int32_t count) {
        std::fill_n(p.input(), count, value);
        std::fill_n(p.output(), count, sentinel);
    }
};

TEST_F(Processing, ChannelsOfOneInstanceShareOneTableAndAnotherInstanceHasItsOwn) {
    instance->writePinText(0, testkit::identityShape);
    Processor& left = addChannel();
    Processor& right = addChannel();
    auto other = host.newInstance();
    Processor& elsewhere = other->addProcessor(44100.0f, 256);

    ASSERT_NE(left.sharedArray(), nullptr);
    EXPECT_EQ(left.sharedArray(), right.sharedArray());
    EXPECT_EQ(left.sharedArrayName(), "VL wave shaper curve " + std::to_string(instance->number()));
    // Both instances are alive at this point, so their tables must differ in address as well as in
    // name.
    EXPECT_NE(elsewhere.sharedArray(), left.sharedArray());
    EXPECT_NE(elsewhere.sharedArrayName(), left.sharedArrayName());
}

TEST_F(Processing, SamplesPassThroughTheCurveAsTheyAre) {
    instance->writePinText(0, testkit::identityShape);
    Processor& p = addChannel();
    instance->setStreaming(true);
    const std::vector<float> in = {0.25f, 0.1f, 0.0f, -0.7f, 0.8f, 0.5f};
    // The curve ends at 0.5 either way, so -0.7 comes out as -0.5 and 0.8 as 0.5.
    const std::vector<float> expected = {0.25f, 0.1f, 0.0f, -0.5f, 0.5f, 0.5f};
    std::fill_n(p.output(), 256, sentinel);
    std::copy(in.begin(), in.end(), p.input());
    instance->run(std::int32_t(in.size()));
    for (std::size_t i = 0; i < in.size(); ++i)
        EXPECT_NEAR(p.output()[i], expected[i], 1e-6f) << in[i];
    // Six frames were run, so the seventh output sample must be untouched.
    EXPECT_EQ(p.output()[in.size()], sentinel);
}

TEST_F(Processing, AnEventInsideABlockSplitsTheBlockAtItsClock) {
    instance->writePinText(0, testkit::identityShape);
    Processor& p = addChannel();
    instance->setStreaming(true);
    instance->run(256); // the clock now reads 256

    // The new text is in place; the processor learns of it at clock 256 + 100.
    instance->pins().setText(0, flatTopShape);
    // Replacing the text may move its characters, so the processor's pin is pointed at them again
    // before the event makes it read them.
    p.pointTextPin(0);
    Processor::Event event;
    Processor::makePlugStateEvent(event, 0, VL_PLUG_CHANGED);
    // Event times are absolute: the second block starts at 256, so 356 falls on its sample 100.
    // Samples 0 to 99 still use the identity curve and give 0.25; from 100 on the flat curve gives
    // 0.5.
    p.schedule(event, 356);

    fill(p, 0.25f, 256);
    instance->run(256);
    EXPECT_NEAR(p.output()[99], 0.25f, 1e-6f);
    EXPECT_EQ(p.output()[100], 0.5f);
    EXPECT_EQ(p.output()[255], 0.5f);
}

TEST_F(Processing, TheSampleClockCountsTheFramesRun) {
    Processor& p = addChannel();
    instance->run(256);
    instance->run(100);
    instance->writePinText(0, testkit::identityShape);
    // A pin-0 report while the input does not stream makes the module report its output at the clock.
    EXPECT_EQ(p.reportedState(2), VL_PLUG_CHANGED);
    // 256 + 100 frames have been run.
    EXPECT_EQ(p.reportedClock(2), 356);
}

TEST_F(Processing, ASettledProcessorSleepsRepeatingItsLastSampleUntilItsNextEvent) {
    Processor& p = addChannel(256); // the countdown runs for one block of 256
    instance->writePinText(0, testkit::identityShape);

    // Four stretches of 64 use up the countdown of 256. Their inputs are 0.0, 0.1, 0.2 and 0.3, so
    // the last sample is 0.3.
    for (int stretch = 0; stretch < 4; ++stretch) {
        fill(p, 0.1f * float(stretch), 64);
        instance->run(64);
    }
    EXPECT_TRUE(p.sleeping());
    EXPECT_EQ(p.settledReports(), 1);
    const float last = p.output()[63];
    EXPECT_NEAR(last, 0.3f, 1e-6f);

    // A processor still awake would output -0.4 here, and the sentinel shows that the repeated
    // sample is really written.
    fill(p, -0.4f, 64);
    instance->run(64);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(p.output()[i], last) << i;
    EXPECT_EQ(p.settledReports(), 1); // not called while asleep

    instance->writePinText(0, flatTopShape); // the next event wakes it
    EXPECT_FALSE(p.sleeping());
    fill(p, -0.4f, 64);
    instance->run(64);
    // The flat curve gives 0.5 for any input, which tells it apart from both the old 0.3 and the
    // identity's -0.4.
    EXPECT_EQ(p.output()[0], 0.5f);
}

TEST_F(Processing, AnEventTheModuleAddsReachesItAtTheNextStretchBoundary) {
    instance->writePinText(0, testkit::identityShape);
    Processor& p = addChannel();
    instance->setStreaming(true);
    instance->pins().setText(0, flatTopShape);
    p.pointTextPin(0);

    Processor::Event event;
    Processor::makePlugStateEvent(event, 0, VL_PLUG_CHANGED);
    EXPECT_EQ(p.request(VL_PROCESSOR_REQ_ADD_EVENT, 0, 0, &event, 0.0f), 1);
    event.intValue = 99; // the host keeps its own copy

    fill(p, 0.25f, 64);
    instance->run(64);
    // The very first sample already uses the flat curve, so the event was delivered before any
    // frame of this run.
    EXPECT_EQ(p.output()[0], 0.5f);
}

TEST_F(Processing, TheTableIsReleasedWhenItsLastProcessorCloses) {
    Processor& left = addChannel();
    Processor& right = addChannel();
    // A copy, since the name is still needed after the processor it came from is removed.
    const std::string name = left.sharedArrayName();
    instance->removeProcessor(left);
    EXPECT_NE(host.sharedArrays().find(name), nullptr);
    instance->removeProcessor(right);
    EXPECT_EQ(host.sharedArrays().find(name), nullptr);
}

} // namespace
} // namespace vl::host::test
