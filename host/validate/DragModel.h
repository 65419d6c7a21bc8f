// The editor's mouse handling as the host can predict it: which handle a press picks and where a drag step
// puts the point, in the same single-precision steps the editor takes. A panel of width W maps grid 0..100
// onto pixels 0..W with the scale W x 0.01.
#pragma once

#include "core/Editor.h"
#include "validate/CurveText.h"

#include <optional>

namespace vl::host::validate {

struct Pixel {
    int x = 0;
    int y = 0;
};

struct PanelScale {
    float x;
    float y;
};
PanelScale scaleOf(const PanelInfo& panel);

// The pixel a press aims at for a point: its handle's centre, truncated.
Pixel handlePixel(const GridPoint& point, const PanelInfo& panel);

// The point a press at pixel picks (the search runs from point 10 down to 0), or -1.
int pickedPoint(const GridCurve& curve, const PanelInfo& panel, Pixel press);

// Point index after one drag step of (dx, dy) pixels: moved by the step, x held within the limits that its
// neighbours set (point 0 at 0, point 10 at 100), y within 0..100.
GridPoint draggedPoint(const GridCurve& curve, int index, int dx, int dy, const PanelInfo& panel);

// Presses every 5th pixel of the panel and 3 pixels around it until the editor takes the mouse capture; the
// pixel, or nothing when no press hits a handle. Presses that miss change nothing in the editor.
std::optional<Pixel> pressAnyHandle(Editor& editor);

} // namespace vl::host::validate
