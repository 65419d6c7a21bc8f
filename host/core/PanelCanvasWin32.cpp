/*
 * Builds the canvas from a GDI memory DC with a DIB section selected into it, and takes them apart
 * in reverse.
 */
#include "core/PanelCanvas.h"

#include "core/Editor.h"

#include <algorithm>
#include <windows.h>

namespace vl::host {

PanelCanvas::PanelCanvas(std::int32_t width, std::int32_t height)
    : width(std::max(width, 0)), height(std::max(height, 0)) {
    HDC memory = CreateCompatibleDC(nullptr);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = std::max(width, 1);
    info.bmiHeader.biHeight = -std::max(height, 1); // negative: rows top to bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    // If either object is missing, bits stays null and picture() answers all black; the destructor
    // still frees the one that was made.
    if (memory && bitmap) {
        previous = SelectObject(memory, bitmap);
        bits = static_cast<std::uint32_t*>(pixels);
        std::fill_n(bits, std::size_t(std::max(width, 1)) * std::max(height, 1), 0u);
    }
    dc = SignedWord(memory);
    surface = bitmap;
}

PanelCanvas::~PanelCanvas() {
    HDC memory = reinterpret_cast<HDC>(dc);
    // GDI does not delete a bitmap while it is selected into a DC, so the old object goes back
    // first.
    if (memory && previous) SelectObject(memory, static_cast<HGDIOBJ>(previous));
    if (memory) DeleteDC(memory);
    if (surface) DeleteObject(static_cast<HBITMAP>(surface));
}

} // namespace vl::host
