/*
 * Streams sound through the module block by block, one processor per channel, then prints levels
 * and speed. run() sets up a Source, the curve, the processors and the output files, in that
 * order. Its loop reads an interleaved block, applies the gain, spreads the samples over the
 * processors' inputs, runs the instance and interleaves the outputs again. setStreaming() brackets
 * that loop. On Windows the file options and the code behind them are compiled out, which leaves
 * the generated tone as the input.
 */
#include "cli/Verbs.h"

#include "base/Format.h"
#include "cli/CommonOptions.h"
#include "cli/NumberCheck.h"
#include "cli/Progress.h"
#include "core/Host.h"
#include "sound/SignalStats.h"
#include "sound/TestTone.h"
#include "testkit/ShapeTexts.h"

#if !defined(_WIN32)
#include "cli/FileIdentity.h"
#include "cli/SoundFile.h"
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vl::host::cli {
namespace {

constexpr double toneRate = 44100.0;

// Where the samples come from: a sound file, or the generated tone.
class Source {
  public:
    // Stays 0 until a source is chosen; run() relies on that to decide whether the tone is needed.
    std::int32_t channels = 0;
    std::int32_t rate = 0;
    std::int64_t frames = 0; // 0 when a file does not say

    // count and the result are in frames, so the buffer needs room for count times channels
    // floats. A file takes precedence; without one, tone must be set, as it is dereferenced
    // untested.
    std::int64_t read(float* interleaved, std::int64_t count) {
#if !defined(_WIN32)
        if (file) return file->read(interleaved, count);
#endif
        return tone->read(interleaved, count);
    }

#if !defined(_WIN32)
    std::optional<SoundFile> file;
#endif
    std::optional<TestTone> tone;
};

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

} // namespace

void ProcessVerb::add(CLI::App& app) {
#if defined(_WIN32)
    const char* what =
        "Run a generated test tone through the module (this build reads and writes no sound files)";
#else
    const char* what = "Run a sound file (or a generated test tone) through the module";
#endif
    CLI::App* verb = addCommand(app, "process", what);
    curveOptions.add(verb, "Curve as shape text (default: a soft saturation; empty or blank text, here or in "
                           "the file, is the module's default, the straight line)");
#if !defined(_WIN32)
    verb->add_option("--in", inPath, "Sound file to read (default: a generated test tone)")
        ->check(CLI::ExistingFile);
    auto isSoundName = [](const std::string& path) {
        return SoundFile::formatFor(path) ? std::string()
                                          : "unknown sound file type (use .wav, .flac, .aiff, .ogg, .au)";
    };
    verb->add_option("--out", outPath, "Sound file to write the module's output to")->check(isSoundName);
    verb->add_option("--save-input", savedInputPath,
                     "Sound file to write the input to, as the module received it")
        ->check(isSoundName);
    verb->add_flag("--strict", strict,
                   "Refuse an input file whose header and contents disagree (by default a warning)");
#endif
    verb->add_option("--block", block, "Block size in samples")
        ->check(numberIn(1, 65536))
        ->capture_default_str();
    addGainOption(verb, gainDb);
    verb->add_option("--seconds", seconds, "Length of the generated test tone")
        ->check(numberIn(0.001, 3600.0))
        ->capture_default_str();
    verb->add_option("--channels", channels, "Channels of the generated test tone")
        ->check(numberIn(1, 64))
        ->capture_default_str();
}

int ProcessVerb::run() {
#if !defined(_WIN32)
    // Reading a file while writing it, or writing one file twice, leaves garbage: refuse before anything.
    const std::pair<const char*, const std::string*> paths[] = {
        {"--in", &inPath}, {"--out", &outPath}, {"--save-input", &savedInputPath}};
    // Compares the pairs 0-1, 0-2 and 1-2, each once.
    for (std::size_t a = 0; a < 3; ++a)
        for (std::size_t b = a + 1; b < 3; ++b)
            if (sameFile(*paths[a].second, *paths[b].second)) {
                std::cerr << "vlhost: '" << *paths[b].second << "': " << paths[a].first << " and "
                          << paths[b].first << " name the same file\n";
                return 2;
            }
#endif
    // The soft saturation stands in only when no curve option was given; a text that was given but
    // is empty is passed on as empty.
    const std::string curve = curveOptions.text().value_or(testkit::softSaturationShape);

    Source source;
#if !defined(_WIN32)
    if (!inPath.empty()) {
        source.file.emplace(SoundFile::openRead(inPath));
        source.channels = source.file->channels();
        source.rate = source.file->sampleRate();
        source.frames = source.file->frames();
        if (!source.file->damage().empty()) {
            // --strict ends the run here, before the module is loaded or an output file is opened.
            if (strict) {
                std::cerr << "vlhost: '" << inPath << "': " << source.file->damage() << "\n";
                return 1;
            }
            std::cerr << "vlhost: '" << inPath << "': " << source.file->damage()
                      << " (read as it is; --strict refuses it)\n";
        }
    }
#endif
    // Testing the channel count instead of inPath lets the same code serve Windows, where the
    // block above does not exist.
    if (source.channels == 0) {
        source.channels = channels;
        source.rate = std::int32_t(toneRate);
        // Rounded to whole frames: the shortest length allowed, 0.001 s, is 44.1 frames and
        // becomes 44.
        source.frames = std::int64_t(std::llround(seconds * toneRate));
        source.tone.emplace(source.channels, source.frames, toneRate);
    }
    const std::size_t samplesPerBlock = blockSamples(block, source.channels);

    auto lib = ModuleLibrary::load(library);
    Host host(*lib);
    auto instance = host.newInstance();
    instance->writePinText(0, curve);
    // Processor c carries channel c; the copy loops below index processors() by channel and depend
    // on this order.
    for (std::int32_t c = 0; c < source.channels; ++c) {
        Processor& p = instance->addProcessor(float(source.rate), block);
        // Checked once for each processor, because the streaming loop copies through both pointers
        // without a test.
        if (!p.input() || !p.output())
            throw std::runtime_error("'" + lib->path() + "': the module has no audio input and output pin");
    }

#if !defined(_WIN32)
    // Opened after the module and its pins have been checked, so a module that does not fit fails
    // before any output file is opened.
    std::optional<SoundFile> out, savedInput;
    if (!outPath.empty()) out.emplace(SoundFile::openWrite(outPath, source.rate, source.channels));
    if (!savedInputPath.empty())
        savedInput.emplace(SoundFile::openWrite(savedInputPath, source.rate, source.channels));
#endif

    // A gain of 20 dB multiplies the samples by 10, 0 dB by 1.
    const float gain = float(std::pow(10.0, gainDb / 20.0));
    const std::size_t width = std::size_t(source.channels);
    // Both buffers hold a full block and are reused in every pass; a shorter block uses just the
    // front part.
    std::vector<float> in(samplesPerBlock), result(samplesPerBlock);
    SignalStats inStats, outStats;
    // The total may be 0 for a file that does not state its length. The loop below ends by what
    // read() returns, not by this number.
    Progress progress(source.frames);
    std::int64_t done = 0;
    auto start = std::chrono::steady_clock::now();

    instance->setStreaming(true);
    for (;;) {
        std::int64_t n = source.read(in.data(), block);
        if (n <= 0) break;
        // n counts frames, while the gain and the statistics work on single samples: 100 stereo
        // frames are 200 samples.
        std::size_t samples = std::size_t(n) * width;
        for (std::size_t i = 0; i < samples; ++i)
            in[i] *= gain;
        // Taken after the gain, so "peak in" and "rms in" describe what the module receives, the
        // same samples that --save-input writes.
        inStats.add(in.data(), samples);
        for (std::size_t c = 0; c < width; ++c) {
            float* input = instance->processors()[c]->input();
            // Frame f of channel c lies at f * width + c: in stereo, frame 3 of channel 1 is
            // sample 7.
            for (std::int64_t f = 0; f < n; ++f)
                input[f] = in[std::size_t(f) * width + c];
        }
        // One call serves all channels, so the inputs of all processors have to be filled first.
        // It is given n and not block, since a read may return fewer frames.
        instance->run(std::int32_t(n));
        for (std::size_t c = 0; c < width; ++c) {
            const float* output = instance->processors()[c]->output();
            // The reverse of the copy above, with the same index, so the channels keep their order
            // in the output file.
            for (std::int64_t f = 0; f < n; ++f)
                result[std::size_t(f) * width + c] = output[f];
        }
        outStats.add(result.data(), samples);
#if !defined(_WIN32)
        if (out) out->write(result.data(), n);
        if (savedInput) savedInput->write(in.data(), n);
#endif
        done += n;
        progress.show(done);
    }
    instance->setStreaming(false);
    progress.finish();
#if !defined(_WIN32)
    if (out) out->finish();
    if (savedInput) savedInput->finish();
#endif

    // The clock started after the setup, and it is read after finish(). The speed therefore covers
    // reading, copying and writing as well as the module's work.
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Uses the frames really processed, so it also holds for a file of unstated length. Ten
    // seconds of sound done in half a second print as 20.0.
    double audioSeconds = double(done) / double(source.rate);
    std::cout << "frames        " << done << "\n"
              << "channels      " << source.channels << "\n"
              << "sample rate   " << source.rate << "\n"
              << "peak in       " << fixed(inStats.peak(), 4) << "   rms in  " << fixed(inStats.rms(), 4)
              << "\n"
              << "peak out      " << fixed(outStats.peak(), 4) << "   rms out " << fixed(outStats.rms(), 4)
              << "\n"
              << "speed         " << (elapsed > 0 ? fixed(audioSeconds / elapsed, 1) : std::string("-"))
              << " x real time\n";
    return 0;
}

} // namespace vl::host::cli
