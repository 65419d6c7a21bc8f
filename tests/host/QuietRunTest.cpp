// The bridges' short ways through the core: a block run by Instance::runQuiet gives what Instance::run gives,
// with events inside it, events the module queued, sleep and waking; and an output pointed at a buffer of the
// caller's gets the samples and the sleeping fill that the pin's own block would; one without a variable is
// not pointed.
#include "LoadedModule.h"
#include "core/ModuleLibrary.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace vl::host::test {
namespace {

constexpr std::int32_t frames = 64;
constexpr float sentinel = -123.0f;

// One processor of an instance of its own, not streaming (the module settles 256 frames after its last
// event), run either way.
struct Channel {
    bool quiet;
    std::unique_ptr<Instance> instance;
    Processor* p = nullptr;
    std::vector<float> hostBuffer = std::vector<float>(frames, sentinel);

    Channel(Host& host, bool quietWay) : quiet(quietWay), instance(host.newInstance()) {
        instance->writePinText(0, testkit::identityShape);
        p = &instance->addProcessor(44100.0f, 256);
        if (quiet) {
            EXPECT_TRUE(p->pointOutput(0, hostBuffer.data()));
        }
    }
    std::vector<float> run(float input) {
        std::fill_n(p->input(), frames, input);
        std::fill_n(p->output(), frames, sentinel);
        std::fill(hostBuffer.begin(), hostBuffer.end(), sentinel);
        if (quiet)
            instance->runQuiet(frames);
        else
            instance->run(frames);
        return quiet ? hostBuffer : std::vector<float>(p->output(), p->output() + frames);
    }
};

TEST_F(WithModule, ARunByTheQuietWayGivesWhatRunGivesIntoTheBufferTheOutputPointsAt) {
    Channel plain(host, false), quiet(host, true);
    const auto scheduleChange = [](Channel& c, std::int32_t at) {
        Processor::Event event;
        Processor::makePlugStateEvent(event, 0, VL_PLUG_CHANGED);
        c.p->schedule(event, c.instance->clock() + std::uint64_t(at));
    };
    struct Step {
        const char* what;
        float input;
        std::function<void(Channel&)> before;
    };
    const std::vector<Step> steps = {
        {"awake, nothing queued", 0.1f, {}},
        {"an event inside the block", 0.2f, [&](Channel& c) { scheduleChange(c, 20); }},
        {"an event the module queued", 0.3f,
         [](Channel& c) {
             Processor::Event event;
             Processor::makePlugStateEvent(event, 0, VL_PLUG_CHANGED);
             c.p->request(VL_PROCESSOR_REQ_ADD_EVENT, 0, 0, &event, 0.0f);
         }},
        {"counting down", 0.4f, {}},
        {"counting down", 0.45f, {}},
        {"counting down", 0.5f, {}},
        {"settles at the end of this block", -0.3f, {}},
        {"asleep: the last sample repeats", 0.05f, {}},
        {"woken by a new text", 0.15f, [](Channel& c) { c.instance->writePinText(0, flatTopShape); }},
        {"streaming", -0.2f, [](Channel& c) { c.instance->setStreaming(true); }},
    };
    for (const Step& step : steps) {
        for (Channel* c : {&plain, &quiet})
            if (step.before) step.before(*c);
        const std::vector<float> expected = plain.run(step.input);
        EXPECT_EQ(quiet.run(step.input), expected) << step.what;
        EXPECT_TRUE(
            std::all_of(quiet.p->output(), quiet.p->output() + frames, [](float s) { return s == sentinel; }))
            << step.what << ": the pin's own block stays as it was";
        EXPECT_EQ(quiet.p->sleeping(), plain.p->sleeping()) << step.what;
        EXPECT_EQ(quiet.p->toldState(0), plain.p->toldState(0)) << step.what;
        EXPECT_EQ(quiet.instance->clock(), plain.instance->clock()) << step.what;
    }
    EXPECT_EQ(plain.p->settledReports(), 1) << "the script has the processor settle once";

    // Pointed back, the processor writes its own block again; an output it does not have is refused.
    EXPECT_TRUE(quiet.p->pointOutput(0, nullptr));
    EXPECT_FALSE(quiet.p->pointOutput(1, quiet.hostBuffer.data()));
    std::fill_n(quiet.p->input(), frames, 0.25f);
    std::fill(quiet.hostBuffer.begin(), quiet.hostBuffer.end(), sentinel);
    quiet.instance->runQuiet(frames);
    EXPECT_EQ(quiet.p->output()[0], 0.5f) << "the flat top";
    EXPECT_EQ(quiet.hostBuffer[0], sentinel);
}

TEST(PointOutput, AnOutputWithoutAVariableKeepsItsBlock) {
    // The module may keep the block it asked for (request 7): a bridge copies out of it instead.
    const auto library = ModuleLibrary::load(VL_NULL_VARIABLES_PATH);
    Host nullVariables{*library};
    const auto instance = nullVariables.newInstance();
    Processor& p = instance->addProcessor(44100.0f, frames);
    std::vector<float> buffer(frames);
    EXPECT_FALSE(p.pointOutput(0, buffer.data()));
}

} // namespace
} // namespace vl::host::test
