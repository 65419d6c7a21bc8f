/*
 * Builds the canvas on the drawing layer's memory DC, which draws into a buffer the canvas owns.
 */
#include "core/PanelCanvas.h"

#include "core/Editor.h"
#include "gdi/WinGdi.h"

#include <algorithm>

namespace vl::host {

PanelCanvas::PanelCanvas(std::int32_t width, std::int32_t height)
    : width(std::max(width, 0)), height(std::max(height, 0)) {
    // A 0 x 5 panel gets a 1 x 5 surface, while its picture stays 0 x 5.
    const std::int32_t w = std::max(width, 1);
    const std::int32_t h = std::max(height, 1);
    own.assign(std::size_t(w) * std::size_t(h), 0u);
    bits = own.data();
    dc = SignedWord(vlCreateMemoryDC(w, h, bits));
}

PanelCanvas::~PanelCanvas() {
    if (dc) DeleteDC(reinterpret_cast<HDC>(dc));
}

} // namespace vl::host
