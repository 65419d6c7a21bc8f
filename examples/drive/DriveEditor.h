// Drive's panel: a vertical fader for the gain of pin 0. Dragging its handle writes the gain text to the
// pin after every step; the host carries the text to the processor.
#pragma once

#include "editor/EditorModule.h"

#include <cstdint>

namespace vl {

class DriveEditor : public EditorModule {
  public:
    // Asks for a panel of 60 x 200 pixels (request 3) before makeModule returns; does not read pin 0.
    DriveEditor(HostCallback callback, Word hostHandle);

    // [editor thread] loads the gain from pin 0; an empty pin gets "0.0" written.
    void initialise(bool flag) override;
    // [editor thread] background, track, handle and the gain in dB above them; changes no state.
    void paint(HDC dc, PanelInfo* panel) override;
    // [editor thread] a press on the handle takes the mouse; each move with it held moves the gain by the
    // pointer's step; opt is not used, a null panel does nothing.
    void onMouseDown(PanelInfo* panel, float opt, PanelPoint point) override;
    void onMouseUp(PanelInfo* panel, float opt, PanelPoint point) override;
    void onMouseMove(PanelInfo* panel, float opt, PanelPoint point) override;
    // [editor thread, re-entrant] reloads pin 0, unless the editor is writing it.
    void onPinChanged(PinAccessor& accessor) override;

    float gain() const { return gainDb; }
    bool dragging() const { return dragged; }

  private:
    void loadGain();
    void writeGain();

    float gainDb = 0.0f;      // -24..+24, unrounded while dragged; the text carries one decimal
    bool dragged = false;     // the handle follows the pointer
    std::int32_t lastY = 0;   // pointer row at the previous drag step
    bool writingGain = false; // set only while the editor writes pin 0
};

} // namespace vl
