// The X11 child window the panel is shown in: a connection of its own to the host's display, a window inside
// the host's parent window, and the panel's pixels put into it as they are (0x00RRGGBB, rows top down).
// Created at the panel's size, which its size hints say too (suil's wrappers size the host's frame by them):
// that size as the base, 1 x 1 at least and maxPanelSide at most.
#pragma once

#include "base/PanelPicture.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <string>

namespace vl::lv2 {

// What the window tells the panel, one event at a time.
struct PanelEvent {
    enum Kind { none, expose, press, move, release, resize } kind = none;
    std::int32_t x = 0, y = 0; // pointer position, or the new size for resize
};

class PanelWindow {
  public:
    // Throws std::runtime_error when the display cannot be opened.
    PanelWindow(unsigned long parent, std::int32_t width, std::int32_t height, const std::string& name);
    ~PanelWindow();
    PanelWindow(const PanelWindow&) = delete;
    PanelWindow& operator=(const PanelWindow&) = delete;

    unsigned long id() const { return window; }
    // The next event waiting, kind none when there is none; never blocks.
    PanelEvent next();
    // The picture at the window's top left; a note, when there is one, in a band across its top.
    void show(const host::PanelPicture& picture, const std::string& note = {});

  private:
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    bool pressed = false;
};

} // namespace vl::lv2
