// The UI side of the bridge: the module's own editor, painted through the drawing layer into an X11 window
// inside the host's, its mouse input from that window, its pin texts to and from the plug-in as patch
// messages. At instantiation it starts the editor on the module's own initial texts, so that the panel shows
// at once, and asks the plug-in for its texts (patch:Get). Until every one has arrived the panel takes no
// mouse input, sends nothing and says in the window that it waits: the editor never writes its default over
// a preset it has not heard yet. The panel follows the window's size up to maxPanelSide a side (what lies
// beyond stays the window's black), painted once an idle call at most.
//
// Threads: every entry on the host's UI thread.
#pragma once

#include "bridgecore/EditorPins.h"
#include "bridgecore/PanelWindow.h"
#include "common/PatchUrids.h"
#include "common/PortLayout.h"
#include "core/ModuleLibrary.h"

#include <lv2/ui/ui.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace vl::lv2 {

class UiBridge {
  public:
    static constexpr const char* windowName = "vl-lv2-panel";
    static constexpr const char* waitingNote = "waiting for the plug-in";

    // Throws std::runtime_error naming what is missing (a parent window, urid:map, the module, a display).
    UiBridge(const std::string& bundlePath, LV2UI_Write_Function write, LV2UI_Controller controller,
             const LV2_Feature* const* features);
    ~UiBridge();

    std::uintptr_t window() const { return panelWindow->id(); }
    // A message from the plug-in's notify port.
    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer);
    // Window events in, painting out. 0 while the UI lives.
    int idle();

  private:
    void send(std::int32_t pin, const std::string& text);
    void askForTexts();
    void goLive();

    std::unique_ptr<host::ModuleLibrary> library;
    PortLayout ports;
    PatchUrids urids;
    LV2_URID_Map* map = nullptr;
    LV2UI_Write_Function write = nullptr;
    LV2UI_Controller controller = nullptr;
    std::vector<LV2_URID> propertyUrids; // by text in ports.texts
    // Texts sent to the plug-in and not yet heard back, oldest first, by text: the plug-in answers every
    // change, our own too, and an answer to an older drag step must not move the editor back.
    std::vector<std::deque<std::string>> inFlight;
    std::vector<bool> heard;
    std::unique_ptr<bridge::EditorPins> pins;
    std::unique_ptr<bridge::PanelWindow> panelWindow;
    std::vector<std::uint8_t> message;
};

} // namespace vl::lv2
