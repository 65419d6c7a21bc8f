#include "cli/Verbs.h"

#include "cli/CommonOptions.h"
#include "cli/FileIdentity.h"
#include "cli/NumberCheck.h"
#include "cli/PanelArguments.h"
#include "play/PlayWindow.h"
#include "sound/SoundFiles.h"
#include "sound/TestTone.h"

#include <cctype>
#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace vl::host::cli {
namespace {

// The tone that process plays when given no file, so that both verbs play the same thing.
constexpr double toneSeconds = 2.0;
constexpr std::int32_t toneChannels = 2;

// What play loops: the file whole, with the damage warning that process gives, or the test tone. A file
// without a frame is refused: there would be nothing to hear.
void loadInput(const std::string& path, play::PlaySettings& settings) {
    std::unique_ptr<SoundSource> source;
    if (path.empty()) {
        source =
            std::make_unique<TestTone>(toneChannels, std::llround(toneSeconds * testToneRate), testToneRate);
    } else {
        source = openSoundSource(path);
        if (!source->damage().empty())
            std::cerr << "vlhost: '" << path << "': " << source->damage() << " (read as it is)\n";
    }
    settings.audio.channels = source->channels();
    settings.audio.sampleRate = float(source->sampleRate());
    settings.input = readAll(*source);
    if (settings.input.empty()) throw std::runtime_error("'" + path + "': holds no frames to play");
}

} // namespace

void PlayVerb::add(CLI::App& app) {
    CLI::App* verb = addCommand(app, "play",
                                "Open the editor in a live window and play the input through the module "
                                "(a module without an editor on a blank panel, one without an audio input "
                                "on its own); Space bypass, R reset, S save, Esc quit");
    verb->add_option("--in", inPath,
                     std::string(readableSoundFiles()) + ", looped (default: a generated test tone)")
        ->check(CLI::ExistingFile);
    curveOptions.add(verb, "The waveshaper's curve, its pin \"shape\", before the editor opens (default: the "
                           "editor's own; empty or blank text is the module's default, the straight line)");
    pinOptions.add(verb);
    addSizeOption(verb, size, "Window size WxH in pixels (on Windows at 100 %, scaled by the system's DPI)",
                  "400x300", play::maxWindowSide)
        ->capture_default_str();
    addGainOption(verb, gainDb);
    verb->add_option(
            "--block", block,
            "Block size: the most samples the module gets at a time (each device buffer is run as it "
            "comes, so a drag is heard as soon at any block)")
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
                     "File that S writes the texts to: the shape text for the waveshaper, NAME=TEXT lines "
                     "for a module of several text pins (default: print them)");
    verb->add_option("--seconds", seconds,
                     "End the run after this many seconds of sound, played out to the last frame")
        ->check(numberIn(0.0, 86400.0));
}

int PlayVerb::run() {
    // S would write the shape text over the sound being played, or over the module.
    for (const auto& [option, path] : {std::pair{"--in", &inPath}, std::pair{"--lib", &library}})
        if (sameFile(*path, saveShapePath)) {
            std::cerr << "vlhost: '" << saveShapePath << "': " << option
                      << " and --save-shape name the same file\n";
            return 2;
        }
    auto lib = ModuleLibrary::load(library);
    Host probe(*lib);
    std::vector<PinText> texts; // the editor's own curve unless one is given
    const std::vector<PinInfo> pins = modulePins(probe);
    if (!pinOptions.resolve(pins, curveOptions, nullptr, texts)) return 2;
    // A module without an audio input is a source: it plays what it makes, and a file has nowhere to go.
    bool sourceModule = true;
    for (const PinInfo& pin : pins)
        if (pin.isAudio() && pin.direction == Word(VL_PIN_IN)) sourceModule = false;
    if (sourceModule && !inPath.empty())
        throw std::runtime_error("'" + library +
                                 "': the module has no audio input, so --in has nowhere to go");
    play::PlaySettings settings;
    for (const PinText& text : texts)
        settings.startTexts.emplace_back(text.pin, text.text);
    settings.panel = *parsePanelSize(size);
    settings.audio.blockSize = block;
    settings.audio.gain = float(std::pow(10.0, gainDb / 20.0));
    settings.bypass = bypass;
    settings.saveShapePath = saveShapePath;
    if (sourceModule) {
        settings.audio.channels = 0;
        settings.audio.sampleRate = float(testToneRate);
    } else {
        loadInput(inPath, settings);
    }

    play::PlaySession session(*lib, std::move(settings));
    play::PlayWindowOptions options;
    options.device = device;
    options.noAudio = noAudio;
    options.seconds = seconds;
    options.deviceBufferMs = bufferMs;
    return play::runPlayWindow(session, options);
}

} // namespace vl::host::cli
