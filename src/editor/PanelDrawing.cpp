#include "editor/PanelDrawing.h"

#include <cstring>

namespace vl {

void fillRect(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void drawLine(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

void drawText(HDC dc, int x, int y, const std::string& text) {
    TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

HFONT createFont(LONG height, const char* face) {
    LOGFONTA font;
    std::memset(&font, 0, sizeof font);
    font.lfHeight = height;
    // Whole pixels, as the drawing layer draws them: the same label on Windows and elsewhere.
    font.lfQuality = NONANTIALIASED_QUALITY;
    // At most the room of the face name, its terminator kept from the zeroing.
    for (std::size_t i = 0; face[i] && i + 1 < sizeof font.lfFaceName; ++i)
        font.lfFaceName[i] = face[i];
    return CreateFontIndirectA(&font);
}

} // namespace vl
