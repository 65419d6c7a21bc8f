/*
 * Runs the drag of a curve point and its round trip through the shape pin. A press picks a handle
 * and captures the mouse, each move shifts that point within its limits and writes the whole curve
 * out as text, and the release ends the drag. Text arriving from the pin goes the other way,
 * through loadShape into the points.
 */
#include "waveshaper/WaveshaperEditor.h"

#include "editor/PixelTruncation.h"
#include "editor/WriteFlag.h"
#include "waveshaper/ShapeText.h"

namespace vl {

namespace {

constexpr std::int32_t shapePin = 0;
constexpr std::int32_t lastPoint = curvePointCount - 1;
constexpr float gridMin = 0.0f;
constexpr float gridMax = 100.0f;
constexpr float handleHalf = 3.0f; // handle square: 3 pixels each side of the point

// Pixels per grid unit: grid 0..100 spans the panel's 0..extent pixels.
float gridScale(std::int32_t extent) {
    return static_cast<float>(extent) * 0.01f;
}

} // namespace

WaveshaperEditor::WaveshaperEditor(HostCallback callback, Word hostHandle)
    : EditorModule(callback, hostHandle) {
    callHost(VL_EDITOR_REQ_PREFERRED_SIZE, 100, 100, nullptr, 0.0f);
    callHost(VL_EDITOR_REQ_PANEL_OPTIONS, 1, 0, nullptr, 0.0f);
}

WaveshaperEditor::~WaveshaperEditor() = default;

void WaveshaperEditor::initialise(bool flag) {
    EditorModule::initialise(flag);
    loadShape();
}

void WaveshaperEditor::onPinChanged(PinAccessor&) {
    loadShape();
}

std::string WaveshaperEditor::readShapeText() {
    return pin(shapePin).getText();
}

void WaveshaperEditor::writeShapeText(const std::string& text) {
    pin(shapePin).setText(text);
}

void WaveshaperEditor::loadShape() {
    const std::string text = readShapeText();
    if (text.empty()) {
        writeShapeText(defaultShapeText());
        return;
    }
    // During a drag the points are newer and finer than the text, which holds one decimal;
    // reloading it would round away small steps.
    if (writingShape) return;
    parseShapeText(points, text);
    requestRepaint();
}

void WaveshaperEditor::onMouseDown(PanelInfo* panel, float, PanelPoint point) {
    if (!panel) return;
    const float yScale = gridScale(panel->height);
    const float xScale = gridScale(panel->width);
    dragIndex = -1;
    // Where handles overlap, the point with the higher index is taken.
    for (std::int32_t i = lastPoint; i >= 0; --i) {
        const float sx = points[i].x * xScale;
        const float sy = points[i].y * yScale;
        // PtInRect leaves out the right and bottom edges: a point at pixel 100 is hit from 97 to
        // 102.
        const RECT handle{truncateToPixel(sx - handleHalf), truncateToPixel(sy - handleHalf),
                          truncateToPixel(sx + handleHalf), truncateToPixel(sy + handleHalf)};
        if (PtInRect(&handle, POINT{point.x, point.y})) {
            lastMouse = point;
            dragIndex = i;
            setCapture(panel);
            return;
        }
    }
}

void WaveshaperEditor::onMouseMove(PanelInfo* panel, float, PanelPoint point) {
    if (!panel) return;
    if (!hasCapture(panel)) return;
    if (dragIndex < 0) return;
    const float yScale = gridScale(panel->height);
    const float xScale = gridScale(panel->width);

    const std::int32_t i = dragIndex;
    float lower = gridMin;
    float upper = gridMax;
    // Neighbours at 20 and 40 allow 21 to 39. The end points replace this with equal limits, which
    // pins them to 0 and 100.
    if (i > 0) lower = points[i - 1].x + 1.0f;
    if (i < lastPoint) upper = points[i + 1].x - 1.0f;
    if (i == 0) upper = gridMin;
    if (i == lastPoint) lower = gridMax;

    // A panel without width or height has no pixel step to turn into grid units: the point stays.
    if (xScale != 0.0f && yScale != 0.0f) {
        CurvePoint moved = points[i];
        // Relative step: the point keeps its offset from the pointer. The differences are taken in
        // 64 bits so that far-apart positions cannot overflow.
        moved.x += static_cast<float>(std::int64_t(point.x) - lastMouse.x) / xScale;
        moved.y += static_cast<float>(std::int64_t(point.y) - lastMouse.y) / yScale;
        // Where the limits cross, the upper one wins.
        if (!(moved.x > lower)) moved.x = lower;
        if (!(moved.x < upper)) moved.x = upper;
        // The negated test also sends a value that is not a number to the limit.
        if (!(moved.y > gridMin))
            moved.y = gridMin;
        else if (!(moved.y < gridMax))
            moved.y = gridMax;
        points[i] = moved;
    }
    // Updated even when a limit held the point, so the point follows at once when the pointer
    // turns back.
    lastMouse = point;

    const std::string text = formatShapeText(points);
    {
        WriteFlag guard(writingShape);
        writeShapeText(text);
    }
    requestRepaint();
}

void WaveshaperEditor::onMouseUp(PanelInfo* panel, float, PanelPoint) {
    if (!panel) return;
    if (!hasCapture(panel)) return;
    releaseCapture(panel);
    // Cleared before the repaint, because paint shows the read-out while an index is set.
    dragIndex = -1;
    requestRepaint();
}

} // namespace vl
