// The curve survives the road from the editor to the stored text and back: an empty pin gets the default
// curve; after any sequence of drags the text reads back as the points the editor shows, a fresh editor on
// that text paints the same panel, and a fresh processor on it builds the same table and gives the same
// audio; the pin-change report that the host sends during the editor's own write is ignored.
#include "testkit/ShapeTexts.h"
#include "validate/Checks.h"
#include "validate/CrashGuard.h"
#include "validate/CurveText.h"
#include "validate/Describe.h"
#include "validate/DragSession.h"
#include "validate/ProcessorRig.h"
#include "validate/TestSignals.h"
#include "validate/WaveshaperExpectations.h"

#include "core/PanelCanvas.h"

#include <cstring>

namespace vl::host::validate {
namespace {

constexpr std::int32_t block = 512;

Problem samePictures(const PanelPicture& a, const PanelPicture& b, const std::string& what) {
    if (a.width != b.width || a.height != b.height) return what + ": the pictures differ in size";
    for (std::int32_t y = 0; y < a.height; ++y)
        for (std::int32_t x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y))
                return what + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") differs";
    return std::nullopt;
}

// The same table and the same output for the same input from both processors.
Problem sameProcessing(ProcessorRig& a, ProcessorRig& b, Context& context, const std::string& what) {
    if (Problem p = a.noTable() ? a.noTable() : b.noTable()) return what + ": " + *p;
    if (std::memcmp(a.table(), b.table(), sizeof(float) * waveshaper::tableEntriesWritten) != 0)
        return what + ": the tables differ";
    fillMixed(a.input(), block, context.random());
    std::copy(a.input(), a.input() + block, b.input());
    for (ProcessorRig* rig : {&a, &b}) {
        rig->clearOutput();
        rig->process(0, block);
    }
    if (std::memcmp(a.output(), b.output(), sizeof(float) * block) != 0) return what + ": the outputs differ";
    return std::nullopt;
}

Outcome emptyPinGetsDefault(Context& context) {
    Host host(context.library()); // an empty pin, whatever texts the run gives
    ProcessorRig rig(host, block);
    Editor& editor = rig.instance().createEditor();
    editor.setPanelSize(200, 100);
    editor.initialise();
    if (rig.instance().pins().text(0) != testkit::identityShape)
        return fail("an editor on an empty pin left it " + quoted(rig.instance().pins().text(0)));
    ProcessorRig fresh(host, block, testkit::identityShape);
    if (Problem p = sameProcessing(rig, fresh, context, "the processor of the default written by the editor"))
        return fail(*p);
    PanelPicture shown = paintPanel(editor);
    auto other = host.newInstance();
    other->pins().setText(0, testkit::identityShape);
    Editor& second = other->createEditor();
    second.setPanelSize(200, 100);
    second.initialise();
    return outcomeOf(
        samePictures(shown, paintPanel(second), "an editor that wrote the default and one that read it"));
}

struct Panel {
    std::int32_t width;
    std::int32_t height;
    bool exact; // pixel steps are whole grid units
};

// Random drags, now and then interrupted by presses beside any handle and by the host reporting the pin.
Problem randomDrags(DragSession& session, const PanelInfo& panel, Context& context) {
    for (int drag = 0; drag < 6; ++drag) {
        const int point = context.uniform(0, 10);
        const Pixel start = handlePixel(session.curve()[std::size_t(point)], panel);
        if (Problem p = session.press(start)) return p;
        Pixel at = start;
        for (int step = 0, steps = context.uniform(1, 8); step < steps; ++step) {
            const int reach = context.uniform(0, 4) == 0 ? 1000 : 40;
            at = {at.x + context.uniform(-reach, reach), at.y + context.uniform(-reach, reach)};
            if (Problem p = session.move(at)) return p;
            if (context.uniform(0, 9) == 0)
                if (Problem p = session.reload()) return p;
        }
        if (Problem p = session.release(at)) return p;
        if (context.uniform(0, 5) == 0)
            if (Problem p =
                    session.press({context.uniform(0, panel.width), context.uniform(0, panel.height)}))
                return p;
    }
    return session.release({0, 0});
}

Outcome dragSequences(Context& context) {
    Host host(context.library(), context.pinTexts());
    const Panel panels[] = {{100, 100, true}, {50, 50, true}, {200, 100, false}, {37, 91, false}};
    for (int round = 0; round < 60; ++round) {
        const Panel panel = panels[round % 4];
        const std::string start =
            round % 3 ? shapeText(randomCurve(context.random())) : std::string(testkit::identityShape);
        CrashGuard::doing("drags on a " + std::to_string(panel.width) + " x " + std::to_string(panel.height) +
                          " panel from " + start);
        ProcessorRig rig(host, block, start);
        Editor& editor = rig.instance().createEditor();
        editor.setPanelSize(panel.width, panel.height);
        editor.initialise();
        DragSession session(rig.instance(), editor, *readWrittenShape(start),
                            panel.exact ? Fidelity::exact : Fidelity::rounded);
        if (Problem p = randomDrags(session, editor.panel(), context)) return fail(*p);

        const std::string text = rig.instance().pins().text(0);
        const std::string where = "after drags from " + quoted(start, 20) + " to " + quoted(text, 140) +
                                  " on a " + std::to_string(panel.width) + " x " +
                                  std::to_string(panel.height) + " panel";
        ProcessorRig fresh(host, block, text);
        if (Problem p = sameProcessing(rig, fresh, context, where + ", a fresh processor on the text"))
            return fail(*p);
        // The editor that dragged, told of the pin as any host may, and a fresh one paint the same panel.
        editor.dispatch(VL_EDITOR_OP_PIN_CHANGED, 0, 0, nullptr, 0.0f);
        Editor& second = fresh.instance().createEditor();
        second.setPanelSize(panel.width, panel.height);
        second.initialise();
        if (fresh.instance().pins().text(0) != text) return fail(where + ": a fresh editor changed the text");
        if (Problem p = samePictures(paintPanel(editor), paintPanel(second),
                                     where + ", the dragging and a fresh editor"))
            return fail(*p);
    }
    return pass();
}

Outcome ownWriteReportIgnored(Context& context) {
    Host host(context.library(), context.pinTexts());
    ProcessorRig rig(host, block, testkit::identityShape);
    Editor& editor = rig.instance().createEditor();
    editor.setPanelSize(200, 100); // one pixel is half a grid unit
    editor.initialise();
    // The host reports every write back to the editor while the write is in progress. Were that report
    // taken, each half-unit step would snap back to the written whole unit and point 5 would never move.
    editor.mouseDown(100, 50);
    for (int x = 101; x <= 110; ++x)
        editor.mouseMove(x, 50);
    editor.mouseUp(110, 50);
    const std::string text = rig.instance().pins().text(0);
    std::optional<GridCurve> curve = readWrittenShape(text);
    if (!curve) return fail("the drag wrote " + quoted(text, 140));
    if ((*curve)[5].x < 54.5f || (*curve)[5].x > 55.5f)
        return fail("ten half-unit steps of point 5 from grid x 50 wrote x " + number((*curve)[5].x) +
                    " in " + quoted(text, 140) + ", expected 55: the report during the write was taken");
    return pass();
}

} // namespace

std::vector<Check> waveshaperPersistenceChecks() {
    return {{"waveshaper.emptyPinGetsDefault", emptyPinGetsDefault},
            {"waveshaper.dragSequencesRoundTrip", dragSequences},
            {"waveshaper.ownWriteReportIgnored", ownWriteReportIgnored}};
}

} // namespace vl::host::validate
