// Where drive's fader stands on a panel, in pixels from the panel's top-left corner: a vertical track from
// +24 dB at the top to -24 dB at the bottom, and a handle across it at the gain. Painting and the mouse use
// the same numbers.
#pragma once

#include "editor/Gdi.h"
#include "vl/vl_editor.h"

#include <cstdint>

namespace vl {

class FaderGeometry {
  public:
    explicit FaderGeometry(const PanelInfo& panel);

    // A panel lower than 33 rows has no room for a track: no fader is drawn there, and none is hit.
    bool hasTrack() const { return travel > 0.0f; }
    std::int32_t centreX() const { return centre; }     // W / 2: the track's and the handle's centre column
    std::int32_t top() const { return trackTop; }       // row of +24 dB: 20, below the value text
    std::int32_t bottom() const { return trackBottom; } // row of -24 dB: H - 12 (top without a track)

    // The handle's centre row: bottom - trunc((dB + 24) x travel / 48 + 0.5), travel = bottom - top, the
    // arithmetic in 32-bit floats.
    std::int32_t handleRow(float db) const;
    // 29 x 11 pixels centred on (centreX, handleRow); right and bottom edges outside, as GDI's rectangles.
    RECT handle(float db) const;
    // 5 pixels wide, rows top to bottom.
    RECT track() const;
    // The gain change of a pointer step of dy pixels, up positive: -dy x 48 / travel; 0 on a panel without a
    // track.
    float gainStep(std::int64_t dy) const;

  private:
    std::int32_t centre;
    std::int32_t trackTop;
    std::int32_t trackBottom;
    float travel; // pixels from +24 dB to -24 dB; 0 without a track
};

} // namespace vl
