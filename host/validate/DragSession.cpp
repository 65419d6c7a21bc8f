/*
 * Runs a model of the curve beside the real editor: press, move and release send the mouse event,
 * then compare the logged requests, the capture and the text on pin 0 with what the model expects.
 * The model's state is the curve, the dragged index, the capture and the last pointer position,
 * and drag steps are measured from that position, so a drag has to start with press. A returned
 * text is the reason for a failure; nothing returned means the editor agreed.
 */
#include "validate/DragSession.h"

#include "validate/Describe.h"

#include <algorithm>
#include <cmath>

namespace vl::host::validate {
namespace {

std::string pixel(Pixel p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

std::string panelName(const PanelInfo& panel) {
    return std::to_string(panel.width) + " x " + std::to_string(panel.height) + " panel";
}

bool hasOpcode(const std::vector<Request>& requests, std::int32_t opcode) {
    return std::any_of(requests.begin(), requests.end(),
                       [&](const Request& r) { return r.opcode == opcode; });
}

} // namespace

DragSession::DragSession(Instance& instance, Editor& editor, const GridCurve& shown, Fidelity fidelity)
    : instance(instance), editor(editor), shown(shown), fidelity(fidelity) {
    editor.log().enable();
}

Problem DragSession::press(Pixel at) {
    const int expected = pickedPoint(shown, editor.panel(), at);
    editor.log().clear();
    editor.mouseDown(at.x, at.y);
    index = expected;
    // A press that hits nothing does not give up a capture already held, but it does leave no
    // point to drag.
    capture = capture || expected >= 0;
    // Only the capture can be compared here; whether the editor picked the same point shows in the
    // text that the next move writes.
    if (editor.captured() != capture)
        return "a press at " + pixel(at) + " on a " + panelName(editor.panel()) + " should " +
               (expected >= 0 ? "pick point " + std::to_string(expected) + " and take"
                              : "pick no point nor take") +
               " the capture, but the editor " + (editor.captured() ? "took it" : "did not take it");
    last = at;
    return std::nullopt;
}

Problem DragSession::move(Pixel to) {
    const std::string before = instance.pins().text(0);
    editor.log().clear();
    editor.mouseMove(to.x, to.y);
    const std::vector<Request> requests = editor.log().all();
    const std::string step = "a drag step of point " + std::to_string(index) + " from " + pixel(last) +
                             " to " + pixel(to) + " on a " + panelName(editor.panel());
    // Without a dragged point the editor may ask for the capture but must change nothing, and last
    // stays where it was.
    if (index < 0 || !capture) {
        if (requests.size() != 1 || requests[0].opcode != VL_EDITOR_REQ_HAS_CAPTURE)
            return "a move to " + pixel(to) +
                   " with no point dragged made requests other than the capture query";
        if (instance.pins().text(0) != before) return "a move with no point dragged changed pin 0";
        return std::nullopt;
    }
    const GridCurve previous = shown;
    // The step is added to the model's own unrounded point rather than to the text, so the text's
    // rounding does not add up over a drag.
    shown[std::size_t(index)] = draggedPoint(shown, index, to.x - last.x, to.y - last.y, editor.panel());
    last = to;
    if (fidelity == Fidelity::limits) {
        // Whatever the step did, the written point must be one that its limits leave as it is.
        std::optional<GridCurve> read = readWrittenShape(instance.pins().text(0));
        if (read) {
            const GridPoint got = (*read)[std::size_t(index)];
            // A step of 0 pixels on a panel with a nonzero scale reduces draggedPoint to its
            // clamps, so held differs from got only if got broke a limit.
            const GridPoint held = draggedPoint(*read, index, 0, 0, PanelInfo{100, 100});
            if (std::fabs(held.x - got.x) > 0.5f || std::fabs(held.y - got.y) > 0.5f)
                return step + " wrote " + quoted(instance.pins().text(0), 140) + ": point " +
                       std::to_string(index) + " at (" + number(got.x) + ", " + number(got.y) +
                       ") lies outside its limits";
            // The model takes over the dragged point as written and keeps the others, so
            // writtenMatches below still catches a step that moved another point. If the text
            // could not be read, writtenMatches reports why.
            shown = previous;
            shown[std::size_t(index)] = got;
        }
    }
    ++written;
    if (!hasOpcode(requests, VL_EDITOR_REQ_SET_PIN_TEXT)) return step + " did not write pin 0";
    if (!hasOpcode(requests, VL_EDITOR_REQ_REPAINT)) return step + " asked for no repaint";
    return writtenMatches(step);
}

Problem DragSession::release(Pixel at) {
    editor.log().clear();
    editor.mouseUp(at.x, at.y);
    const std::vector<Request> requests = editor.log().all();
    if (capture) {
        if (editor.captured()) return "a release at " + pixel(at) + " kept the capture";
        if (!hasOpcode(requests, VL_EDITOR_REQ_REPAINT))
            return "a release ending a drag asked for no repaint";
        capture = false;
        index = -1;
    } else if (requests.size() != 1 || requests[0].opcode != VL_EDITOR_REQ_HAS_CAPTURE) {
        return "a release without the capture made requests other than the capture query";
    }
    return std::nullopt;
}

// The text is parsed before the editor is told, so a text in another form leaves both the editor
// and the model alone. Index and capture are kept, so a drag in progress can go on from the new
// points.
Problem DragSession::reload() {
    const std::string text = instance.pins().text(0);
    std::string why;
    std::optional<GridCurve> read = readWrittenShape(text, &why);
    if (!read) return "pin 0 holds " + quoted(text) + ", not in the module's form: " + why;
    editor.dispatch(VL_EDITOR_OP_PIN_CHANGED, 0, 0, nullptr, 0.0f);
    shown = *read;
    return std::nullopt;
}

Problem DragSession::writtenMatches(const std::string& step) {
    const std::string text = instance.pins().text(0);
    std::string why;
    std::optional<GridCurve> read = readWrittenShape(text, &why);
    if (!read) return step + " wrote " + quoted(text, 140) + ": " + why;
    // Every point is compared, not just the dragged one, so a step that disturbs a neighbour fails
    // too.
    for (int k = 0; k < curvePoints; ++k) {
        const GridPoint want = shown[std::size_t(k)];
        const GridPoint got = (*read)[std::size_t(k)];
        // Volts in one decimal are not exact in binary: a whole grid unit reads back within float rounding.
        auto near = [&](float a, float b) {
            const float slack =
                (fidelity == Fidelity::rounded ? 0.5f + 1.0e-3f : 1.0e-4f) * std::max(1.0f, std::fabs(b));
            return std::fabs(a - b) <= slack;
        };
        if (near(got.x, want.x) && near(got.y, want.y)) continue;
        return step + " wrote " + quoted(text, 140) + ": point " + std::to_string(k) + " reads (" +
               number(got.x) + ", " + number(got.y) + ") in grid units, the drag gives (" + number(want.x) +
               ", " + number(want.y) + ")";
    }
    return std::nullopt;
}

} // namespace vl::host::validate
