// The waveshaper's editor panel: holds the eleven curve points, lets the user drag them within
// fixed limits, and keeps them and pin 0's shape text in step. It talks to the processor only
// through that text, which the host carries.
#pragma once

#include "editor/EditorModule.h"
#include "waveshaper/CurvePoint.h"

#include <cstdint>
#include <string>

namespace vl {

class WaveshaperEditor : public EditorModule {
  public:
    // Makes the set-up requests 3 and 4 before makeModule hands the record to the host; does not
    // read pin 0.
    WaveshaperEditor(HostCallback callback, Word hostHandle);
    ~WaveshaperEditor() override;

    // [editor thread] loads the curve from pin 0; the flag has no effect.
    void initialise(bool flag) override;
    // [editor thread] draws the whole graph afresh; changes no state.
    void paint(HDC dc, PanelInfo* panel) override;
    // [editor thread] opt is not used; a null panel makes these do nothing.
    void onMouseDown(PanelInfo* panel, float opt, PanelPoint point) override;
    void onMouseUp(PanelInfo* panel, float opt, PanelPoint point) override;
    void onMouseMove(PanelInfo* panel, float opt, PanelPoint point) override;
    // [editor thread, re-entrant] any pin's report reloads pin 0, unless the editor is writing it.
    void onPinChanged(PinAccessor& accessor) override;

    const CurvePoints& curve() const { return points; }
    std::int32_t draggedPoint() const { return dragIndex; }

  private:
    std::string readShapeText();
    void writeShapeText(const std::string& text);
    // Empty pin: writes the default text and leaves the points; the host's report of that write
    // loads them.
    void loadShape();
    void paintAxes(HDC dc, PanelInfo* panel);
    void paintReadOut(HDC dc);

    CurvePoints points{};        // GridUnits: 0..100 on both axes, y downwards
    std::int32_t dragIndex = -1; // point being dragged, -1 when none
    PanelPoint lastMouse;        // pointer at the previous drag step, pixels
    bool writingShape = false;   // set only while a drag step writes pin 0
};

} // namespace vl
