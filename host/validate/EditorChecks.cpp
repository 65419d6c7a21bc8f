// The editor's painting, for any module with an editor: drawing objects and the device context's selection
// left as found, paint without side effects. The waveshaper's own: every point dragged to every edge and
// beyond, neighbours too close or crossed, panels from 0 x 0 to 4000 x 3000 (and negative sizes), and moves
// while the host holds no capture.
#include "testkit/ShapeTexts.h"
#include "validate/Checks.h"
#include "validate/CrashGuard.h"
#include "validate/CurveText.h"
#include "validate/Describe.h"
#include "validate/DragSession.h"
#include "validate/DrawingObjects.h"
#include "validate/LibraryDriver.h"
#include "validate/RecordWords.h"

#include "core/Host.h"
#include "core/PanelCanvas.h"

#include <cmath>

namespace vl::host::validate {
namespace {

// One row of a check's panel table. exact is set where one pixel is a whole number of grid units
// on both axes: 1 unit at 100 pixels, 2 units at 50. At 200 pixels a step is half a unit, which
// the text's one decimal in volts cannot hold.
struct Panel {
    std::int32_t width;
    std::int32_t height;
    bool exact;
};

// Size 0 is tested first because its scale is 0, so pixels cannot be turned into grid units and
// only the limits can be checked. Negative sizes still have a scale and go by the exact flag.
Fidelity fidelityOn(const Panel& panel) {
    if (panel.width == 0 || panel.height == 0) return Fidelity::limits;
    return panel.exact ? Fidelity::exact : Fidelity::rounded;
}

std::string panelName(const Panel& panel) {
    return std::to_string(panel.width) + " x " + std::to_string(panel.height) + " panel";
}

// A fresh instance with an editor on the text, on the panel, initialised.
struct EditorOn {
    // Owned here, so each EditorOn starts without a drag or text left from an earlier one; editor
    // is a plain pointer that this struct never deletes.
    std::unique_ptr<Instance> instance;
    Editor* editor;

    // The text is on pin 0 and the size is set before initialise(), so that the editor already
    // shows the curve when a DragSession, which requires that, is built on it.
    EditorOn(Host& host, const std::string& text, std::int32_t width, std::int32_t height)
        : instance(host.newInstance()) {
        instance->pins().setText(0, text);
        editor = &instance->createEditor();
        editor->setPanelSize(width, height);
        editor->initialise();
    }
};

// What dragging may never break, read from the text: y within 0..100, point 0 at x 0 and point 10 at x 100
// once dragged, the others between their neighbours.
Problem limitsHold(const std::string& text, int dragged) {
    std::optional<GridCurve> curve = readWrittenShape(text);
    if (!curve) return "the editor wrote " + quoted(text, 140);
    const GridPoint p = (*curve)[std::size_t(dragged)];
    // Written as a negated range so that a NaN, which compares false with everything, would fail
    // too.
    if (!(p.y >= 0.0f && p.y <= 100.0f))
        return "dragged point " + std::to_string(dragged) + " ended at grid y " + number(p.y) + " in " +
               quoted(text, 140);
    // The end points are held without a tolerance, since they are pinned and -5 and 5 V have exact
    // float values.
    if ((dragged == 0 && p.x != 0.0f) || (dragged == 10 && p.x != 100.0f))
        return "dragged point " + std::to_string(dragged) + " ended at grid x " + number(p.x) + " in " +
               quoted(text, 140);
    if (dragged > 0 && dragged < 10) {
        // The model keeps a point one unit from each neighbour; the check allows half a unit less
        // for the text's rounding. Neighbours at 40 and 60 allow 40.5 to 59.5. Neighbours at 50
        // and 51 give limits 51 and 50, which cross, so no x could satisfy both and the test is
        // passed over; crossedNeighbours covers that case.
        const float left = (*curve)[std::size_t(dragged - 1)].x, right = (*curve)[std::size_t(dragged + 1)].x;
        const bool crossed = left + 1.0f > right - 1.0f;
        if (!crossed && !(p.x >= left + 0.5f && p.x <= right - 0.5f))
            return "dragged point " + std::to_string(dragged) + " ended at grid x " + number(p.x) +
                   " beside its neighbours at " + number(left) + " and " + number(right);
    }
    return std::nullopt;
}

// Runs one long drag for each point on each panel, always from the identity shape, so that a
// failure depends on one point and one panel and not on earlier drags.
Outcome dragsToEveryEdge(Context& context) {
    Host host(context.library(), context.pinTexts());
    const Panel panels[] = {
        {100, 100, true}, {50, 50, true}, {200, 100, false}, {37, 91, false}, {4000, 3000, false}};
    for (const Panel& panel : panels) {
        for (int point = 0; point < curvePoints; ++point) {
            // Set before the editor is made, so that a crash while it is created, dragged or
            // painted is reported with this point and panel.
            CrashGuard::doing("point " + std::to_string(point) + " on a " + panelName(panel));
            EditorOn on(host, testkit::identityShape, panel.width, panel.height);
            DragSession session(*on.instance, *on.editor, *readWrittenShape(testkit::identityShape),
                                fidelityOn(panel));
            const Pixel start = handlePixel(session.curve()[std::size_t(point)], on.editor->panel());
            // Far outside even the 4000 pixel panel, where it is 2500 grid units, yet small enough
            // that adding it to a pixel cannot overflow an int.
            const int far = 100000;
            // Pointer positions, not steps: between the first two the pointer travels 200000
            // pixels. y runs downwards, so start.y - far lies above the panel. The last three come
            // back near the press, so that a point that was pushed against its limits is also
            // moved by small steps.
            const Pixel path[] = {{start.x + far, start.y},
                                  {start.x - far, start.y},
                                  {start.x, start.y - far},
                                  {start.x, start.y + far},
                                  {start.x + far, start.y + far},
                                  {start.x - far, start.y - far},
                                  start,
                                  {start.x + 1, start.y - 1},
                                  {start.x + 3, start.y + 2}};
            if (Problem p = session.press(start)) return fail(*p);
            // The search runs from point 10 down, so where handles overlap the higher point wins.
            // This therefore also requires that the shape's handles stay apart on each panel in
            // the table.
            if (session.dragging() != point)
                return fail("a press on the handle of point " + std::to_string(point) + " on a " +
                            panelName(panel) + " picks point " + std::to_string(session.dragging()));
            for (const Pixel& to : path) {
                if (Problem p = session.move(to)) return fail(*p);
                // move() compares the text with the drag model; limitsHold knows nothing of the
                // model and judges the text alone, so a wrong limit in the model would not hide
                // one in the module.
                if (Problem p = limitsHold(on.instance->pins().text(0), point))
                    return fail(panelName(panel) + ": " + *p);
            }
            if (Problem p = session.release(start)) return fail(*p);
            // The picture is not looked at; the paint only has to return after the drag.
            paintPanel(*on.editor);
        }
    }
    return pass();
}

// Places points 4 and 6 so close, or in the wrong order, that point 5 has at most one valid x, and
// checks where each step leaves it.
Outcome crossedNeighbours(Context& context) {
    Host host(context.library(), context.pinTexts());
    struct Case {
        int left;     // grid x of point 4
        int right;    // grid x of point 6
        float expect; // grid x of point 5 after any step: the upper limit wins when the limits cross
    };
    // The limits are left + 1 and right - 1. For 50 and 51 they are 51 and 50, so the upper one
    // gives 50; for 60 and 40 they are 61 and 39, giving 39; for 50 and 50 they are 51 and 49,
    // giving 49. For 49 and 51 both are 50, and the -1 selects the looser test that x lies from 49
    // to 51.
    for (Case c : {Case{50, 51, 50.0f}, Case{60, 40, 39.0f}, Case{50, 50, 49.0f}, Case{49, 51, -1.0f}}) {
        // Every other point far from point 5, whose handle alone stands at (50, 10).
        const int x3 = std::min(c.left, c.right) - 5, x7 = std::max(c.left, c.right) + 5;
        const WholeCurve whole = {{{0, 90},
                                   {10, 90},
                                   {20, 90},
                                   {x3, 90},
                                   {c.left, 90},
                                   {50, 10},
                                   {c.right, 90},
                                   {x7, 90},
                                   {80, 90},
                                   {90, 90},
                                   {100, 90}}};
        const std::string text = shapeText(whole);
        EditorOn on(host, text, 100, 100);
        // Exact fidelity holds because on 100 x 100 one pixel is one grid unit, and whole units
        // survive the text's one decimal.
        DragSession session(*on.instance, *on.editor, *readWrittenShape(text), Fidelity::exact);
        const Pixel start = handlePixel(session.curve()[5], on.editor->panel());
        if (Problem p = session.press(start)) return fail(*p);
        if (session.dragging() != 5)
            return fail("a press on point 5 picks point " + std::to_string(session.dragging()));
        // Each dx counts from the press position, so 1 followed by -1 moves the pointer two pixels
        // left. The closing 0 checks that returning to the start leaves point 5 under the same
        // rule.
        for (int dx : {1, -1, 30, -30, 1000, -1000, 0}) {
            if (Problem p = session.move({start.x + dx, start.y})) return fail(*p);
            // Read from pin 0 and not from the session, so that the table's value is held against
            // what the module wrote. The small tolerance is for float rounding: grid 49 is -0.1 V,
            // which has no exact binary form.
            const GridPoint five = (*readWrittenShape(on.instance->pins().text(0)))[5];
            const bool between = five.x >= 49.0f - 1.0e-4f && five.x <= 51.0f + 1.0e-4f;
            if ((c.expect >= 0.0f && std::fabs(five.x - c.expect) > 1.0e-4f) || (c.expect < 0.0f && !between))
                return fail("points 4 and 6 at grid x " + std::to_string(c.left) + " and " +
                            std::to_string(c.right) + ": a step of " + std::to_string(dx) +
                            " pixels put point 5 at " + number(five.x));
        }
        if (Problem p = session.release(start)) return fail(*p);
    }
    return pass();
}

// Paints and drags random curves on degenerate, mirrored and very uneven panels, where handles may
// coincide and a single pixel may cover many grid units.
Outcome panelsOfEverySize(Context& context) {
    Host host(context.library(), context.pinTexts());
    // On 100000 x 2 a grid unit is 1000 pixels wide while one pixel is 50 units high. On -20 x -20
    // the scale is -0.2, so grid 100 lies at pixel -20.
    const Panel panels[] = {{0, 0, false},     {1, 1, false},     {1, 100, false},   {100, 1, false},
                            {3, 3, false},     {100, 30, false},  {100, 31, false},  {4000, 3000, false},
                            {-20, -20, false}, {-100, 50, false}, {100000, 2, false}};
    for (const Panel& panel : panels) {
        CrashGuard::doing("a " + panelName(panel));
        const std::string text = shapeText(randomCurve(context.random()));
        EditorOn on(host, text, panel.width, panel.height);
        paintPanel(*on.editor);
        DragSession session(*on.instance, *on.editor, *readWrittenShape(text), fidelityOn(panel));
        for (int drag = 0; drag < 3; ++drag) {
            const int point = context.uniform(0, 10);
            // Taken from the session's current curve, since the drags before this one have moved
            // points.
            const Pixel start = handlePixel(session.curve()[std::size_t(point)], on.editor->panel());
            if (Problem p = session.press(start)) return fail(*p);
            for (int step = 0; step < 4; ++step) {
                // Offsets are from the press. On a panel 1 pixel wide, 50 pixels are 5000 grid
                // units, so the limits take effect on nearly any sideways step.
                const Pixel to = {start.x + context.uniform(-50, 50), start.y + context.uniform(-50, 50)};
                if (Problem p = session.move(to)) return fail(*p);
                // On small panels the press may pick another point than the one aimed at, so the
                // limits are checked for the point the session reports; -1 means that nothing is
                // being dragged.
                if (session.dragging() >= 0)
                    if (Problem p = limitsHold(on.instance->pins().text(0), session.dragging()))
                        return fail(panelName(panel) + ": " + *p);
            }
            paintPanel(*on.editor); // with the read-out
            if (Problem p = session.release(start)) return fail(*p);
        }
        paintPanel(*on.editor);
    }
    return pass();
}

// Paints once on a canvas of its own; what the paint changed in the count of drawing objects and in the
// device context's selection.
struct PaintEffect {
    // Empty where liveDrawingObjects has no count, which is different from a count of 0.
    std::optional<long> objectsBefore, objectsAfter;
    bool selectionKept = true;
};

// The canvas is made before the first count and destroyed after the last, so whatever it holds is
// in both counts and cancels out. Only the paint runs between the two counts; anything else put
// there would be charged to the editor.
PaintEffect paintEffect(Editor& editor) {
    PanelCanvas canvas(editor.panel().width, editor.panel().height);
    PaintEffect effect;
    const Selection before = selectedObjects(canvas.deviceContext());
    effect.objectsBefore = liveDrawingObjects();
    editor.paint(canvas.deviceContext());
    effect.objectsAfter = liveDrawingObjects();
    effect.selectionKept = selectedObjects(canvas.deviceContext()) == before;
    return effect;
}

// Each panel idle and with a point being dragged (the read-out drawn).
template <typename Inspect> Problem everyPaint(Host& host, Context& context, Inspect inspect) {
    // inspect gets the effect and a description of the paint, twice for each panel; the first
    // Problem it returns ends the run and is passed on.
    const Panel panels[] = {{0, 0, false},    {1, 1, false},     {100, 30, false},
                            {100, 31, false}, {200, 100, false}, {4000, 3000, false}};
    for (const Panel& panel : panels) {
        EditorOn on(host, shapeText(randomCurve(context.random())), panel.width, panel.height);
        if (Problem p = inspect(paintEffect(*on.editor), panelName(panel) + ", idle")) return p;
        // Whatever a press on the panel starts (a drag, where the editor has something to drag).
        const Pixel start = pressAnyHandle(*on.editor).value_or(Pixel{panel.width / 2, panel.height / 2});
        // Without a handle the fallback centre only gives this move a position. With one, the move
        // is a drag step, and the drag is left open so that the next paint happens during it.
        on.editor->mouseMove(start.x + 2, start.y + 2);
        if (Problem p = inspect(paintEffect(*on.editor), panelName(panel) + ", after a press and a move"))
            return p;
    }
    return std::nullopt;
}

Outcome paintDeletesItsObjects(Context& context) {
    if (!makesEditors(context.library())) return skip(noEditor);
    // Must come before the first count: where the system keeps none, the count exists only once
    // the module's imports are routed through the counting functions.
    watchDrawingObjects(context.library());
    if (!liveDrawingObjects()) return skip("this system does not report the process's drawing objects");
    Host host(context.library(), context.pinTexts());
    bool counted = false;
    Problem problem =
        everyPaint(host, context, [&](const PaintEffect& e, const std::string& where) -> Problem {
            // A paint without both counts proves nothing either way, so it is passed over; counted
            // records whether at least one paint was really compared, and without one the check
            // skips instead of passing.
            if (!e.objectsBefore || !e.objectsAfter) return std::nullopt;
            counted = true;
            // Fewer objects fail as well: 7 before and 9 after reports 2 more, 7 before and 6
            // after reports -1.
            if (*e.objectsAfter != *e.objectsBefore)
                return where + ": " + std::to_string(*e.objectsAfter - *e.objectsBefore) +
                       " drawing objects more after the paint than before";
            return std::nullopt;
        });
    if (problem) return fail(*problem);
    if (!counted) return skip("this system does not report the process's drawing objects");
    return pass();
}

Outcome paintRestoresTheDeviceContext(Context& context) {
    if (!makesEditors(context.library())) return skip(noEditor);
    Host host(context.library(), context.pinTexts());
    return outcomeOf(everyPaint(host, context, [](const PaintEffect& e, const std::string& where) -> Problem {
        // Besides disturbing the caller's drawing, an object left selected matters because GDI
        // does not delete a pen, brush or font while it is selected into a device context.
        if (!e.selectionKept)
            return where + ": the pen, brush or font selected before the paint is not selected after it";
        return std::nullopt;
    }));
}

// Tests the paint twice, idle and during a drag: it may make no host request, must give the same
// picture when repeated, and must leave the drag's state alone.
Outcome paintChangesNothing(Context& context) {
    if (!makesEditors(context.library())) return skip(noEditor);
    Host host(context.library(), context.pinTexts());
    const std::string text = shapeText(randomCurve(context.random()));
    EditorOn on(host, text, 200, 100);
    Editor& editor = *on.editor;
    editor.log().enable();
    // Starts from an empty log, so that whatever stands in it afterwards came from the paint.
    editor.log().clear();
    PanelPicture first = paintPanel(editor);
    if (!editor.log().all().empty())
        return fail("a paint made request " + std::to_string(editor.log().all()[0].opcode));
    if (!(paintPanel(editor).pixels == first.pixels)) return fail("two paints in a row differ");
    const Pixel start = pressAnyHandle(editor).value_or(Pixel{100, 50});
    editor.mouseMove(start.x + 4, start.y - 6);
    const std::string dragged = on.instance->pins().text(0);
    // The press and the move make requests of their own, which must not be counted against the
    // paints that follow.
    editor.log().clear();
    paintPanel(editor);
    paintPanel(editor);
    if (!editor.log().all().empty()) return fail("a paint during a drag made host requests");
    // The same position again is a step of zero, so the text must stay as it was. Had a paint
    // altered the editor's point or its remembered pointer position, this move would write a
    // different text.
    editor.mouseMove(start.x + 4, start.y - 6);
    if (on.instance->pins().text(0) != dragged)
        return fail("a paint during a drag changed the point: the same pointer position wrote " +
                    quoted(on.instance->pins().text(0), 140) + " instead of " + quoted(dragged, 140));
    return pass();
}

Outcome movesWithoutCapture(Context& context) {
    Host host(context.library(), context.pinTexts());
    EditorOn on(host, testkit::identityShape, 100, 100);
    Editor& editor = *on.editor;
    const GridCurve curve = *readWrittenShape(testkit::identityShape);
    const Pixel start = handlePixel(curve[5], editor.panel());
    editor.mouseDown(start.x, start.y);
    if (!editor.captured()) return fail("a press on point 5 took no capture");
    // The host takes the capture away, as when another window grabs the mouse.
    editor.request(VL_EDITOR_REQ_RELEASE_CAPTURE, 0, 0, nullptr, 0.0f);
    // Enabled only after the host's own release request, so that the log holds what the editor
    // asks for in the rounds below.
    editor.log().enable();
    // Two moves, to 10 and 20 pixels right of the press, then a release at 20. Each must stop
    // after asking whether the capture is held; a second request would mean that the editor went
    // on to act.
    for (int k = 0; k < 3; ++k) {
        editor.log().clear();
        if (k < 2)
            editor.mouseMove(start.x + 10 * (k + 1), start.y);
        else
            editor.mouseUp(start.x + 20, start.y);
        const std::vector<Request>& made = editor.log().all();
        if (made.size() != 1 || made[0].opcode != VL_EDITOR_REQ_HAS_CAPTURE)
            return fail(std::string(k < 2 ? "a move" : "a release") + " without the capture made " +
                        std::to_string(made.size()) + " requests, expected the capture query only");
        // Compared as text, so that even the same curve written in another form fails.
        if (on.instance->pins().text(0) != testkit::identityShape)
            return fail("a move without the capture changed pin 0");
    }
    // Given the capture back, the drag goes on from where the pointer was when the point was pressed.
    editor.request(VL_EDITOR_REQ_SET_CAPTURE, 0, 0, nullptr, 0.0f);
    editor.mouseMove(start.x + 7, start.y + 3);
    // The step is measured from the press because the ignored events must not have moved the
    // remembered pointer: had the release at 20 been taken as the last position, the step in x
    // would be 7 - 20 = -13. On this panel (7, 3) pixels are 7 and 3 grid units.
    const GridPoint expected = draggedPoint(curve, 5, 7, 3, editor.panel());
    std::optional<GridCurve> now = readWrittenShape(on.instance->pins().text(0));
    if (!now || std::fabs((*now)[5].x - expected.x) > 1.0e-4f ||
        std::fabs((*now)[5].y - expected.y) > 1.0e-4f)
        return fail("with the capture back, a step of (7, 3) from the press wrote " +
                    quoted(on.instance->pins().text(0), 140));
    return pass();
}

} // namespace

// For any module: each of these asks makesEditors first and skips where there is no editor.
std::vector<Check> editorChecks() {
    return {{"editor.paintDeletesItsObjects", paintDeletesItsObjects},
            {"editor.paintRestoresTheDeviceContext", paintRestoresTheDeviceContext},
            {"editor.paintChangesNothing", paintChangesNothing}};
}

// These create an editor and read curve texts from pin 0 without asking makesEditors, so the list
// is meant only for a module that has both.
std::vector<Check> waveshaperEditorChecks() {
    return {{"waveshaper.dragsToEveryEdge", dragsToEveryEdge},
            {"waveshaper.crossedNeighbours", crossedNeighbours},
            {"waveshaper.panelsOfEverySize", panelsOfEverySize},
            {"waveshaper.movesWithoutCapture", movesWithoutCapture}};
}

} // namespace vl::host::validate
