/*
 * Shows the gain as a draggable fader and keeps it in step with the text on pin 0. gainDb is the
 * working value: loadGain fills it from the pin at the start and on outside changes, and a drag
 * moves it and writes it back through writeGain. The writingGain flag keeps the editor from
 * reloading its own writes.
 */
#include "drive/DriveEditor.h"

#include "drive/FaderGeometry.h"
#include "drive/GainText.h"
#include "editor/PanelDrawing.h"
#include "editor/WriteFlag.h"

#include <algorithm>
#include <string>

namespace vl {

namespace {
constexpr std::int32_t gainPin = 0;
constexpr std::int32_t preferredWidth = 60;
// At this height the track runs from row 20 to row 188, so 168 pixels cover 48 dB, or 3.5 pixels
// per dB.
constexpr std::int32_t preferredHeight = 200;
constexpr std::int32_t textTop = 4;
constexpr UINT alignCentreTop = 6; // TA_CENTER | TA_TOP

const COLORREF backgroundColour = RGB(16, 16, 24);
const COLORREF trackColour = RGB(64, 64, 88);
const COLORREF handleColour = RGB(208, 144, 40);
const COLORREF draggedHandleColour = RGB(255, 192, 64);
const COLORREF textColour = RGB(240, 240, 240);
} // namespace

DriveEditor::DriveEditor(HostCallback callback, Word hostHandle) : EditorModule(callback, hostHandle) {
    callHost(VL_EDITOR_REQ_PREFERRED_SIZE, preferredWidth, preferredHeight, nullptr, 0.0f);
}

void DriveEditor::initialise(bool) {
    loadGain();
}

void DriveEditor::onPinChanged(PinAccessor&) {
    loadGain();
}

void DriveEditor::loadGain() {
    // The host reports a write back while it is still running. Reloading then would replace gainDb
    // with its one-decimal text: on a panel 1000 rows high one pixel is about 0.05 dB, which is
    // written as "0.0", and a slow drag from 0 would never get anywhere.
    if (writingGain) return;
    const std::string text = pin(gainPin).getText();
    gainDb = readGainText(text.c_str());
    if (text.empty()) writeGain();
    requestRepaint();
}

void DriveEditor::writeGain() {
    const std::string text = formatGainText(gainDb);
    WriteFlag guard(writingGain);
    pin(gainPin).setText(text);
}

void DriveEditor::paint(HDC dc, PanelInfo* panel) {
    if (!panel) return;
    const FaderGeometry fader(*panel);
    fillRect(dc, RECT{0, 0, panel->width, panel->height}, backgroundColour);

    if (fader.hasTrack()) {
        fillRect(dc, fader.track(), trackColour);
        const RECT handle = fader.handle(gainDb);
        fillRect(dc, handle, dragged ? draggedHandleColour : handleColour);
        // A notch across the handle marks the gain's row.
        HPEN notchPen = CreatePen(PS_SOLID, 1, backgroundColour);
        HGDIOBJ previousPen = SelectObject(dc, notchPen);
        drawLine(dc, handle.left, fader.handleRow(gainDb), handle.right, fader.handleRow(gainDb));
        // GDI does not delete a pen that is still selected, so the old one goes back first; the
        // font below follows the same order.
        SelectObject(dc, previousPen);
        DeleteObject(notchPen);
    }

    HFONT font = createFont(-10, "Terminal");
    HGDIOBJ previousFont = SelectObject(dc, font);
    SetTextColor(dc, textColour);
    SetBkMode(dc, TRANSPARENT);
    const UINT previousAlign = SetTextAlign(dc, alignCentreTop);
    drawText(dc, fader.centreX(), textTop, formatGainText(gainDb));
    SetTextAlign(dc, previousAlign);
    SelectObject(dc, previousFont);
    DeleteObject(font);
}

void DriveEditor::onMouseDown(PanelInfo* panel, float, PanelPoint point) {
    if (!panel) return;
    dragged = false;
    const FaderGeometry fader(*panel);
    const RECT handle = fader.handle(gainDb);
    // PtInRect leaves out the right and bottom edges. On a 60 x 200 panel at 0 dB the handle is
    // hit in columns 16 to 44 and rows 99 to 109.
    if (!fader.hasTrack() || !PtInRect(&handle, POINT{point.x, point.y})) return;
    dragged = true;
    lastY = point.y;
    setCapture(panel);
    requestRepaint();
}

void DriveEditor::onMouseMove(PanelInfo* panel, float, PanelPoint point) {
    if (!panel || !hasCapture(panel) || !dragged) return;
    // Relative step: the handle keeps its offset from the pointer. The difference in 64 bits cannot overflow.
    const float step = FaderGeometry(*panel).gainStep(std::int64_t(point.y) - lastY);
    gainDb = std::clamp(gainDb + step, minGainDb, maxGainDb);
    // Updated even when the clamp held the gain: after overshooting the top, the first row back
    // down lowers the gain at once.
    lastY = point.y;
    writeGain();
    requestRepaint();
}

void DriveEditor::onMouseUp(PanelInfo* panel, float, PanelPoint) {
    if (!panel || !hasCapture(panel)) return;
    releaseCapture(panel);
    dragged = false;
    requestRepaint();
}

} // namespace vl
