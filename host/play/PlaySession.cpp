/*
 * Keeps a shown instance, which carries the editor, apart from the runner that makes the sound.
 * Mouse calls go to the editor, whose pin writes land in the shown instance; forwardPins then
 * hands the runner each text that differs from the one last sent. The constructor builds the shown
 * side first because the runner starts from its texts.
 */
#include "play/PlaySession.h"

#include "base/Format.h"
#include "base/WholeFile.h"
#include "core/PanelCanvas.h"
#include "core/TextPinLines.h"

#include <cmath>
#include <iostream>
#include <stdexcept>

namespace vl::host::play {
namespace {

std::string dbfs(float peak) {
    // The negated test also catches NaN, which has no level to print. A peak of 0.5 gives 20 *
    // log10(0.5), about -6.0.
    if (!(peak > 0.0f)) return "-inf dBFS";
    return fixed(20.0 * std::log10(double(peak)), 1) + " dBFS";
}

} // namespace

PlaySession::PlaySession(const ModuleLibrary& library, PlaySettings settings)
    : config(std::move(settings)), host(library), name(library.description().name) {
    shown = host.newInstance();
    // Written before the processor and the editor are made, so both start with these texts.
    for (const auto& [pin, text] : config.startTexts)
        shown->writePinText(pin, text);
    pins = shown->addProcessor(44100.0f, 1024).pins(); // the processor that the editor's curve feeds
    blankPanel = config.panel;
    try {
        panel = &shown->createEditor();
    } catch (const std::runtime_error& e) {
        // Sound and keys work without an editor; the title says why the panel is blank.
        name += " (" + std::string(e.what()) + ")";
    }
    if (panel) {
        panel->setPanelSize(config.panel.width, config.panel.height);
        panel->initialise();
    }
    // Indexed by pin index, not by position among the text pins; the slots of other pins stay
    // empty and unused.
    sent.resize(pins.size());
    for (const PinInfo& pin : pins)
        if (pin.isText()) {
            // Read back after the editor has initialised, so pins that the settings did not name
            // are covered too. These are the texts that reset returns to.
            startTexts.emplace_back(pin.index, shown->pins().text(pin.index));
            sent[std::size_t(pin.index)] = startTexts.back().second;
        }
    live = std::make_unique<RealtimeRunner>(host, config.audio, std::move(config.input), startTexts);
    live->setBypass(config.bypass);
}

PlaySession::~PlaySession() {
    live.reset();
    shown.reset();
}

PanelSize PlaySession::panelSize() const {
    if (!panel) return blankPanel;
    return {panel->panel().width, panel->panel().height};
}

void PlaySession::forwardPins() {
    for (const auto& [pin, start] : startTexts) {
        const std::string& text = shown->pins().text(pin);
        std::string& last = sent[std::size_t(pin)];
        // Only the latest text counts: a pin that went from A to B to C since the last call sends
        // C once, and one that came back to A sends nothing.
        if (text == last) continue;
        last = text;
        live->writePinText(pin, text);
    }
}

void PlaySession::mouseDown(std::int32_t x, std::int32_t y) {
    if (panel) panel->mouseDown(x, y);
    forwardPins();
}

void PlaySession::mouseMove(std::int32_t x, std::int32_t y) {
    if (panel) panel->mouseMove(x, y);
    forwardPins();
}

void PlaySession::mouseUp(std::int32_t x, std::int32_t y) {
    if (panel) panel->mouseUp(x, y);
    forwardPins();
}

void PlaySession::resize(std::int32_t width, std::int32_t height) {
    if (!panel) {
        blankPanel = {width, height};
        return;
    }
    if (width == panel->panel().width && height == panel->panel().height) return;
    panel->setPanelSize(width, height);
}

PanelPicture PlaySession::paint() {
    if (panel) return paintPanel(*panel);
    PanelPicture blank;
    blank.width = blankPanel.width;
    blank.height = blankPanel.height;
    blank.pixels.assign(std::size_t(blank.width) * std::size_t(blank.height), 0x00202020u);
    return blank;
}

void PlaySession::toggleBypass() {
    live->setBypass(!live->bypass());
}

void PlaySession::reset() {
    for (const auto& [pin, text] : startTexts)
        shown->writePinText(pin, text);
    // Sends only the pins that the reset really changed.
    forwardPins();
}

void PlaySession::saveShape() {
    if (config.saveShapePath.empty()) {
        // endl flushes, so a program reading the output gets the texts while the session is still
        // running.
        std::cout << texts() << std::endl;
        return;
    }
    // Whole or not at all: a failed write leaves the shape saved before as it was.
    const std::string text = texts() + "\n";
    try {
        writeWholeFile(config.saveShapePath, text.data(), text.size());
        std::cerr << "vlhost: wrote " << config.saveShapePath << "\n";
    } catch (const std::runtime_error& e) {
        std::cerr << "vlhost: " << e.what() << "\n";
    }
}

std::string PlaySession::texts() {
    return textPinLines(pins, shown->pins());
}

std::string PlaySession::status(bool playing) const {
    return statusForms(playing).front();
}

// Ordered from the fullest form to the barest, and status relies on that by taking the first.
// There are four forms while playing and two otherwise, when levels are left out.
std::vector<std::string> PlaySession::statusForms(bool playing) const {
    const std::string bypass = live->bypass() ? "  bypass on" : "  bypass off";
    std::vector<std::string> forms;
    if (playing) {
        RealtimeLevels levels = live->levels();
        const std::string in = dbfs(levels.input), out = dbfs(levels.output);
        forms.push_back(name + "  in " + in + "  out " + out + bypass);
        auto bare = [](std::string text) {
            // Both results of dbfs end in this suffix, so the subtraction cannot wrap: "-6.0 dBFS"
            // has 9 characters, of which 4 remain.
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
    forwardPins(); // a write that arrived other than through the mouse (a report back, a reset)
}

} // namespace vl::host::play
