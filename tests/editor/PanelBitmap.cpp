/*
 * Gives tests a drawing surface that an editor can paint into through a device context, and reads
 * the resulting pixels back. The constructor floods the surface with the sentinel, so a pixel that
 * still has that colour afterwards was not painted. On Windows the context, bitmap and selection
 * depend on one another and are undone in reverse; elsewhere the pixels lie between guard words
 * whose pattern reveals writes past either end.
 */
#include "editor/PanelBitmap.h"

#include "editor/HandleWord.h"

#include <cstring>

namespace vl::test {

namespace {
#ifndef _WIN32
constexpr std::size_t guardWords = 64;
constexpr std::uint32_t guardPattern = 0xA5C3E187u;
#endif
} // namespace

PanelBitmap::PanelBitmap(int width, int height, COLORREF sentinel) : w(width), h(height) {
#ifdef _WIN32
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down: row 0 first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    context = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(context, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    previousBitmap = SelectObject(context, bitmap);
#else
    // The pixels start 64 words in. A 110 x 110 bitmap takes 12100 + 128 = 12228 words, with
    // pixels at 64 to 12163, and the fill below leaves the guards alone.
    memory.assign(std::size_t(width) * std::size_t(height) + 2 * guardWords, guardPattern);
    context = vlCreateMemoryDC(width, height, memory.data() + guardWords);
#endif
    HBRUSH brush = CreateSolidBrush(sentinel);
    const RECT all{0, 0, width, height};
    FillRect(context, &all, brush);
    DeleteObject(brush);
}

PanelBitmap::~PanelBitmap() {
#ifdef _WIN32
    // GDI does not delete a bitmap that is still selected into a context, so the earlier one goes
    // back first.
    SelectObject(context, previousBitmap);
    DeleteObject(bitmap);
#endif
    DeleteDC(context);
}

SignedWord PanelBitmap::dcWord() const {
    return wordFromHandle(context);
}

COLORREF PanelBitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return CLR_INVALID;
    return GetPixel(context, x, y);
}

int PanelBitmap::count(COLORREF colour) const {
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pixel(x, y) == colour) ++n;
    return n;
}

bool PanelBitmap::guardsIntact() const {
#ifdef _WIN32
    return true;
#else
    const std::size_t end = memory.size();
    // Each pass checks one word from either end: i = 0 the outermost pair, i = 63 the pair
    // touching the pixels.
    for (std::size_t i = 0; i < guardWords; ++i)
        if (memory[i] != guardPattern || memory[end - 1 - i] != guardPattern) return false;
    return true;
#endif
}

int PanelBitmap::liveDrawingObjects() {
#ifdef _WIN32
    return static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
#else
    return vlLiveObjectCount();
#endif
}

void PanelBitmap::drawText(int x, int y, const std::string& text, UINT align) {
    LOGFONTA font;
    std::memset(&font, 0, sizeof font);
    font.lfHeight = -10;
    font.lfQuality = NONANTIALIASED_QUALITY; // as the editor's createFont asks for it
    std::strcpy(font.lfFaceName, "Terminal");
    HFONT handle = CreateFontIndirectA(&font);
    HGDIOBJ previous = SelectObject(context, handle);
    SetTextColor(context, RGB(0, 250, 0));
    SetBkMode(context, TRANSPARENT);
    SetTextAlign(context, align);
    TextOutA(context, x, y, text.c_str(), static_cast<int>(text.size()));
    SelectObject(context, previous);
    DeleteObject(handle);
}

} // namespace vl::test
