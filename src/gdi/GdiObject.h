// What a handle stands for: a device context with its drawing state, or a pen, brush or font.
#pragma once

#include "gdi/PixelBuffer.h"
#include "gdi/WinGdi.h"

#include <cstdint>

namespace vl {

enum class ObjectKind : std::uint8_t { Free, DeviceContext, Pen, Brush, Font };

struct DeviceState {
    PixelBuffer bitmap;
    std::uint32_t pen = 0; // handles of the selected objects
    std::uint32_t brush = 0;
    std::uint32_t font = 0;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF backgroundColour = RGB(255, 255, 255);
    int backgroundMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    LONG x = 0; // current position
    LONG y = 0;
};

struct GdiObject {
    ObjectKind kind = ObjectKind::Free;
    std::uint16_t generation = 0; // bumped each time the slot is reused, so stale handles miss
    bool stock = false;           // never destroyed and not counted as live
    bool deletePending = false;   // DeleteObject came while still selected
    int selections = 0;           // device contexts that have this object selected
    COLORREF colour = 0;          // pens and brushes
    int penStyle = PS_SOLID;
    bool hollow = false; // a brush that fills nothing
    DeviceState dc;      // device contexts only
};

} // namespace vl
