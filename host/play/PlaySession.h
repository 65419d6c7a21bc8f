// What the live window shows and plays, apart from the window itself: the editor of one instance, driven
// exactly as `vlhost panel --drag` drives it, and a real-time runner whose processors hear every pin text
// the editor writes. Both window front ends (SDL natively, Win32 on Windows) call it from their window
// thread only.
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
    // Texts of text pins (pin, text) written before the editor opens; without one for pin 0, the editor's
    // own.
    std::vector<std::pair<std::int32_t, std::string>> startTexts;
    PanelSize panel{400, 300};
    RealtimeSettings audio;
    std::vector<float> input; // interleaved, looped
    bool bypass = false;
    std::string saveShapePath; // where S writes the shape text; empty: standard output
};

class PlaySession {
  public:
    PlaySession(const ModuleLibrary& library, PlaySettings settings);
    ~PlaySession();

    const std::string& moduleName() const { return name; }
    Editor& editor() { return *panel; }
    RealtimeRunner& runner() { return *live; }
    PanelSize panelSize() const;

    // [window thread] The editor's dispatch, then the pin text on to the processors.
    void mouseDown(std::int32_t x, std::int32_t y);
    void mouseMove(std::int32_t x, std::int32_t y);
    void mouseUp(std::int32_t x, std::int32_t y);
    void resize(std::int32_t width, std::int32_t height); // the panel record takes the window's size
    bool repaintWanted() const { return panel->repaintWanted(); }
    PanelPicture paint(); // the editor's paint into a pixel buffer of the panel's size

    void toggleBypass();
    void reset();     // the shape that play started with, through the pin as the editor writes it
    void saveShape(); // to the save path, or printed
    std::string shape();
    // "Waveshaper  in -6.0 dBFS  out -3.1 dBFS  bypass off", or without levels when nothing plays.
    std::string status(bool playing) const;
    // The status in ever shorter forms, the whole first, for a title bar too narrow for it: without
    // "dBFS", without the levels, the module's name alone.
    std::vector<std::string> statusForms(bool playing) const;
    // [window thread] Frees what the audio side handed back; call it every turn of the event loop.
    void idle();

  private:
    void forwardPin();

    PlaySettings config;
    Host host;
    std::string name;
    std::unique_ptr<Instance> shown; // the editor's instance, set up as panel sets it up
    Editor* panel = nullptr;
    std::unique_ptr<RealtimeRunner> live;
    std::string startText; // pin 0 once the editor has opened
    std::string sent;      // the last text handed to the runner
};

} // namespace vl::host::play
