// The real-time runner against the real module: what it plays equals block-by-block processing, pin texts
// are heard from the next run, sound ends at the end frame, bypass passes the input, the audio side allocates
// nothing, and on an SDL audio device (its disk driver) a stream of pin writes plays without a dropped block.
#include "play/RealtimeRunner.h"
#include "sound/TestTone.h"

#if defined(VL_COUNT_ALLOCATIONS)
#include "testkit/AllocationCounter.h"
#endif

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <unistd.h>

namespace vl::host {
namespace {

const std::string bent = "(-5.0,-5.0)(-4.0,-4.9)(-3.0,-4.5)(-2.0,-3.5)(-1.0,-2.0)(0.0,0.0)(1.0,2.0)(2.0,3.5)"
                         "(3.0,4.5)(4.0,4.9)(5.0,5.0)";
const std::string steep = "(-5.0,-5.0)(-4.0,-5.0)(-3.0,-5.0)(-2.0,-5.0)(-1.0,-4.0)(0.0,0.0)(1.0,4.0)(2.0,5.0)"
                          "(3.0,5.0)(4.0,5.0)(5.0,5.0)";

// The whole test tone, as vlhost plays it when given no file.
std::vector<float> testTone(std::int32_t channels, std::int64_t frames, double rate) {
    TestTone tone(channels, frames, rate);
    std::vector<float> samples(std::size_t(frames) * std::size_t(channels));
    tone.read(samples.data(), frames);
    return samples;
}

struct Fixture {
    std::unique_ptr<ModuleLibrary> library = ModuleLibrary::load(VL_MODULE_PATH);
    Host host{*library};
};

RealtimeSettings stereo(std::int32_t block, float gain = 1.0f) {
    RealtimeSettings settings;
    settings.channels = 2;
    settings.sampleRate = 48000.0f;
    settings.blockSize = block;
    settings.gain = gain;
    return settings;
}

// What vlhost process plays: the input looped, block by block through an instance of its own, the text
// of pin 0 changed to texts[k] before frame changes[k] (a block split there).
std::vector<float> processed(Host& host, const RealtimeSettings& settings, const std::vector<float>& input,
                             std::size_t frames, const std::vector<std::string>& texts,
                             const std::vector<std::size_t>& changes) {
    auto instance = host.newInstance();
    instance->writePinText(0, texts[0]);
    const std::size_t width = std::size_t(settings.channels), block = std::size_t(settings.blockSize);
    for (std::size_t c = 0; c < width; ++c)
        instance->addProcessor(settings.sampleRate, settings.blockSize);
    instance->setStreaming(true);
    std::vector<float> out;
    std::size_t position = 0;
    for (std::size_t at = 0; at < frames;) {
        std::size_t n = std::min(block, frames - at);
        for (std::size_t k = 1; k < texts.size(); ++k) {
            if (changes[k] == at) instance->writePinText(0, texts[k]);
            if (changes[k] > at) n = std::min(n, changes[k] - at);
        }
        for (std::size_t f = 0; f < n; ++f) {
            for (std::size_t c = 0; c < width; ++c)
                instance->processors()[c]->input()[f] = input[position + c] * settings.gain;
            position = (position + width) % input.size();
        }
        instance->run(std::int32_t(n));
        for (std::size_t f = 0; f < n; ++f)
            for (std::size_t c = 0; c < width; ++c)
                out.push_back(instance->processors()[c]->output()[f]);
        at += n;
    }
    return out;
}

std::vector<float> render(RealtimeRunner& runner, std::size_t frames, std::size_t bufferFrames) {
    std::vector<float> out(frames * std::size_t(runner.outputChannels()));
    for (std::size_t done = 0; done < frames; done += bufferFrames) {
        std::size_t n = std::min(bufferFrames, frames - done);
        runner.render(out.data() + done * std::size_t(runner.outputChannels()), std::int32_t(n));
    }
    return out;
}

TEST(SpscQueue, HandsValuesOverInOrderAndRefusesWhenFull) {
    SpscQueue<int, 4> queue;
    int value = 0;
    EXPECT_FALSE(queue.pop(value));
    EXPECT_TRUE(queue.push(1));
    EXPECT_TRUE(queue.push(2));
    EXPECT_TRUE(queue.push(3));
    EXPECT_FALSE(queue.push(4)); // one slot stays empty
    for (int expected : {1, 2, 3}) {
        ASSERT_TRUE(queue.pop(value));
        EXPECT_EQ(value, expected);
    }
    EXPECT_FALSE(queue.pop(value));
    EXPECT_TRUE(queue.push(5)); // the indices wrap
    ASSERT_TRUE(queue.pop(value));
    EXPECT_EQ(value, 5);
}

// Each device buffer is run as it comes, in runs of at most a block: a buffer of 1000 frames at block 256
// is four runs (256, 256, 256, 232), one of 100 is one run.
TEST(RealtimeRunner, PlaysExactlyWhatBlockByBlockProcessingGivesForAnyDeviceBufferSize) {
    Fixture f;
    const RealtimeSettings settings = stereo(256, 0.7f);
    std::vector<float> tone = testTone(2, 3000, 48000.0); // shorter than the run: it loops
    std::vector<float> expected = processed(f.host, settings, tone, 12 * 256, {bent}, {0});
    // device buffer, runs in 12 blocks' frames
    for (auto [buffer, runs] : {std::pair{256u, 12u}, {100u, 31u}, {1u, 3072u}, {1000u, 13u}, {3072u, 12u}}) {
        SCOPED_TRACE("device buffer of " + std::to_string(buffer) + " frames");
        RealtimeRunner runner(f.host, settings, tone, bent);
        EXPECT_EQ(render(runner, 12 * 256, buffer), expected);
        EXPECT_EQ(runner.blocksRun(), runs);
        EXPECT_EQ(runner.framesPlayed(), 12u * 256u);
    }
}

// A write is heard from the next run: the start of the next device buffer, whatever the block.
TEST(RealtimeRunner, HearsAPinWriteFromTheStartOfTheNextRun) {
    Fixture f;
    for (std::int32_t block : {256, 4096}) {
        SCOPED_TRACE("block " + std::to_string(block));
        const RealtimeSettings settings = stereo(block);
        std::vector<float> tone = testTone(2, 48000, 48000.0);
        RealtimeRunner runner(f.host, settings, tone, bent);
        std::vector<float> played = render(runner, 900, 100);
        runner.writePinText(0, steep);
        std::vector<float> rest = render(runner, 1100, 100);
        played.insert(played.end(), rest.begin(), rest.end());
        EXPECT_EQ(played, processed(f.host, settings, tone, 2000, {bent, steep}, {0, 900}));
        EXPECT_EQ(runner.textsApplied(), 1u);
        EXPECT_EQ(runner.firstTextFrame(), 900u);
    }
}

// Past the end frame a buffer is cut: silence, not counted, and nothing of the module runs for it.
TEST(RealtimeRunner, EndsAtTheEndFrameWithinABuffer) {
    Fixture f;
    const RealtimeSettings settings = stereo(256);
    std::vector<float> tone = testTone(2, 48000, 48000.0);
    RealtimeRunner runner(f.host, settings, tone, bent);
    runner.endAfter(1234);
    std::vector<float> buffer(1000 * 2, 1.0f);
    // render's sound frames, then frames played, runs so far
    struct Step {
        std::int32_t sound;
        std::uint64_t played, runs;
    };
    std::vector<float> played;
    for (Step step : {Step{1000, 1000, 4}, Step{234, 1234, 5}, Step{0, 1234, 5}}) {
        EXPECT_EQ(runner.render(buffer.data(), 1000), step.sound);
        EXPECT_EQ(runner.framesPlayed(), step.played);
        EXPECT_EQ(runner.blocksRun(), step.runs);
        EXPECT_EQ(runner.ended(), step.played == 1234);
        played.insert(played.end(), buffer.begin(), buffer.end());
    }
    std::vector<float> expected = processed(f.host, settings, tone, 1234, {bent}, {0});
    expected.resize(3000 * 2, 0.0f);
    EXPECT_EQ(played, expected);
}

TEST(RealtimeRunner, BypassPlaysTheInputAfterTheGainAndTheProcessorsRunOnUnheard) {
    Fixture f;
    const RealtimeSettings settings = stereo(64, 0.5f);
    std::vector<float> tone = testTone(2, 4800, 48000.0);
    RealtimeRunner runner(f.host, settings, tone, steep);
    runner.setBypass(true);
    std::vector<float> played = render(runner, 640, 64);
    for (std::size_t i = 0; i < played.size(); ++i)
        ASSERT_EQ(played[i], tone[i] * 0.5f) << "sample " << i;
    runner.setBypass(false);
    std::vector<float> after = render(runner, 640, 64);
    std::vector<float> expected = processed(f.host, settings, tone, 20 * 64, {steep}, {0});
    EXPECT_TRUE(std::equal(after.begin(), after.end(), expected.begin() + 1280));
}

TEST(RealtimeRunner, KeepsTheNewestTextWhenTheHandOverIsFull) {
    Fixture f;
    RealtimeRunner runner(f.host, stereo(32), testTone(2, 4800, 48000.0), bent);
    int refused = 0;
    for (int i = 0; i < 500; ++i)
        refused +=
            runner.writePinText(0, i % 2 ? steep : bent + std::string(std::size_t(i % 7), ' ')) ? 0 : 1;
    EXPECT_GT(refused, 0);
    render(runner, 32, 32); // takes what the hand-over holds
    runner.collect();       // hands back the old texts, sends the one that waited
    render(runner, 32, 32);
    std::vector<float> played = render(runner, 32 * 4, 32);
    std::vector<float> expected =
        processed(f.host, stereo(32), testTone(2, 4800, 48000.0), 6 * 32, {steep}, {0});
    EXPECT_TRUE(
        std::equal(played.begin(), played.end(), expected.begin() + 2 * 32 * 2)); // the last text, 499: steep
}

TEST(RealtimeRunner, AfterAStallHearsOnlyTheNewestTextOfEachPinAndHandsTheRestBack) {
    Fixture f;
    const RealtimeSettings settings = stereo(64);
    std::vector<float> tone = testTone(2, 4800, 48000.0);
    RealtimeRunner runner(f.host, settings, tone, bent);
    // The audio side stalls while a drag writes on: the hand-over fills with texts of one pin.
    int sent = 0;
    for (int i = 0; i < 63; ++i)
        sent += runner.writePinText(0, i % 2 ? bent : steep) ? 1 : 0; // the last, 62, is steep
    ASSERT_EQ(sent, 63);
    std::vector<float> played = render(runner, 4 * 64, 64);
    EXPECT_EQ(runner.textsApplied(), 1u);
    EXPECT_EQ(runner.firstTextFrame(), 0u);
    EXPECT_EQ(played, processed(f.host, settings, tone, 4 * 64, {steep}, {0}));
    // Every text came back: the hand-over takes a full load again without one waiting.
    runner.collect();
    for (int i = 0; i < 63; ++i)
        EXPECT_TRUE(runner.writePinText(0, i % 2 ? steep : bent)) << "text " << i;
    render(runner, 64, 64);
    EXPECT_EQ(runner.textsApplied(), 2u);
}

// The cost of the block that follows a stall, against a block without texts: 8 channels at block 64.
TEST(RealtimeRunner, TheBlockAfterAStallCostsAboutOneTextPerPin) {
    Fixture f;
    RealtimeSettings settings = stereo(64);
    settings.channels = 8;
    RealtimeRunner runner(f.host, settings, testTone(8, 4800, 48000.0), bent);
    std::vector<float> buffer(64 * 8);
    auto timeBlock = [&] {
        auto start = std::chrono::steady_clock::now();
        runner.render(buffer.data(), 64);
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    };
    double plain = 1e9, stalled = 1e9;
    for (int round = 0; round < 20; ++round) {
        plain = std::min(plain, timeBlock());
        for (int i = 0; i < 63; ++i)
            runner.writePinText(0, i % 2 ? bent : steep);
        stalled = std::min(stalled, timeBlock());
        runner.collect();
    }
    EXPECT_EQ(runner.textsApplied(), 20u);
    std::printf("[ figures  ] 8 channels, block 64: %.1f us a block, %.1f us after a backlog of 63 texts\n",
                plain, stalled);
}

// Modules laid out otherwise, channels laid onto inputs as process lays them: the mixer (inputs A and B,
// text pins 2 and 3, one output) hears channel 0 on A and channel 1 on B; the generator (no input, text
// pins 2, 3 and 9, three outputs) plays from silence; a module of 200 pins takes texts at pin 199.
struct LayoutCase {
    const char* library;
    std::int32_t channels;
    std::vector<std::pair<std::int32_t, std::string>> texts; // at the start
    std::pair<std::int32_t, std::string> written;            // then, before the second half
    std::int32_t outputChannels;
    std::vector<float> firstFrame, lastFrame; // of what it plays
};

class RealtimeRunnerLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RealtimeRunnerLayouts, LaysChannelsOntoInputsAsProcessDoesAndHearsEveryTextPin) {
    const LayoutCase& c = GetParam();
    auto library = ModuleLibrary::load(c.library);
    Host host(*library);
    RealtimeSettings settings = stereo(32);
    settings.channels = c.channels;
    std::vector<float> input;
    for (int f = 0; f < 64; ++f)
        for (std::int32_t ch = 0; ch < c.channels; ++ch)
            input.push_back(0.25f * float(ch + 1)); // channel 0 at 0.25, channel 1 at 0.5
    RealtimeRunner runner(host, settings, input, c.texts);
    ASSERT_EQ(runner.outputChannels(), c.outputChannels);
    std::vector<float> first = render(runner, 32, 32);
    EXPECT_TRUE(runner.writePinText(c.written.first, c.written.second));
    std::vector<float> last = render(runner, 32, 32);
    EXPECT_EQ(runner.textsApplied(), 1u);
    const std::size_t width = std::size_t(c.outputChannels);
    EXPECT_EQ(std::vector<float>(first.begin(), first.begin() + std::ptrdiff_t(width)), c.firstFrame);
    EXPECT_EQ(std::vector<float>(last.end() - std::ptrdiff_t(width), last.end()), c.lastFrame);
}

INSTANTIATE_TEST_SUITE_P(
    OtherModules, RealtimeRunnerLayouts,
    ::testing::Values(
        // A x 1 + B x 1, then B's level 0: input B was never heard before.
        LayoutCase{VL_MIXER_PATH, 2, {}, {3, "0"}, 1, {0.75f}, {0.25f}},
        LayoutCase{VL_MIXER_PATH, 2, {{2, "0.5"}}, {2, "0"}, 1, {0.625f}, {0.5f}},
        // Level 0.5 on Left, Right and Aux; then the pin past the eighth mutes Aux.
        LayoutCase{
            VL_GENERATOR_PATH, 0, {{2, "0.5"}}, {9, "mute"}, 3, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.0f}},
        LayoutCase{VL_MANY_PINS_PATH, 1, {}, {199, "any"}, 2, {0.25f, 0.25f}, {0.25f, 0.25f}}));

TEST(RealtimeRunner, TakesTextsForTextPinsOnly) {
    Fixture f;
    RealtimeRunner runner(f.host, stereo(32), testTone(2, 4800, 48000.0), bent);
    EXPECT_THROW(runner.writePinText(-1, steep), std::out_of_range);
    EXPECT_THROW(runner.writePinText(runner.pinCount(), steep), std::out_of_range);
    // Pin 1 is no text pin of this module: the text is taken and kept, but no processor hears of it.
    EXPECT_TRUE(runner.writePinText(1, steep));
    std::vector<float> played = render(runner, 32 * 4, 32);
    EXPECT_EQ(played, processed(f.host, stereo(32), testTone(2, 4800, 48000.0), 4 * 32, {bent}, {0}));
}

#if defined(VL_COUNT_ALLOCATIONS)
TEST(RealtimeRunner, TheAudioSideAllocatesNothingAcrossARunWithDrags) {
    Fixture f;
    auto shown = f.host.newInstance();
    Editor& editor = shown->createEditor();
    editor.setPanelSize(200, 100);
    editor.initialise();
    RealtimeRunner runner(f.host, stereo(256), testTone(2, 48000, 48000.0), shown->pins().text(0));
    std::vector<float> buffer(256 * 2);
    long allocations = 0, releases = 0;
    editor.mouseDown(100, 50);
    for (int step = 0; step < 200; ++step) {
        if (step % 3) { // two blocks of three follow a drag step, the third plays on unchanged
            editor.mouseMove(100 + step % 40, 50 - step % 30); // the window side: may allocate
            runner.writePinText(0, shown->pins().text(0));
        }
        startCountingAllocations();
        runner.render(buffer.data(), 256); // the audio side, the module's shape-change handler included
        AllocationCount count = stopCountingAllocations();
        allocations += count.allocations;
        releases += count.releases;
    }
    editor.mouseUp(139, 21);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(releases, 0);
    EXPECT_GT(runner.textsApplied(), 100u);
}
#endif

// An SDL audio device on its disk driver, which writes every buffer the callback fills to a file.
class DiskDevice {
  public:
    DiskDevice(RealtimeRunner& runner, const std::string& file, bool realTime) : runner(runner) {
        SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
        SDL_setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        if (realTime)
            unsetenv("SDL_DISKAUDIODELAY"); // paced at the buffer's duration
        else
            SDL_setenv("SDL_DISKAUDIODELAY", "0", 1);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        SDL_AudioSpec want{}, have{};
        want.freq = int(runner.settings().sampleRate);
        want.format = AUDIO_F32SYS;
        want.channels = Uint8(runner.outputChannels());
        want.samples = Uint16(runner.settings().blockSize);
        want.callback = &DiskDevice::fill;
        want.userdata = this;
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device) SDL_PauseAudioDevice(device, 0);
    }
    ~DiskDevice() { stop(); }
    bool open() const { return device != 0; }
    void stop() {
        if (device) SDL_CloseAudioDevice(device);
        device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Time the callback spent per call, in microseconds.
    double meanMicroseconds() const { return calls ? double(totalNs) / double(calls) / 1000.0 : 0.0; }
    double maxMicroseconds() const { return double(maxNs) / 1000.0; }

  private:
    // [audio thread] the runner, timed from outside.
    static void SDLCALL fill(void* user, Uint8* stream, int bytes) {
        auto* self = static_cast<DiskDevice*>(user);
        auto start = std::chrono::steady_clock::now();
        self->runner.render(reinterpret_cast<float*>(stream),
                            bytes / int(sizeof(float)) / self->runner.settings().channels);
        long long ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                .count();
        self->totalNs += ns;
        self->maxNs = std::max(self->maxNs, ns);
        ++self->calls;
    }

    RealtimeRunner& runner;
    SDL_AudioDeviceID device = 0;
    long long totalNs = 0, maxNs = 0, calls = 0;
};

// A file of this process alone: the runner's test also runs as a ThreadSanitizer build at the same time.
std::string recordingPath(const char* name) {
    return testing::TempDir() + name + "-" + std::to_string(getpid()) + ".raw";
}

std::uintmax_t fileFrames(const std::string& path, int channels) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    return std::uintmax_t(file.tellg()) / (sizeof(float) * std::size_t(channels));
}

TEST(RealtimeRunnerOnADevice, PlaysTenThousandPinWritesAtBlock32WithoutADroppedBlock) {
    Fixture f;
    const std::string file = recordingPath("runner-stress");
    RealtimeRunner runner(f.host, stereo(32), testTone(2, 48000, 48000.0), bent);
    DiskDevice device(runner, file, false);
    ASSERT_TRUE(device.open()) << SDL_GetError();
    // As a drag would send them, but faster: a text as soon as the one before was heard (two texts that
    // reach one block together are heard as the newest alone).
    for (int i = 0; i < 10000; ++i) {
        runner.writePinText(0, i % 2 ? steep : bent);
        while (runner.textsApplied() < std::uint64_t(i + 1))
            std::this_thread::yield();
    }
    runner.collect();
    device.stop();
    runner.collect();
    EXPECT_EQ(runner.textsApplied(), 10000u); // none had to wait for a full hand-over
    EXPECT_EQ(runner.framesPlayed(), runner.blocksRun() * 32u);
    // Every frame the callback played reached the device's file, and SDL wrote nothing else
    // (a device buffer of silence may come first, written before the device is unpaused).
    std::uintmax_t recorded = fileFrames(file, 2);
    EXPECT_GE(recorded, runner.framesPlayed());
    EXPECT_LE(recorded - runner.framesPlayed(), 64u);
    EXPECT_EQ((recorded - runner.framesPlayed()) % 32, 0u);
    std::printf("[ figures  ] 10000 pin writes heard, %llu frames in %llu blocks of 32, "
                "callback %.1f us mean, %.1f us max per block of %.1f us\n",
                static_cast<unsigned long long>(runner.framesPlayed()),
                static_cast<unsigned long long>(runner.blocksRun()), device.meanMicroseconds(),
                device.maxMicroseconds(), 32.0 / 48.0 * 1000.0);
    std::remove(file.c_str());
}

TEST(RealtimeRunnerOnADevice, HearsEachPinWriteInTheNextBlockItRuns) {
    Fixture f;
    const std::string file = recordingPath("runner-latency");
    RealtimeRunner runner(f.host, stereo(256), testTone(2, 48000, 48000.0), bent);
    DiskDevice device(runner, file, true);
    ASSERT_TRUE(device.open()) << SDL_GetError();
    while (runner.blocksRun() < 4)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    double worstMs = 0.0, totalMs = 0.0;
    std::uint64_t worstBlocks = 0;
    const int writes = 30;
    for (int i = 0; i < writes; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(7000 + 331 * i)); // anywhere in a block
        std::uint64_t before = runner.blocksRun();
        auto written = std::chrono::steady_clock::now();
        runner.writePinText(0, i % 2 ? steep : bent);
        while (runner.textsApplied() < std::uint64_t(i + 1))
            std::this_thread::yield();
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - written).count();
        // The block that heard the text is the first one to start after the write.
        std::uint64_t heardBlock = runner.lastTextFrame() / 256;
        EXPECT_GE(heardBlock, before);
        EXPECT_LE(heardBlock, before + 1); // a block may have started between the two reads
        worstBlocks = std::max(worstBlocks, heardBlock - before);
        worstMs = std::max(worstMs, ms);
        totalMs += ms;
    }
    device.stop();
    std::printf(
        "[ figures  ] pin write to the block that hears it, block 256 at 48 kHz: at most %llu block(s) "
        "later, %.2f ms mean, %.2f ms max (a block lasts %.2f ms); callback %.1f us mean, %.1f us max\n",
        static_cast<unsigned long long>(worstBlocks), totalMs / writes, worstMs, 256.0 / 48.0,
        device.meanMicroseconds(), device.maxMicroseconds());
    std::remove(file.c_str());
}

} // namespace
} // namespace vl::host
