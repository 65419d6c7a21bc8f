#include "cli/Verbs.h"

#include "base/Format.h"
#include "cli/FileIdentity.h"
#include "cli/ModuleChannels.h"
#include "cli/PinTexts.h"
#include "cli/Progress.h"
#include "core/Host.h"
#include "sound/SignalStats.h"
#include "sound/SoundFiles.h"
#include "sound/TestTone.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <utility>

namespace vl::host::cli {
namespace {

// Samples of one interleaved block, counted in 64 bits; a count that memory cannot be asked for is refused.
std::size_t blockSamples(std::int32_t block, std::int32_t channels) {
    // The options allow at most 65536 x 64 = 4194304 samples for the tone, but a file brings its
    // own channel count. Widening before the multiplication keeps the product from overflowing 32
    // bits.
    std::uint64_t samples = std::uint64_t(block) * std::uint64_t(channels);
    if (samples > SIZE_MAX / sizeof(float))
        throw std::runtime_error("--block " + std::to_string(block) + " with " + std::to_string(channels) +
                                 " channels: a block is larger than this system can hold");
    return std::size_t(samples);
}

// The sound files written besides the report, each finished once every block went through.
struct Sinks {
    std::unique_ptr<SoundSink> output;
    std::unique_ptr<SoundSink> input; // the input as the module received it

    void finish() {
        if (output) output->finish();
        if (input) input->finish();
    }
};

// What a run measured, for the report.
struct Totals {
    std::int64_t frames = 0;
    SignalStats in, out;
    double seconds = 0.0;
};

// The whole source through the module, block by block, into the sinks.
Totals pump(SoundSource& source, ModuleChannels& module, Sinks& sinks, std::int32_t block, double gainDb) {
    const float gain = float(std::pow(10.0, gainDb / 20.0));
    std::vector<float> in(blockSamples(block, source.channels()));
    std::vector<float> out(blockSamples(block, module.outputChannels()));
    Totals totals;
    Progress progress(source.frames() > 0 ? source.frames() : 0);
    auto start = std::chrono::steady_clock::now();
    for (std::int64_t n; (n = source.read(in.data(), block)) > 0;) {
        const std::size_t inSamples = std::size_t(n) * std::size_t(source.channels());
        for (std::size_t i = 0; i < inSamples; ++i)
            in[i] *= gain;
        module.run(in.data(), out.data(), std::int32_t(n));
        totals.in.add(in.data(), inSamples);
        totals.out.add(out.data(), std::size_t(n) * std::size_t(module.outputChannels()));
        if (sinks.output) sinks.output->write(out.data(), n);
        if (sinks.input) sinks.input->write(in.data(), n);
        totals.frames += n;
        progress.show(totals.frames);
    }
    progress.finish();
    totals.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return totals;
}

void report(const Totals& totals, std::int32_t channels, std::int32_t outputChannels, std::int32_t rate) {
    const double audioSeconds = double(totals.frames) / double(rate);
    std::cout << "frames        " << totals.frames << "\n"
              << "channels      " << channels << "\n";
    if (outputChannels != channels) std::cout << "channels out  " << outputChannels << "\n";
    std::cout << "sample rate   " << rate << "\n"
              << "peak in       " << fixed(totals.in.peak(), 4) << "   rms in  " << fixed(totals.in.rms(), 4)
              << "\n"
              << "peak out      " << fixed(totals.out.peak(), 4) << "   rms out "
              << fixed(totals.out.rms(), 4) << "\n"
              << "speed         "
              << (totals.seconds > 0 ? fixed(audioSeconds / totals.seconds, 1) : std::string("-"))
              << " x real time\n";
}

// Reading a file while writing it, or writing one file twice, leaves garbage: false after saying which two
// name one file.
bool pathsNameDistinctFiles(const ProcessOptions& o) {
    // The last two are written; each is checked against every path before it.
    const std::pair<const char*, const std::string*> paths[] = {{"--lib", &o.library},
                                                                {"--in", &o.inPath},
                                                                {"--out", &o.outPath},
                                                                {"--save-input", &o.savedInputPath}};
    for (std::size_t b = 2; b < 4; ++b)
        for (std::size_t a = 0; a < b; ++a)
            if (sameFile(*paths[a].second, *paths[b].second)) {
                std::cerr << "vlhost: '" << *paths[b].second << "': " << paths[a].first << " and "
                          << paths[b].first << " name the same file\n";
                return false;
            }
    return true;
}

// The --in file, or a test tone of toneChannels (none for a module without an audio input).
std::unique_ptr<SoundSource> openSource(const ProcessOptions& o, std::int32_t toneChannels) {
    if (!o.inPath.empty()) return openSoundSource(o.inPath);
    return std::make_unique<TestTone>(toneChannels, std::int64_t(std::llround(o.seconds * testToneRate)),
                                      testToneRate);
}

// Warns of a damaged file, or refuses it with --strict.
bool damageAccepted(const ProcessOptions& o, const SoundSource& source) {
    if (source.damage().empty()) return true;
    std::cerr << "vlhost: '" << o.inPath << "': " << source.damage()
              << (o.strict ? "\n" : " (read as it is; --strict refuses it)\n");
    return !o.strict;
}

} // namespace

int runProcess(const ProcessOptions& o) {
    if (!pathsNameDistinctFiles(o)) return 2;
    auto lib = ModuleLibrary::load(o.library);
    Host host(*lib);
    const std::vector<PinInfo> pins = modulePins(host);
    // A module without an audio input is a source: it renders --seconds of its outputs from silence of no
    // channels, and a file would have nowhere to go.
    bool sourceModule = true;
    for (const PinInfo& pin : pins)
        if (pin.isAudio() && pin.direction == Word(VL_PIN_IN)) sourceModule = false;
    if (sourceModule && (!o.inPath.empty() || !o.savedInputPath.empty()))
        throw std::runtime_error(
            "'" + o.library + "': the module has no audio input, so " +
            (o.inPath.empty() ? "--save-input has nothing to save" : "--in has nowhere to go") +
            " (process renders --seconds of the module's outputs)");
    std::unique_ptr<SoundSource> source = openSource(o, sourceModule ? 0 : o.channels);
    if (!damageAccepted(o, *source)) return 1;

    std::vector<PinText> texts;
    // A module with a curve pin "shape" gets the default curve unless given one; another keeps its texts.
    if (!o.pins.resolve(pins, o.curve, true, texts)) return 2;
    auto instance = host.newInstance();
    for (const PinText& text : texts)
        instance->writePinText(text.pin, text.text);
    ModuleChannels module(*instance, source->channels(), float(source->sampleRate()), o.block);

    Sinks sinks;
    if (!o.outPath.empty())
        sinks.output = openSoundSink(o.outPath, source->sampleRate(), module.outputChannels());
    if (!o.savedInputPath.empty())
        sinks.input = openSoundSink(o.savedInputPath, source->sampleRate(), source->channels());

    module.setStreaming(true);
    Totals totals = pump(*source, module, sinks, o.block, o.gainDb);
    module.setStreaming(false);
    sinks.finish();
    report(totals, source->channels(), module.outputChannels(), source->sampleRate());
    return 0;
}

} // namespace vl::host::cli
