#include "cli/Verbs.h"

#include "cli/FileIdentity.h"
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
        // The length in frames is seconds times rate, rounded to the nearest whole frame; at a
        // rate of 44100, two seconds would be 88200 frames.
        source =
            std::make_unique<TestTone>(toneChannels, std::llround(toneSeconds * testToneRate), testToneRate);
    } else {
        source = openSoundSource(path);
        if (!source->damage().empty())
            std::cerr << "vlhost: '" << path << "': " << source->damage() << " (read as it is)\n";
    }
    // Channel count and rate follow the source, so a file is played with its own values and no
    // option overrides them.
    settings.audio.channels = source->channels();
    settings.audio.sampleRate = float(source->sampleRate());
    settings.input = readAll(*source);
    if (settings.input.empty()) throw std::runtime_error("'" + path + "': holds no frames to play");
}

} // namespace

int runPlay(const PlayOptions& o) {
    // S would write the shape text over the sound being played, or over the module.
    for (const auto& [option, path] : {std::pair{"--in", &o.inPath}, std::pair{"--lib", &o.library}})
        if (sameFile(*path, o.saveShapePath)) {
            std::cerr << "vlhost: '" << o.saveShapePath << "': " << option
                      << " and --save-shape name the same file\n";
            return 2;
        }
    auto lib = ModuleLibrary::load(o.library);
    Host probe(*lib);
    std::vector<PinText> texts; // the editor's own curve unless one is given
    const std::vector<PinInfo> pins = modulePins(probe);
    if (!o.pins.resolve(pins, o.curve, false, texts)) return 2;
    // A module without an audio input is a source: it plays what it makes, and a file has nowhere to go.
    bool sourceModule = true;
    for (const PinInfo& pin : pins)
        if (pin.isAudio() && pin.direction == Word(VL_PIN_IN)) sourceModule = false;
    if (sourceModule && !o.inPath.empty())
        throw std::runtime_error("'" + o.library +
                                 "': the module has no audio input, so --in has nowhere to go");
    play::PlaySettings settings;
    for (const PinText& text : texts)
        settings.startTexts.emplace_back(text.pin, text.text);
    settings.panel = *parsePanelSize(o.size);
    settings.audio.blockSize = o.block;
    settings.audio.gain = float(std::pow(10.0, o.gainDb / 20.0));
    settings.bypass = o.bypass;
    settings.saveShapePath = o.saveShapePath;
    if (sourceModule) {
        settings.audio.channels = 0;
        settings.audio.sampleRate = float(testToneRate);
    } else {
        loadInput(o.inPath, settings);
    }

    play::PlaySession session(*lib, std::move(settings));
    play::PlayWindowOptions options;
    options.device = o.device;
    options.noAudio = o.noAudio;
    options.seconds = o.seconds;
    options.deviceBufferMs = o.bufferMs;
    return play::runPlayWindow(session, options);
}

} // namespace vl::host::cli
