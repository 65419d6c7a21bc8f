#include "host/cli/PlayVerb.h"

#include "host/PanelArguments.h"
#include "host/Signal.h"
#include "host/cli/NumberCheck.h"
#include "host/play/PlayWindow.h"

#if defined(_WIN32)
#include "host/play/WavReader.h"
#else
#include "host/cli/SoundFile.h"
#endif

#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vl::host::cli {
namespace {

// The tone that process plays when given no file, so that both verbs play the same thing.
constexpr double toneRate = 44100.0;
constexpr double toneSeconds = 2.0;
constexpr std::int32_t toneChannels = 2;

} // namespace

void PlayVerb::add(CLI::App& app) {
    CLI::App* verb = addCommand(app, "play",
                                "Open the editor in a live window and play the input through the module; "
                                "Space bypass, R reset, S save, Esc quit");
#if defined(_WIN32)
    const char* what =
        "WAV file to play, looped: PCM 16 or 24-bit or 32-bit float (default: a generated test tone)";
#else
    const char* what = "Sound file to play, looped (default: a generated test tone)";
#endif
    verb->add_option("--in", inPath, what)->check(CLI::ExistingFile);
    curveOptions.add(verb, "Shape text of pin 0 before the editor opens (default: the editor's own; empty or "
                           "blank text is the module's default, the straight line)");
    verb->add_option("--size", size, "Window size WxH in pixels")
        ->check([](const std::string& value) {
            std::optional<PanelSize> size = parsePanelSize(value);
            return size && size->width <= play::maxWindowSide && size->height <= play::maxWindowSide
                       ? std::string()
                       : "'" + value + "' is not WxH with each side from 1 to " +
                             std::to_string(play::maxWindowSide) + " pixels, e.g. 400x300";
        })
        ->capture_default_str();
    verb->add_option("--gain", gainDb, "Gain applied to the input before the module, in dB")
        ->check(numberIn(-120.0, 60.0))
        ->capture_default_str();
    verb->add_option("--block", block, "Block size in samples that the module gets")
        ->check(numberIn(16, 8192))
        ->capture_default_str();
    bufferMs = play::defaultDeviceBufferMs;
    verb->add_option("--buffer", bufferMs, "Sound queued at the audio device, in milliseconds")
        ->check(numberIn(1.0, 1000.0))
        ->capture_default_str();
    verb->add_option("--device", device, "Audio device name (default: the system's)");
    verb->add_flag("--no-audio", noAudio, "Open the window without sound");
    verb->add_flag("--bypass", bypass, "Start with bypass on");
    verb->add_option("--save-shape", saveShapePath,
                     "File that S writes the shape text to (default: print it)");
    verb->add_option("--seconds", seconds, "End the run after this many seconds of sound")
        ->check(numberIn(0.0, 86400.0));
}

int PlayVerb::run() {
    play::PlaySettings settings;
    settings.startShape = curveOptions.text();
    settings.panel = *parsePanelSize(size);
    settings.audio.blockSize = block;
    settings.audio.gain = float(std::pow(10.0, gainDb / 20.0));
    settings.bypass = bypass;
    settings.saveShapePath = saveShapePath;
#if defined(_WIN32)
    if (!inPath.empty()) {
        play::WavSound sound = play::readWav(inPath);
        settings.audio.channels = sound.channels;
        settings.audio.sampleRate = float(sound.sampleRate);
        settings.input = std::move(sound.samples);
    }
#else
    if (!inPath.empty()) {
        SoundFile sound = SoundFile::openRead(inPath);
        settings.audio.channels = sound.channels();
        settings.audio.sampleRate = float(sound.sampleRate());
        std::vector<float> frames(std::size_t(sound.frames()) * std::size_t(sound.channels()));
        std::int64_t got = sound.read(frames.data(), sound.frames());
        frames.resize(std::size_t(got) * std::size_t(sound.channels()));
        settings.input = std::move(frames);
    }
#endif
    if (settings.input.empty()) {
        settings.audio.channels = toneChannels;
        settings.audio.sampleRate = float(toneRate);
        TestTone tone(toneChannels, std::llround(toneSeconds * toneRate), toneRate);
        settings.input.resize(std::size_t(tone.frames()) * std::size_t(toneChannels));
        tone.read(settings.input.data(), tone.frames());
    }

    auto lib = ModuleLibrary::load(library);
    play::PlaySession session(*lib, std::move(settings));
    play::PlayWindowOptions options;
    options.device = device;
    options.noAudio = noAudio;
    options.seconds = seconds;
    options.deviceBufferMs = bufferMs;
    return play::runPlayWindow(session, options);
}

} // namespace vl::host::cli
