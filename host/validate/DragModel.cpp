/*
 * Predicts, without touching an editor, which handle a press picks and where a drag step leaves
 * the point; only pressAnyHandle drives a real editor. Everything passes through scaleOf, so a
 * panel side of 0 gives a scale of 0 and a division by it in draggedPoint, which the clamps there
 * absorb.
 */
#include "validate/DragModel.h"

#include <cmath>

namespace vl::host::validate {
namespace {

// Truncation toward zero, for values a pixel position can take; nothing for the others.
std::optional<int> truncated(float value) {
    // Written as a negation so that NaN is refused too; the bound keeps the cast to int in range.
    if (!(std::fabs(value) < 1.0e9f)) return std::nullopt;
    return int(value);
}

} // namespace

PanelScale scaleOf(const PanelInfo& panel) {
    return {float(panel.width) * 0.01f, float(panel.height) * 0.01f};
}

Pixel handlePixel(const GridPoint& point, const PanelInfo& panel) {
    const PanelScale scale = scaleOf(panel);
    return {truncated(point.x * scale.x).value_or(0), truncated(point.y * scale.y).value_or(0)};
}

int pickedPoint(const GridCurve& curve, const PanelInfo& panel, Pixel press) {
    const PanelScale scale = scaleOf(panel);
    for (int i = curvePoints - 1; i >= 0; --i) {
        const float sx = curve[std::size_t(i)].x * scale.x;
        const float sy = curve[std::size_t(i)].y * scale.y;
        auto left = truncated(sx - 3.0f), right = truncated(sx + 3.0f);
        auto top = truncated(sy - 3.0f), bottom = truncated(sy + 3.0f);
        if (!left || !right || !top || !bottom) continue;
        if (*left <= press.x && press.x < *right && *top <= press.y && press.y < *bottom) return i;
    }
    return -1;
}

GridPoint draggedPoint(const GridCurve& curve, int index, int dx, int dy, const PanelInfo& panel) {
    const PanelScale scale = scaleOf(panel);
    float lower = 0.0f;
    float upper = 100.0f;
    if (index > 0) lower = curve[std::size_t(index - 1)].x + 1.0f;
    if (index < curvePoints - 1) upper = curve[std::size_t(index + 1)].x - 1.0f;
    if (index == 0) upper = 0.0f;
    if (index == curvePoints - 1) lower = 100.0f;
    GridPoint point = curve[std::size_t(index)];
    point.x += float(dx) / scale.x;
    point.y += float(dy) / scale.y;
    // The upper limit is applied last and so wins when the limits cross: neighbours at 60 and 40
    // give 61 and 39, and the point lands on 39. The negated tests also send NaN to the lower
    // limit first.
    if (!(point.x > lower)) point.x = lower;
    if (!(point.x < upper)) point.x = upper;
    if (!(point.y > 0.0f))
        point.y = 0.0f;
    else if (!(point.y < 100.0f))
        point.y = 100.0f;
    return point;
}

std::optional<Pixel> pressAnyHandle(Editor& editor) {
    const PanelInfo& panel = editor.panel();
    // A step of 5 cannot jump over a handle, whose box in pickedPoint is at least 5 pixels wide.
    for (int y = -3; y <= panel.height + 3; y += 5) {
        for (int x = -3; x <= panel.width + 3; x += 5) {
            editor.mouseDown(x, y);
            if (editor.captured()) return Pixel{x, y};
        }
    }
    return std::nullopt;
}

} // namespace vl::host::validate
