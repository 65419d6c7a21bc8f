// What the live window shows and plays, apart from the window itself: the editor of one instance, driven
// exactly as `vlhost panel --drag` drives it, and a real-time runner whose processors hear every pin text
// the editor writes, on any text pin. A module that makes no editor plays all the same, on a blank panel
// and with the title saying so. Both window front ends (SDL natively, Win32 on Windows) call it from their
// window thread only.
#pragma once

#include "base/PanelPicture.h"
#include "core/Host.h"
#include "core/PanelSize.h"
#include "play/RealtimeRunner.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vl::host::play {

struct PlaySettings {
    // Texts of text pins (pin, text) written before the editor opens; a pin without one keeps the editor's
    // own.
    std::vector<std::pair<std::int32_t, std::string>> startTexts;
    PanelSize panel{400, 300};
    RealtimeSettings audio;
    std::vector<float> input; // interleaved, looped
    bool bypass = false;
    std::string saveShapePath; // where S writes the texts (see texts()); empty: standard output
};

class PlaySession {
  public:
    PlaySession(const ModuleLibrary& library, PlaySettings settings);
    ~PlaySession();

    const std::string& moduleName() const { return name; }
    bool hasEditor() const { return panel != nullptr; }
    Editor& editor() { return *panel; } // only where hasEditor()
    bool captured() const { return panel && panel->captured(); }
    RealtimeRunner& runner() { return *live; }
    PanelSize panelSize() const;

    // [window thread] The editor's dispatch, then the pin text on to the processors.
    void mouseDown(std::int32_t x, std::int32_t y);
    void mouseMove(std::int32_t x, std::int32_t y);
    void mouseUp(std::int32_t x, std::int32_t y);
    void resize(std::int32_t width, std::int32_t height); // the panel record takes the window's size
    bool repaintWanted() const { return panel && panel->repaintWanted(); }
    PanelPicture paint(); // the editor's paint into a pixel buffer of the panel's size (blank without one)

    void toggleBypass();
    void reset();     // every text pin back to what play started with, through the pins as the editor writes
    void saveShape(); // texts() to the save path, or printed
    // The text pins' texts: for a module with one text pin its text bare (the waveshaper's shape text),
    // otherwise a line NAME=TEXT for each text pin, the form --pin takes back.
    std::string texts();
    std::string shape() { return texts(); }
    // "Waveshaper  in -6.0 dBFS  out -3.1 dBFS  bypass off", or without levels when nothing plays.
    std::string status(bool playing) const;
    // The status in ever shorter forms, the whole first, for a title bar too narrow for it: without
    // "dBFS", without the levels, the module's name alone.
    std::vector<std::string> statusForms(bool playing) const;
    // [window thread] Frees what the audio side handed back; call it every turn of the event loop.
    void idle();

  private:
    void forwardPins();

    PlaySettings config;
    Host host;
    std::string name;
    std::unique_ptr<Instance> shown; // the editor's instance, set up as panel sets it up
    std::vector<PinInfo> pins;       // the module's
    Editor* panel = nullptr;         // none for a module that makes no editor
    PanelSize blankPanel;            // the panel's size without an editor
    std::unique_ptr<RealtimeRunner> live;
    std::vector<std::pair<std::int32_t, std::string>> startTexts; // every text pin once the editor opened
    std::vector<std::string> sent; // per pin, the last text handed to the runner
};

} // namespace vl::host::play
