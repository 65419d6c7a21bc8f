#include "play/PlaySession.h"

#include "base/Format.h"
#include "base/WholeFile.h"
#include "core/PanelCanvas.h"

#include <cmath>
#include <iostream>
#include <stdexcept>

namespace vl::host::play {
namespace {

std::string dbfs(float peak) {
    if (!(peak > 0.0f)) return "-inf dBFS";
    return fixed(20.0 * std::log10(double(peak)), 1) + " dBFS";
}

} // namespace

PlaySession::PlaySession(const ModuleLibrary& library, PlaySettings settings)
    : config(std::move(settings)), host(library), name(library.description().name) {
    shown = host.newInstance();
    for (const auto& [pin, text] : config.startTexts)
        shown->writePinText(pin, text);
    shown->addProcessor(44100.0f, 1024); // the processor that the editor's curve feeds, as in panel
    panel = &shown->createEditor();
    panel->setPanelSize(config.panel.width, config.panel.height);
    panel->initialise();
    startText = shown->pins().text(0);
    sent = startText;
    live = std::make_unique<RealtimeRunner>(host, config.audio, std::move(config.input), startText);
    for (const auto& [pin, text] : config.startTexts) // pin 0's the runner opened with
        if (pin != 0) live->writePinText(pin, text);
    live->setBypass(config.bypass);
}

PlaySession::~PlaySession() {
    live.reset();
    shown.reset();
}

PanelSize PlaySession::panelSize() const {
    return {panel->panel().width, panel->panel().height};
}

void PlaySession::forwardPin() {
    const std::string& text = shown->pins().text(0);
    if (text == sent) return;
    sent = text;
    live->writePinText(0, text);
}

void PlaySession::mouseDown(std::int32_t x, std::int32_t y) {
    panel->mouseDown(x, y);
    forwardPin();
}

void PlaySession::mouseMove(std::int32_t x, std::int32_t y) {
    panel->mouseMove(x, y);
    forwardPin();
}

void PlaySession::mouseUp(std::int32_t x, std::int32_t y) {
    panel->mouseUp(x, y);
    forwardPin();
}

void PlaySession::resize(std::int32_t width, std::int32_t height) {
    if (width == panel->panel().width && height == panel->panel().height) return;
    panel->setPanelSize(width, height);
}

PanelPicture PlaySession::paint() {
    return paintPanel(*panel);
}

void PlaySession::toggleBypass() {
    live->setBypass(!live->bypass());
}

void PlaySession::reset() {
    shown->writePinText(0, startText);
    forwardPin();
}

void PlaySession::saveShape() {
    if (config.saveShapePath.empty()) {
        std::cout << shape() << std::endl;
        return;
    }
    // Whole or not at all: a failed write leaves the shape saved before as it was.
    const std::string text = shape() + "\n";
    try {
        writeWholeFile(config.saveShapePath, text.data(), text.size());
        std::cerr << "vlhost: wrote " << config.saveShapePath << "\n";
    } catch (const std::runtime_error& e) {
        std::cerr << "vlhost: " << e.what() << "\n";
    }
}

std::string PlaySession::shape() {
    return shown->pins().text(0);
}

std::string PlaySession::status(bool playing) const {
    return statusForms(playing).front();
}

std::vector<std::string> PlaySession::statusForms(bool playing) const {
    const std::string bypass = live->bypass() ? "  bypass on" : "  bypass off";
    std::vector<std::string> forms;
    if (playing) {
        RealtimeLevels levels = live->levels();
        const std::string in = dbfs(levels.input), out = dbfs(levels.output);
        forms.push_back(name + "  in " + in + "  out " + out + bypass);
        auto bare = [](std::string text) {
            return text.substr(0, text.size() - std::string(" dBFS").size());
        };
        forms.push_back(name + "  in " + bare(in) + "  out " + bare(out) + bypass);
    }
    forms.push_back(name + bypass);
    forms.push_back(name);
    return forms;
}

void PlaySession::idle() {
    live->collect();
    forwardPin(); // a write that arrived other than through the mouse (a report back, a reset)
}

} // namespace vl::host::play
