/*
 * Turns what was painted on a canvas into a picture that owns its pixels, so the canvas can go
 * once paintPanel returns.
 */
#include "core/PanelCanvas.h"

#include "core/Editor.h"

namespace vl::host {

PanelPicture PanelCanvas::picture() const {
    PanelPicture result;
    result.width = width;
    result.height = height;
    if (!bits) {
        result.pixels.assign(std::size_t(width) * height, 0u);
        return result;
    }
    // Rows are width pixels apart; the mask drops the top byte, so 0xFF102030 becomes 0x102030.
    result.pixels.reserve(std::size_t(width) * height);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            result.pixels.push_back(bits[std::size_t(y) * width + x] & 0xFFFFFFu);
    return result;
}

PanelPicture paintPanel(Editor& editor) {
    PanelCanvas canvas(editor.panel().width, editor.panel().height);
    editor.paint(canvas.deviceContext());
    return canvas.picture();
}

} // namespace vl::host
