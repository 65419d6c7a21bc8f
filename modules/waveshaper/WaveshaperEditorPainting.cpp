// The curve graph: background, axes with the identity diagonal, tick marks and labels, the curve,
// a handle on every point and, while a point is dragged, its coordinates in volts. Every resource
// is created and deleted within the call; nothing is cached.
#include "editor/PanelDrawing.h"
#include "editor/PixelTruncation.h"
#include "text/DecimalText.h"
#include "waveshaper/GridUnits.h"
#include "waveshaper/WaveshaperEditor.h"

#include <string>

namespace vl {

namespace {

const COLORREF backgroundColour = RGB(0, 0, 0);
const COLORREF axisColour = RGB(0, 100, 0);
const COLORREF curveColour = RGB(0, 255, 0);
const COLORREF textColour = RGB(0, 250, 0);
constexpr UINT alignLeftTop = 0;   // TA_LEFT | TA_TOP
constexpr UINT alignCentreTop = 6; // TA_CENTER | TA_TOP
constexpr std::int32_t minLabelledHeight = 31;
constexpr int lastPoint = curvePointCount - 1;

HFONT createLabelFont() {
    return createFont(-10, "Terminal");
}

void prepareText(HDC dc) {
    SetTextColor(dc, textColour);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, alignLeftTop);
}

// A whole number as "%2.0f" writes it: at least two characters, so " 1" and "-1".
std::string tickLabel(int v) {
    std::string text = std::to_string(v);
    if (text.size() < 2) text.insert(text.begin(), ' ');
    return text;
}

// Grid to pixels, rounded: the product and the sum are formed in double, then truncated.
std::int32_t roundedPixel(float scale, float grid, double offset) {
    return truncateToPixel(double(scale) * double(grid) + offset + 0.5);
}

} // namespace

void WaveshaperEditor::paint(HDC dc, PanelInfo* panel) {
    if (!panel) return;
    const std::int32_t w = panel->width;
    const std::int32_t h = panel->height;
    const float xs = static_cast<float>(w) * 0.01f;
    const float ys = static_cast<float>(h) * 0.01f;

    // The fill's right and bottom edges are outside: it covers pixels 0..W and 0..H.
    fillRect(dc, RECT{0, 0, w + 1, h + 1}, backgroundColour);

    paintAxes(dc, panel);

    HPEN curvePen = CreatePen(PS_SOLID, 1, curveColour);
    HGDIOBJ previousPen = SelectObject(dc, curvePen);

    // From the right end to the left: eleven vertices, ten lines.
    MoveToEx(dc, roundedPixel(xs, points[lastPoint].x, 0.0), roundedPixel(ys, points[lastPoint].y, 0.0),
             nullptr);
    for (int k = lastPoint - 1; k >= 0; --k)
        LineTo(dc, roundedPixel(xs, points[k].x, 0.0), roundedPixel(ys, points[k].y, 0.0));

    // Handles: squares whose corners are 6 pixels apart, around each point.
    for (int k = lastPoint; k >= 0; --k) {
        const LONG left = roundedPixel(xs, points[k].x, -3.0);
        const LONG top = roundedPixel(ys, points[k].y, -3.0);
        const POINT outline[5] = {
            {left, top}, {left + 6, top}, {left + 6, top + 6}, {left, top + 6}, {left, top}};
        Polyline(dc, outline, 5);
    }

    if (dragIndex >= 0) paintReadOut(dc);

    SelectObject(dc, previousPen);
    DeleteObject(curvePen);
}

void WaveshaperEditor::paintReadOut(HDC dc) {
    HFONT font = createLabelFont();
    HGDIOBJ previousFont = SelectObject(dc, font);
    prepareText(dc);

    // "%3.1f,%3.1f" in volts; a point far outside the grid is written in full.
    const CurvePoint& dragged = points[dragIndex];
    std::string text;
    appendOneDecimal(text, gridXToVolts(dragged.x));
    text += ',';
    appendOneDecimal(text, gridYToVolts(dragged.y));
    drawText(dc, 0, 0, text);

    SelectObject(dc, previousFont);
    DeleteObject(font);
}

void WaveshaperEditor::paintAxes(HDC dc, PanelInfo* panel) {
    const std::int32_t w = panel->width;
    const std::int32_t h = panel->height;
    const std::int32_t cx = w / 2;
    const std::int32_t cy = h / 2;
    // Tick scale: 5 V spans ux pixels from the centre, so the end ticks stand inside the panel.
    const float ux = static_cast<float>(w) / 2.15f;
    const float uy = static_cast<float>(h) / 2.15f;

    HPEN axisPen = CreatePen(PS_SOLID, 1, axisColour);
    HGDIOBJ previousPen = SelectObject(dc, axisPen);

    drawLine(dc, 0, cy, w, cy);
    drawLine(dc, cx, 0, cx, h);
    drawLine(dc, 0, h, w, 0); // identity line, bottom-left to top-right

    // One mark per whole volt, i in half-volts; on the vertical axis positive i lies below the centre.
    for (int i = -10; i <= 10; i += 2) {
        const int half = (i % 5 == 0) ? 4 : 2; // longer at -5, 0 and +5 V
        const float ty = static_cast<float>(i) * uy / 10.0f;
        const float tx = static_cast<float>(i) * ux / 10.0f;
        const std::int32_t y = cy + truncateToPixel(ty);
        const std::int32_t x = cx + truncateToPixel(tx);
        drawLine(dc, cx - half, y, cx + half, y);
        drawLine(dc, x, cy - half, x, cy + half);
    }

    SelectObject(dc, previousPen);
    DeleteObject(axisPen);

    if (h < minLabelledHeight) return;

    HFONT font = createLabelFont();
    HGDIOBJ previousFont = SelectObject(dc, font);
    prepareText(dc);

    // Vertical axis: odd volts but -1, each just right of its tick with its top 5 pixels above it.
    for (int v : {-5, -3, 1, 3, 5}) {
        const float o = static_cast<float>(v) * uy / 5.0f;
        drawText(dc, cx + 4, cy - truncateToPixel(o) - 5, tickLabel(v));
    }

    const UINT previousAlign = SetTextAlign(dc, alignCentreTop);

    // Horizontal axis: even volts, centred under their ticks.
    for (int v : {-4, -2, 0, 2, 4}) {
        const float o = static_cast<float>(v) * ux / 5.0f;
        drawText(dc, cx + truncateToPixel(o), cy + 4, tickLabel(v));
    }

    SelectObject(dc, previousFont);
    DeleteObject(font);
    SetTextAlign(dc, previousAlign);
}

} // namespace vl
