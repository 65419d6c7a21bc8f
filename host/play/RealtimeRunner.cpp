/*
 * Plays a looped input through a module's processors while pin texts and bypass change from
 * another thread. render cuts a device buffer into runs; each run takes the waiting texts, spreads
 * the input over the processors, runs them, gathers their outputs and feeds the level peaks. Texts
 * go out through toAudio and come back through handedBack, so no string is created or freed inside
 * render. send keeps the texts within the bound that the constructor sized the way back for, which
 * lets takeTexts ignore the result of its pushes.
 */
#include "play/RealtimeRunner.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vl::host {
namespace {

// The largest magnitude, so -0.8 counts as 0.8; no samples give 0. With peak as the first argument
// of std::max, a NaN sample leaves the peak as it was.
float peakOf(const float* samples, std::size_t count) {
    float peak = 0.0f;
    for (std::size_t i = 0; i < count; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

} // namespace

RealtimeRunner::RealtimeRunner(Host& host, const RealtimeSettings& settings, std::vector<float> input,
                               const std::string& pinText)
    : RealtimeRunner(host, settings, std::move(input), {{0, pinText}}) {}

RealtimeRunner::RealtimeRunner(Host& host, const RealtimeSettings& settings, std::vector<float> input,
                               const std::vector<std::pair<std::int32_t, std::string>>& texts)
    : config(settings), instance(host.newInstance()), source(std::move(input)) {
    config.channels = std::max<std::int32_t>(config.channels, 0);
    config.blockSize = std::max<std::int32_t>(config.blockSize, 1);
    if (config.channels == 0) source.clear();
    // Drops a trailing part of a frame: 7 samples in stereo become 6. run steps through source by
    // whole frames and relies on this when it wraps.
    if (!source.empty() && source.size() % std::size_t(config.channels))
        source.resize(source.size() / config.channels * config.channels);
    for (const auto& [pin, text] : texts)
        instance->writePinText(pin, text);
    Processor& first = instance->addProcessor(config.sampleRate, config.blockSize);
    layout.emplace(first.pins(), config.channels, instance->library().path());
    for (std::int32_t p = 1; p < layout->processors(); ++p)
        instance->addProcessor(config.sampleRate, config.blockSize);
    for (const auto& processor : instance->processors())
        processors.push_back(processor.get());

    const std::size_t pins = first.pins().size();
    waiting.resize(pins);
    current.assign(pins, nullptr);
    newest.assign(pins, nullptr);
    // The hand-over holds one value less than its slots, and each pin may have one text in use:
    // with 4 pins, 63 + 4 = 67 texts. handedBack gets one slot more because its queue also keeps
    // one empty, so it can hold all 67.
    maxInFlight = handOverSlots - 1 + pins;
    handedBack = std::make_unique<SpscQueue<const std::string*>>(maxInFlight + 1);
    // From here on the processors read our own copies, which only the audio side moves on: the same words
    // as the processors opened with.
    for (const PinInfo& pin : first.pins()) {
        if (!pin.isText()) continue;
        current[std::size_t(pin.index)] = new std::string(instance->pins().text(pin.index));
        ++inFlight;
        pointProcessors(pin.index, current[std::size_t(pin.index)], false);
    }
    std::size_t samples = std::size_t(config.blockSize) * std::size_t(std::max(config.channels, 1));
    in.assign(samples, 0.0f);
    layout->reportStreaming(*instance, true);
}

RealtimeRunner::~RealtimeRunner() {
    instance.reset(); // closes the processors, which then point at nothing of ours
    // Popping the audio side's end of toAudio from here is allowed only because render no longer
    // runs. A text that was sent is in one of the two queues or in current, as takeTexts leaves
    // newest empty; waiting frees its own.
    TextHandOver pending{};
    while (toAudio.pop(pending))
        delete pending.text;
    const std::string* done = nullptr;
    while (handedBack->pop(done))
        delete done;
    for (const std::string* text : current)
        delete text;
}

bool RealtimeRunner::writePinText(std::int32_t pin, const std::string& text) {
    if (pin < 0 || pin >= pinCount())
        throw std::out_of_range("pin " + std::to_string(pin) + " takes no text here");
    collect();
    auto copy = std::make_unique<std::string>(text);
    std::unique_ptr<std::string>& parked = waiting[std::size_t(pin)];
    // collect has just tried to send what was parked. If a text still waits for this pin, the new
    // one must not overtake it through the queue, or the older one would follow later and win.
    if (!parked && send(pin, copy)) return true;
    parked = std::move(copy); // a newer text replaces one that still waits: only the newest matters
    return false;
}

bool RealtimeRunner::send(std::int32_t pin, std::unique_ptr<std::string>& text) {
    if (inFlight >= maxInFlight || !toAudio.push({pin, text.get()})) return false;
    text.release(); // the audio side's until it hands it back
    ++inFlight;
    return true;
}

void RealtimeRunner::collect() {
    const std::string* done = nullptr;
    while (handedBack->pop(done)) {
        delete done;
        --inFlight;
    }
    for (std::int32_t pin = 0; pin < pinCount(); ++pin) {
        std::unique_ptr<std::string>& parked = waiting[std::size_t(pin)];
        if (parked) send(pin, parked);
    }
}

RealtimeLevels RealtimeRunner::levels() const {
    return {inLevel.load(std::memory_order_relaxed), outLevel.load(std::memory_order_relaxed)};
}

void RealtimeRunner::pointProcessors(std::int32_t pin, const std::string* text, bool report) noexcept {
    for (Processor* p : processors)
        if (p->pointTextPin(pin, text->c_str()) && report) p->reportPin(pin, VL_PLUG_CHANGED);
}

void RealtimeRunner::takeTexts() noexcept {
    // After a stall the hand-over may hold many texts for one pin; only the newest of each is heard, and
    // the older ones go straight back unheard (no processor ever pointed at them).
    TextHandOver next{};
    bool any = false;
    while (toAudio.pop(next)) {
        const std::string*& kept = newest[std::size_t(next.pin)];
        if (kept) handedBack->push(kept);
        kept = next.text;
        any = true;
    }
    // Applies what the loop above kept, one text per pin. If A and B for pin 2 and C for pin 0
    // were waiting, A has already gone back, C and B are heard now, and applied rises by two.
    for (std::int32_t pin = 0; any && pin < pinCount(); ++pin) {
        const std::string* text = newest[std::size_t(pin)];
        if (!text) continue;
        newest[std::size_t(pin)] = nullptr;
        pointProcessors(pin, text, true);
        // No processor points at the old text any more.
        if (current[std::size_t(pin)]) handedBack->push(current[std::size_t(pin)]);
        current[std::size_t(pin)] = text;
        // The frames first, so that whoever sees the count also sees where the text was heard.
        const std::uint64_t frame = instance->clock();
        if (applied.load(std::memory_order_relaxed) == 0) firstHeard.store(frame, std::memory_order_relaxed);
        lastHeard.store(frame, std::memory_order_relaxed);
        applied.fetch_add(1, std::memory_order_release);
    }
}

void RealtimeRunner::run(float* interleaved, std::int32_t count) noexcept {
    takeTexts();
    const std::size_t width = std::size_t(config.channels);
    const std::size_t outWidth = std::size_t(layout->outputChannels());
    const std::size_t frames = std::size_t(count);
    for (std::size_t f = 0; f < frames; ++f) {
        for (std::size_t c = 0; c < width; ++c)
            in[f * width + c] = source.empty() ? 0.0f : source[sourcePosition + c] * config.gain;
        // sourcePosition counts samples and stays at the start of a frame: 6 stereo samples give
        // 0, 2, 4, 0.
        if (!source.empty()) sourcePosition = (sourcePosition + width) % source.size();
    }
    for (std::size_t p = 0; p < processors.size(); ++p)
        for (std::int32_t i = 0; i < layout->inputsPerProcessor(); ++i) {
            float* input = processors[p]->input(i);
            const std::int32_t channel = layout->channelOf(std::int32_t(p), i);
            for (std::size_t f = 0; f < frames; ++f)
                input[f] = channel >= 0 ? in[f * width + std::size_t(channel)] : 0.0f;
        }
    try {
        instance->run(count);
    } catch (...) {
        // A run never longer than the block cannot throw; should it, the run plays what the outputs hold.
    }
    const std::size_t samples = frames * width, outSamples = frames * outWidth;
    // Read once per run, after the processors have run, so a run is wholly bypassed or not at all.
    // The samples in the block already carry the gain, so bypass plays them with it applied.
    if (bypass()) {
        // The input as it is, channel for channel; an output channel without an input one is silent.
        for (std::size_t f = 0; f < frames; ++f)
            for (std::size_t c = 0; c < outWidth; ++c)
                interleaved[f * outWidth + c] = c < width ? in[f * width + c] : 0.0f;
    } else {
        for (std::size_t p = 0; p < processors.size(); ++p)
            for (std::int32_t o = 0; o < layout->outputsPerProcessor(); ++o) {
                const float* output = processors[p]->output(o);
                const std::size_t channel = std::size_t(layout->outputChannelOf(std::int32_t(p), o));
                for (std::size_t f = 0; f < frames; ++f)
                    interleaved[f * outWidth + channel] = output[f];
            }
    }
    levelFrames += count;
    publishLevels(peakOf(in.data(), samples), peakOf(interleaved, outSamples));
    blocks.fetch_add(1, std::memory_order_acq_rel);
}

void RealtimeRunner::publishLevels(float inBlock, float outBlock) noexcept {
    inPeak = std::max(inPeak, inBlock);
    outPeak = std::max(outPeak, outBlock);
    // At 48000 Hz a window is 4800 frames. Runs of 256 reach it after 19, at 4864 frames; the
    // count restarts from 0 and the 64 extra are not carried over.
    if (levelFrames >= std::int32_t(config.sampleRate / 10.0f)) {
        inLevel.store(inPeak, std::memory_order_relaxed);
        outLevel.store(outPeak, std::memory_order_relaxed);
        inPeak = outPeak = 0.0f;
        levelFrames = 0;
    }
}

std::int32_t RealtimeRunner::render(float* interleaved, std::int32_t frames) noexcept {
    const std::size_t width = std::size_t(layout->outputChannels());
    std::int32_t sound = frames;
    // With the end at 1000 and 900 frames played, a buffer of 256 gets 100 frames of sound. The
    // inner min keeps the unsigned subtraction from wrapping should played be past the end.
    if (endFrame) {
        const std::uint64_t before = played.load(std::memory_order_relaxed);
        sound = std::int32_t(
            std::min<std::uint64_t>(std::uint64_t(frames), endFrame - std::min(before, endFrame)));
    }
    for (std::int32_t done = 0; done < sound;) {
        // With a block size of 256, a buffer of 600 frames becomes runs of 256, 256 and 88.
        const std::int32_t n = std::min(sound - done, config.blockSize);
        run(interleaved + std::size_t(done) * width, n);
        done += n;
    }
    std::fill(interleaved + std::size_t(sound) * width, interleaved + std::size_t(frames) * width, 0.0f);
    played.fetch_add(std::uint64_t(sound), std::memory_order_acq_rel);
    return sound;
}

} // namespace vl::host
