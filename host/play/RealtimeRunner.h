// Live sound through the module: one processor per channel of an instance of its own, driven from an audio
// device's callback. Each device buffer is run through the processors as it comes, in runs of at most the
// block size and none across a buffer's edge, so that what is queued at the device, not the block, sets
// how late a change is heard. The window side hands over pin texts and bypass without a lock; the audio
// side takes them at the start of the next run, the newest of each pin (older ones that waited with it go
// back unheard). Each text is an immutable copy that the audio side points the processors' pin
// variables at; it hands the copy back once no processor points at it any more, and the window side frees
// it. The audio side never allocates, locks or calls the system.
#pragma once

#include "core/Host.h"
#include "play/SpscQueue.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vl::host {

struct RealtimeSettings {
    std::int32_t channels = 2;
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
    static constexpr std::int32_t textPins = 8; // text pins from 0 up to here can be written

    // input: interleaved frames of settings.channels, played looped (empty: silence). The processors
    // open with pinText as pin 0's text. Throws std::runtime_error when the module has no audio pins.
    RealtimeRunner(Host& host, const RealtimeSettings& settings, std::vector<float> input,
                   const std::string& pinText);
    // The audio side must have stopped calling render.
    ~RealtimeRunner();
    RealtimeRunner(const RealtimeRunner&) = delete;
    RealtimeRunner& operator=(const RealtimeRunner&) = delete;

    // [window thread] The processors hear text from the start of the next run. When the hand-over is
    // full, the newest text of each pin waits here and goes with a later collect; false says it waits.
    // Throws std::out_of_range for a pin outside 0 to textPins - 1.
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

    // [audio thread] no allocation, no lock, no system call. Fills frames interleaved frames; returns how
    // many of them are sound (the rest, past the end, silence).
    std::int32_t render(float* interleaved, std::int32_t frames) noexcept;

  private:
    struct TextHandOver {
        std::int32_t pin;
        const std::string* text;
    };
    static constexpr std::size_t handOverSlots = 64;
    // Texts the window side has made and not yet freed: the hand-over's and every pin's current one. The
    // way back holds them all, so the audio side can always hand a text back.
    static constexpr std::size_t maxInFlight = handOverSlots - 1 + textPins;

    bool send(std::int32_t pin, std::unique_ptr<std::string>& text); // takes text when it goes

    void run(float* interleaved, std::int32_t frames) noexcept; // one run, frames <= the block size
    void takeTexts() noexcept;
    // Every processor's text pin variable at text; with report, a plug-state event says it changed.
    void pointProcessors(std::int32_t pin, const std::string* text, bool report) noexcept;
    void publishLevels(float inPeak, float outPeak) noexcept;

    RealtimeSettings config;
    std::unique_ptr<Instance> instance;
    std::vector<Processor*> channels;
    std::vector<float> source;
    std::size_t sourcePosition = 0;

    // Window side.
    SpscQueue<TextHandOver, handOverSlots> toAudio;
    std::array<std::unique_ptr<std::string>, textPins> waiting; // texts that found the hand-over full
    std::size_t inFlight = 0;                                   // texts sent and not yet freed

    // Audio side.
    SpscQueue<const std::string*, maxInFlight + 1> handedBack;
    std::array<const std::string*, textPins> current{}; // the text each pin points at
    std::vector<float> in;                              // one block, interleaved
    std::uint64_t endFrame = 0;
    std::int32_t levelFrames = 0;
    float inPeak = 0.0f, outPeak = 0.0f;

    std::atomic<bool> bypassed{false};
    std::atomic<float> inLevel{0.0f}, outLevel{0.0f};
    std::atomic<std::uint64_t> played{0}, blocks{0}, applied{0}, firstHeard{0}, lastHeard{0};
};

} // namespace vl::host
