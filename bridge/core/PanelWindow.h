// The child window a bridge shows the module's panel in, inside the host's window:
//   on Linux an X11 window on a connection of its own to the host's display, the panel painted through the
//     drawing layer and put in as pixels; the host's run loop watches fd() and calls handleEvents();
//   on Windows a child of the host's HWND, painted by the module's editor with the real GDI on WM_PAINT,
//     its mouse and capture as in the play window, a timer asking the editor whether it wants a repaint.
// Either way the editor gets the mouse and paints; the window never outlives the editor it was given. Its
// size hints say the panel's size as the base, 1 x 1 at least and maxPanelSide at most (hosts that wrap the
// window, suil's among them, size their frame by them). [the host's UI thread]
#pragma once

#include "core/Editor.h"

#include <cstdint>
#include <string>

namespace vl::bridge {

class PanelWindow {
  public:
    // parent: the host's window (an X11 window id, or an HWND); name: the window's title, by which tools
    // find it. With followsWindowSize the panel takes the window's size whenever the host changes it (up to
    // maxPanelSide a side; a larger window shows the panel in its top left corner), else it keeps its own.
    // Throws std::runtime_error when no window can be made (no display, no parent).
    PanelWindow(void* parent, host::Editor& editor, const char* name, bool followsWindowSize = false);
    ~PanelWindow();
    PanelWindow(const PanelWindow&) = delete;
    PanelWindow& operator=(const PanelWindow&) = delete;

    // The window's id (an X11 window id, or the HWND), as the host embeds it.
    std::uintptr_t id() const;
    // The connection's file descriptor for the host's run loop (-1 on Windows, where messages come anyway).
    int fd() const;
    // Every event waiting handed to the editor, and a repaint when it wants one; never blocks.
    void handleEvents();
    void resize(std::int32_t width, std::int32_t height);
    // Whether the mouse reaches the editor (it does from the start); a press while it does not is dropped.
    void takeInput(bool take);
    // A line shown in a band across the panel's top, white on black, from the next paint on; empty for none.
    void setNote(const std::string& note);

  private:
    friend struct PanelWindowProcedure;
    void paint();

    host::Editor& editor;
    void* native = nullptr; // the platform's window state
};

} // namespace vl::bridge
