#include "host/cli/ProcessVerb.h"

#include "host/Format.h"
#include "host/Host.h"
#include "host/Signal.h"
#include "host/cli/PresetOption.h"
#include "host/cli/Progress.h"

#if !defined(_WIN32)
#include "host/cli/SoundFile.h"
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

namespace vl::host::cli {
namespace {

constexpr double toneRate = 44100.0;

std::string readShapeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("'" + path + "': cannot read shape file");
    std::ostringstream text;
    text << file.rdbuf();
    std::string shape = text.str();
    while (!shape.empty() && std::isspace(static_cast<unsigned char>(shape.back())))
        shape.pop_back();
    return shape;
}

// Where the samples come from: a sound file, or the generated tone.
class Source {
  public:
    std::int32_t channels = 0;
    std::int32_t rate = 0;
    std::int64_t frames = 0; // 0 when a file does not say

    std::int64_t read(float* interleaved, std::int64_t count) {
#if !defined(_WIN32)
        if (file) return file->read(interleaved, count);
#endif
        std::int64_t n = std::min<std::int64_t>(count, frames - position);
        std::copy_n(tone.begin() + position * channels, n * channels, interleaved);
        position += n;
        return n;
    }

#if !defined(_WIN32)
    std::optional<SoundFile> file;
#endif
    std::vector<float> tone;
    std::int64_t position = 0;
};

} // namespace

void ProcessVerb::add(CLI::App& app) {
#if defined(_WIN32)
    const char* what =
        "Run a generated test tone through the module (this build reads and writes no sound files)";
#else
    const char* what = "Run a sound file (or a generated test tone) through the module";
#endif
    CLI::App* verb = addCommand(app, "process", what);
    auto* text = verb->add_option("--shape", shape, "Curve as shape text (default: a soft saturation)");
    auto* file = verb->add_option("--shape-file", shapeFile, "File holding the shape text");
    text->excludes(file, addPresetOption(verb, preset));
    file->excludes("--preset");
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
#endif
    verb->add_option("--block", block, "Block size in samples")
        ->check(CLI::Range(1, 65536))
        ->capture_default_str();
    verb->add_option("--gain", gainDb, "Gain applied to the input before the module, in dB")
        ->check(CLI::Range(-120.0, 60.0))
        ->capture_default_str();
    verb->add_option("--seconds", seconds, "Length of the generated test tone")
        ->check(CLI::Range(0.001, 3600.0))
        ->capture_default_str();
    verb->add_option("--channels", channels, "Channels of the generated test tone")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
}

int ProcessVerb::run() {
    std::string curve = !preset.empty()      ? presetShape(preset)
                        : !shape.empty()     ? shape
                        : !shapeFile.empty() ? readShapeFile(shapeFile)
                                             : musicalShape;

    Source source;
#if !defined(_WIN32)
    if (!inPath.empty()) {
        source.file.emplace(SoundFile::openRead(inPath));
        source.channels = source.file->channels();
        source.rate = source.file->sampleRate();
        source.frames = source.file->frames();
    }
#endif
    if (source.channels == 0) {
        source.channels = channels;
        source.rate = std::int32_t(toneRate);
        source.frames = std::int64_t(std::llround(seconds * toneRate));
        source.tone = testTone(source.channels, std::int32_t(source.frames), toneRate);
    }

    auto lib = ModuleLibrary::load(library);
    Host host(*lib);
    auto instance = host.newInstance();
    instance->writePinText(0, curve);
    for (std::int32_t c = 0; c < source.channels; ++c) {
        Processor& p = instance->addProcessor(float(source.rate), block);
        if (!p.input() || !p.output())
            throw std::runtime_error("the module has no audio input and output pin");
    }

#if !defined(_WIN32)
    std::optional<SoundFile> out, savedInput;
    if (!outPath.empty()) out.emplace(SoundFile::openWrite(outPath, source.rate, source.channels));
    if (!savedInputPath.empty())
        savedInput.emplace(SoundFile::openWrite(savedInputPath, source.rate, source.channels));
#endif

    const float gain = float(std::pow(10.0, gainDb / 20.0));
    const std::size_t width = std::size_t(source.channels);
    std::vector<float> in(std::size_t(block) * width), result(std::size_t(block) * width);
    SignalStats inStats, outStats;
    Progress progress(source.frames);
    std::int64_t done = 0;
    auto start = std::chrono::steady_clock::now();

    instance->setStreaming(true);
    for (;;) {
        std::int64_t n = source.read(in.data(), block);
        if (n <= 0) break;
        std::size_t samples = std::size_t(n) * width;
        for (std::size_t i = 0; i < samples; ++i)
            in[i] *= gain;
        inStats.add(in.data(), samples);
        for (std::size_t c = 0; c < width; ++c) {
            float* input = instance->processors()[c]->input();
            for (std::int64_t f = 0; f < n; ++f)
                input[f] = in[std::size_t(f) * width + c];
        }
        instance->run(std::int32_t(n));
        for (std::size_t c = 0; c < width; ++c) {
            const float* output = instance->processors()[c]->output();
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

    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
