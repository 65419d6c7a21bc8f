// A bitmap to paint a panel into and read back: on Windows a memory device context over a top-down
// 32-bit DIB section (real GDI), elsewhere the platform stand-in's memory device context over a
// buffer with guard words on both sides.
#pragma once

#include "editor/Gdi.h"
#include "vl/vl_module.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vl::test {

class PanelBitmap {
  public:
    // Filled with the sentinel colour.
    PanelBitmap(int width, int height, COLORREF sentinel);
    ~PanelBitmap();
    PanelBitmap(const PanelBitmap&) = delete;
    PanelBitmap& operator=(const PanelBitmap&) = delete;

    HDC dc() const { return context; }
    // The device context as the host passes it, in the index word of dispatch opcode 2.
    SignedWord dcWord() const;
    int width() const { return w; }
    int height() const { return h; }

    // RGB of one pixel; outside the bitmap CLR_INVALID.
    COLORREF pixel(int x, int y) const;
    // Pixels of exactly this colour.
    int count(COLORREF colour) const;
    // False when painting wrote outside the buffer (the stand-in only; GDI owns its memory).
    bool guardsIntact() const;

    // Pens, brushes and fonts alive in this process, as far as the system tells.
    static int liveDrawingObjects();

    // Draws text as the panel's labels are drawn: "Terminal" at height -10, colour RGB(0, 250, 0),
    // transparent, with the given alignment.
    void drawText(int x, int y, const std::string& text, UINT align);

  private:
    int w;
    int h;
    HDC context{};
#ifdef _WIN32
    HBITMAP bitmap{};
    HGDIOBJ previousBitmap{};
#else
    std::vector<std::uint32_t> memory;
#endif
};

} // namespace vl::test
