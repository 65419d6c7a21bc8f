#include "cli/Verbs.h"

#include "base/Format.h"
#include "cli/CommonOptions.h"
#include "cli/FileIdentity.h"
#include "cli/ModuleChannels.h"
#include "cli/NumberCheck.h"
#include "cli/PinTexts.h"
#include "cli/Progress.h"
#include "core/Host.h"
#include "sound/SignalStats.h"
#include "sound/SoundFiles.h"
#include "sound/TestTone.h"
#include "testkit/ShapeTexts.h"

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

} // namespace

void ProcessVerb::add(CLI::App& app) {
    CLI::App* verb =
        addCommand(app, "process", "Run a sound file (or a generated test tone) through the module");
    curveOptions.add(verb,
                     "The waveshaper's curve, its pin \"shape\", as shape text (default: a soft "
                     "saturation; empty or blank text, here or in the file, is the module's default, the "
                     "straight line)");
    pinOptions.add(verb);
    verb->add_option("--in", inPath, std::string(readableSoundFiles()) + " (default: a generated test tone)")
        ->check(CLI::ExistingFile);
    auto isSoundName = [](const std::string& path) { return soundFileTypeProblem(path); };
    verb->add_option("--out", outPath, "Sound file to write the module's output to")->check(isSoundName);
    verb->add_option("--save-input", savedInputPath,
                     "Sound file to write the input to, as the module received it")
        ->check(isSoundName);
    verb->add_flag("--strict", strict,
                   "Refuse an input file whose header and contents disagree (by default a warning)");
    verb->add_option("--block", block, "Block size in samples")
        ->check(numberIn(1, 65536))
        ->capture_default_str();
    addGainOption(verb, gainDb);
    verb->add_option(
            "--seconds", seconds,
            "Length of the generated test tone (for a module without an audio input, of what it renders)")
        ->check(numberIn(0.001, 3600.0))
        ->capture_default_str();
    verb->add_option("--channels", channels, "Channels of the generated test tone")
        ->check(numberIn(1, 64))
        ->capture_default_str();
}

int ProcessVerb::run() {
    if (!pathsNameDistinctFiles()) return 2;
    auto lib = ModuleLibrary::load(library);
    Host host(*lib);
    const std::vector<PinInfo> pins = modulePins(host);
    // A module without an audio input is a source: it renders --seconds of its outputs from silence of no
    // channels, and a file would have nowhere to go.
    bool sourceModule = true;
    for (const PinInfo& pin : pins)
        if (pin.isAudio() && pin.direction == Word(VL_PIN_IN)) sourceModule = false;
    if (sourceModule && (!inPath.empty() || !savedInputPath.empty()))
        throw std::runtime_error(
            "'" + library + "': the module has no audio input, so " +
            (inPath.empty() ? "--save-input has nothing to save" : "--in has nowhere to go") +
            " (process renders --seconds of the module's outputs)");
    std::unique_ptr<SoundSource> source = openSource(sourceModule ? 0 : channels);
    if (!damageAccepted(*source)) return 1;

    std::vector<PinText> texts;
    // The waveshaper's own default for process is a soft saturation; another module keeps its own texts.
    if (!pinOptions.resolve(pins, curveOptions, testkit::softSaturationShape, texts)) return 2;
    auto instance = host.newInstance();
    for (const PinText& text : texts)
        instance->writePinText(text.pin, text.text);
    ModuleChannels module(*instance, source->channels(), float(source->sampleRate()), block);

    Sinks sinks;
    if (!outPath.empty())
        sinks.output = openSoundSink(outPath, source->sampleRate(), module.outputChannels());
    if (!savedInputPath.empty())
        sinks.input = openSoundSink(savedInputPath, source->sampleRate(), source->channels());

    module.setStreaming(true);
    Totals totals = pump(*source, module, sinks, block, gainDb);
    module.setStreaming(false);
    sinks.finish();
    report(totals, source->channels(), module.outputChannels(), source->sampleRate());
    return 0;
}

bool ProcessVerb::pathsNameDistinctFiles() const {
    // Reading a file while writing it, or writing one file twice, leaves garbage: refuse before anything.
    // The last two are written; each is checked against every path before it.
    const std::pair<const char*, const std::string*> paths[] = {
        {"--lib", &library}, {"--in", &inPath}, {"--out", &outPath}, {"--save-input", &savedInputPath}};
    for (std::size_t b = 2; b < 4; ++b)
        for (std::size_t a = 0; a < b; ++a)
            if (sameFile(*paths[a].second, *paths[b].second)) {
                std::cerr << "vlhost: '" << *paths[b].second << "': " << paths[a].first << " and "
                          << paths[b].first << " name the same file\n";
                return false;
            }
    return true;
}

std::unique_ptr<SoundSource> ProcessVerb::openSource(std::int32_t toneChannels) const {
    if (!inPath.empty()) return openSoundSource(inPath);
    return std::make_unique<TestTone>(toneChannels, std::int64_t(std::llround(seconds * testToneRate)),
                                      testToneRate);
}

bool ProcessVerb::damageAccepted(const SoundSource& source) const {
    if (source.damage().empty()) return true;
    std::cerr << "vlhost: '" << inPath << "': " << source.damage()
              << (strict ? "\n" : " (read as it is; --strict refuses it)\n");
    return !strict;
}

} // namespace vl::host::cli
