// The child window a bridge shows the module's panel in, inside the host's window:
//   on Linux an X11 window on a connection of its own to the host's display, the panel painted through the
//     drawing layer and put in as pixels; the host's run loop watches fd() and calls handleEvents();
//   on Windows a child of the host's HWND, painted by the module's editor with the real GDI on WM_PAINT,
//     its mouse and capture as in the play window, a timer asking the editor whether it wants a repaint.
// Either way the editor gets the mouse and paints; the window never outlives the editor it was given.
// [the host's UI thread]
#pragma once

#include "core/Editor.h"

#include <cstdint>

namespace vl::bridge {

class PanelWindow {
  public:
    // parent: the host's window (an X11 window id, or an HWND). Throws std::runtime_error when no window
    // can be made (no display, no parent).
    PanelWindow(void* parent, host::Editor& editor);
    ~PanelWindow();
    PanelWindow(const PanelWindow&) = delete;
    PanelWindow& operator=(const PanelWindow&) = delete;

    // The connection's file descriptor for the host's run loop (-1 on Windows, where messages come anyway).
    int fd() const;
    // Every event waiting handed to the editor, and a repaint when it wants one; never blocks.
    void handleEvents();
    void resize(std::int32_t width, std::int32_t height);

  private:
    friend struct PanelWindowProcedure;
    void paint();

    host::Editor& editor;
    void* native = nullptr; // the platform's window state
};

} // namespace vl::bridge
