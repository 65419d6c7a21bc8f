// Live sound through the module: the processors of an instance of its own, the channels laid onto them as
// core/ChannelLayout lays them (as process does), driven from an audio device's callback. Each device buffer
// is run through the processors as it comes, in runs of at most the block size and none across a buffer's
// edge, so that what is queued at the device, not the block, sets how late a change is heard. The window side
// hands over pin texts and bypass without a lock; the audio side takes them at the start of the next run, the
// newest of each pin (older ones that waited with it go back unheard). Each text is an immutable copy that
// the audio side points the processors' pin variables at; it hands the copy back once no processor points at
// it any more, and the window side frees it. The audio side never allocates, locks or calls the system.
#pragma once

#include "core/ChannelLayout.h"
#include "core/Host.h"
#include "play/SpscQueue.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vl::host {

struct RealtimeSettings {
    std::int32_t channels = 2; // of the input; 0 for a module without an audio input
    float sampleRate = 48000.0f;
    std::int32_t blockSize = 256; // the most frames the processors get in one run
    float gain = 1.0f;            // applied to the input before the module, as process applies it
};

// Peaks of the last tenth of a second, as linear values (1.0 is full scale).
struct RealtimeLevels {
    float input = 0.0f;
    float output = 0.0f;
};

class RealtimeRunner {
  public:
    // input: interleaved frames of settings.channels, played looped (empty: silence). The processors
    // open with texts (pin, text) in their text pins. Throws std::runtime_error when the module's audio
    // pins cannot take the channels (see ChannelLayout).
    RealtimeRunner(Host& host, const RealtimeSettings& settings, std::vector<float> input,
                   const std::vector<std::pair<std::int32_t, std::string>>& texts);
    // The same with pinText as pin 0's text.
    RealtimeRunner(Host& host, const RealtimeSettings& settings, std::vector<float> input,
                   const std::string& pinText);
    // The audio side must have stopped calling render.
    ~RealtimeRunner();
    RealtimeRunner(const RealtimeRunner&) = delete;
    RealtimeRunner& operator=(const RealtimeRunner&) = delete;

    // Pins from 0 up to here can be written: the module's pin count.
    std::int32_t pinCount() const { return std::int32_t(current.size()); }
    // The channels that render writes, as the layout gives them.
    std::int32_t outputChannels() const { return layout->outputChannels(); }

    // [window thread] The processors hear text from the start of the next run. When the hand-over is
    // full, the newest text of each pin waits here and goes with a later collect; false says it waits.
    // Throws std::out_of_range for a pin outside 0 to pinCount() - 1.
    bool writePinText(std::int32_t pin, const std::string& text);
    // [window thread] Frees the texts that the audio side handed back and sends a text that waited.
    void collect();
    // [window thread] Bypass: the input plays as it is, the processors run on unheard.
    void setBypass(bool on) { bypassed.store(on, std::memory_order_relaxed); }
    bool bypass() const { return bypassed.load(std::memory_order_relaxed); }

    // [any thread] What the audio side has done so far.
    RealtimeLevels levels() const;
    // Frames of sound rendered: up to the end frame, silence beyond it not counted.
    std::uint64_t framesPlayed() const { return played.load(std::memory_order_acquire); }
    std::uint64_t blocksRun() const {
        return blocks.load(std::memory_order_acquire);
    } // runs, each a block at most
    // Texts the processors heard: of the texts for one pin that reach a run together, only the newest.
    std::uint64_t textsApplied() const { return applied.load(std::memory_order_acquire); }
    // The first frame of the run that heard the first and the latest text written (0 before any); read
    // textsApplied first, and these tell where the texts it counts were heard.
    std::uint64_t firstTextFrame() const { return firstHeard.load(std::memory_order_acquire); }
    std::uint64_t lastTextFrame() const { return lastHeard.load(std::memory_order_acquire); }

    const RealtimeSettings& settings() const { return config; }

    // Sound ends after this many frames (0: never); set before the audio side starts. Frames past it are
    // rendered as silence and not counted as played.
    void endAfter(std::uint64_t frames) { endFrame = frames; }
    std::uint64_t endsAfter() const { return endFrame; }
    // [any thread] Every frame up to the end has been rendered.
    bool ended() const { return endFrame != 0 && framesPlayed() >= endFrame; }

    // [audio thread] no allocation, no lock, no system call. Fills frames interleaved frames of
    // outputChannels(); returns how many of them are sound (the rest, past the end, silence).
    std::int32_t render(float* interleaved, std::int32_t frames) noexcept;

  private:
    struct TextHandOver {
        std::int32_t pin;
        const std::string* text;
    };
    static constexpr std::size_t handOverSlots = 64;

    bool send(std::int32_t pin, std::unique_ptr<std::string>& text); // takes text when it goes

    void run(float* interleaved, std::int32_t frames) noexcept; // one run, frames <= the block size
    void takeTexts() noexcept;
    // Every processor's text pin variable at text; with report, a plug-state event says it changed.
    void pointProcessors(std::int32_t pin, const std::string* text, bool report) noexcept;
    void publishLevels(float inPeak, float outPeak) noexcept;

    RealtimeSettings config;
    std::unique_ptr<Instance> instance;
    std::optional<ChannelLayout> layout;
    std::vector<Processor*> processors;
    std::vector<float> source;
    std::size_t sourcePosition = 0;

    // Window side.
    SpscQueue<TextHandOver, handOverSlots> toAudio;
    std::vector<std::unique_ptr<std::string>> waiting; // per pin, a text that found the hand-over full
    std::size_t inFlight = 0;                          // texts sent and not yet freed
    // Texts the window side has made and not yet freed: the hand-over's and every pin's current one. The
    // way back holds them all, so the audio side can always hand a text back.
    std::size_t maxInFlight = 0;

    // Audio side.
    std::unique_ptr<SpscQueue<const std::string*>> handedBack;
    std::vector<const std::string*> current; // per pin, the text it points at
    std::vector<const std::string*> newest;  // per pin, the newest text of a hand-over, while it is taken
    std::vector<float> in;                   // one block, interleaved
    std::uint64_t endFrame = 0;
    std::int32_t levelFrames = 0;
    float inPeak = 0.0f, outPeak = 0.0f;

    std::atomic<bool> bypassed{false};
    std::atomic<float> inLevel{0.0f}, outLevel{0.0f};
    std::atomic<std::uint64_t> played{0}, blocks{0}, applied{0}, firstHeard{0}, lastHeard{0};
};

} // namespace vl::host
