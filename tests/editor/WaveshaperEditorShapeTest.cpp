// Construction, and keeping the points and pin 0's shape text in step.
#include "editor/EditorFixture.h"

#include <vector>

namespace vl::test {
namespace {

using ShapeLoading = EditorFixture;

TEST(WaveshaperEditorConstruction, AsksForSizeThenOptionsThroughTheFilledRecordAndLeavesThePinUnread) {
    ModuleDriver host;
    std::vector<void*> objectsSeen;
    // Runs inside each request and notes the record's object at that moment. Reading it after
    // construction would show only the final state, not whether it was set in time.
    host.answerWith([&](const HostRequest& r) {
        objectsSeen.push_back(static_cast<EditorHostRecord*>(r.record)->object);
        return SignedWord(0);
    });
    const EditorDriver made = host.makeEditor();
    auto* editor = static_cast<WaveshaperEditor*>(static_cast<EditorModule*>(made.object()));
    // The constructor asks for the size (3) and the options (4). No request 7 is among them, so
    // the pin is not read until the host initialises the editor.
    ASSERT_EQ(host.opcodes(), (std::vector<std::int32_t>{3, 4}));
    const HostRequest& size = host.requests()[0];
    const HostRequest& options = host.requests()[1];
    EXPECT_EQ(size.record, editor->hostRecord());
    EXPECT_EQ(size.index, 100);
    EXPECT_EQ(size.value, 100);
    EXPECT_EQ(options.record, editor->hostRecord());
    EXPECT_EQ(options.index, 1);
    EXPECT_EQ(options.value, 0);
    for (const HostRequest* r : {&size, &options}) {
        EXPECT_EQ(r->ptr, nullptr);
        EXPECT_EQ(r->opt, 0.0f);
    }
    EXPECT_EQ(objectsSeen, (std::vector<void*>{static_cast<void*>(editor), static_cast<void*>(editor)}))
        << "the record is complete before the first request";
    EXPECT_EQ(editor->hostRecord()->hostHandle, host.handle());
    for (const CurvePoint& p : editor->curve()) {
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_EQ(p.y, 0.0f);
    }
    EXPECT_EQ(editor->draggedPoint(), -1);
    host.clear();
    EXPECT_EQ(made.dispatch(VL_EDITOR_OP_CLOSE), 1);
    EXPECT_TRUE(host.requests().empty());
}

TEST(WaveshaperEditorConstruction, WorksWithoutACallback) {
    ModuleDriver host; // calls the editor only; the editor has no callback to reach it
    auto* editor = new WaveshaperEditor(nullptr, 0);
    const EditorDriver driver = host.editor(editor->hostRecord());
    PanelInfo panel{100, 100};
    // With no callback there is no host to supply the pin text or grant the capture, so loading
    // and pressing have to manage without answers. Closing must still return 1.
    driver.dispatch(VL_EDITOR_OP_INITIALISE, 1);
    driver.dispatch(VL_EDITOR_OP_MOUSE_DOWN, 50, 50, &panel);
    EXPECT_EQ(driver.dispatch(VL_EDITOR_OP_CLOSE), 1);
}

TEST_F(ShapeLoading, InitialiseParsesThePinTextAndRequestsARepaint) {
    host.setPinText("(1,2)");
    EXPECT_EQ(driver.dispatch(VL_EDITOR_OP_INITIALISE, 1), 0);
    EXPECT_EQ(host.opcodes(), (std::vector<std::int32_t>{7, 0}));
    EXPECT_EQ(host.requests()[0].index, 0);
    // Volts become grid units at 10 per volt around the centre, with y pointing down: 1 V gives x
    // 50 + 10 = 60 and 2 V gives y 50 - 20 = 30.
    EXPECT_EQ(point(0).x, 60.0f);
    EXPECT_EQ(point(0).y, 30.0f);
    EXPECT_EQ(point(1).x, 0.0f) << "points after the last pair keep their values";
}

TEST_F(ShapeLoading, InitialiseOnAnEmptyPinWritesTheDefaultAndLeavesThePoints) {
    EXPECT_EQ(driver.dispatch(VL_EDITOR_OP_INITIALISE, 1), 0);
    // The read (7) finds nothing and the default is written (6), but neither parsed nor repainted.
    // The points stay at zero until the host reports the change, as it does below.
    EXPECT_EQ(host.opcodes(), (std::vector<std::int32_t>{7, 6}));
    EXPECT_EQ(host.requests()[1].index, 0);
    EXPECT_EQ(host.pinText(), defaultShapeText());
    for (const CurvePoint& p : editor->curve()) {
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_EQ(p.y, 0.0f);
    }

    host.clear();
    driver.dispatch(VL_EDITOR_OP_PIN_CHANGED, 0);
    EXPECT_EQ(host.opcodes(), (std::vector<std::int32_t>{7, 0}));
    for (int k = 0; k < curvePointCount; ++k) {
        EXPECT_EQ(point(k).x, 10.0f * k) << k;
        EXPECT_EQ(point(k).y, 100.0f - 10.0f * k) << k;
    }
}

TEST_F(ShapeLoading, AReportDuringTheDefaultWriteLoadsTheDefaultCurve) {
    host.reportsDuringWrite = true;
    driver.dispatch(VL_EDITOR_OP_INITIALISE, 0);
    // The host reports from inside the write, so the second read and the repaint are nested in
    // request 6. Here the report is parsed, unlike one that arrives during a drag write.
    EXPECT_EQ(host.opcodes(), (std::vector<std::int32_t>{7, 6, 7, 0}));
    EXPECT_EQ(point(3).x, 30.0f);
    EXPECT_EQ(point(3).y, 70.0f);
}

TEST_F(ShapeLoading, AChangeReportedForAnyPinReloadsPinZero) {
    load(defaultShapeText());
    host.setPinText("(5,5)");
    // The report names pin 2, yet the request that follows reads pin 0. There (5, 5) is the top
    // right corner, grid (100, 0).
    driver.dispatch(VL_EDITOR_OP_PIN_CHANGED, 2);
    EXPECT_EQ(host.opcodes(), (std::vector<std::int32_t>{7, 0}));
    EXPECT_EQ(host.requests()[0].index, 0);
    EXPECT_EQ(point(0).x, 100.0f);
    EXPECT_EQ(point(0).y, 0.0f);
}

TEST_F(ShapeLoading, AReportDuringTheEditorsOwnDragWriteIsNotParsedBack) {
    load(defaultShapeText());
    host.reportsDuringWrite = true;
    press(100, 50);
    // One pixel is 0.5 grid units or 0.05 V, finer than the text's one decimal. Parsing the text
    // back here would pull the point to 50.0 in the middle of the drag and lose such small steps.
    move(101, 50); // half a grid unit: the text rounds it, the point keeps it
    // The report still reads the pin (7) within the write (6), but the point keeps its x of 50.5.
    EXPECT_EQ(host.opcodes(), (std::vector<std::int32_t>{18, 20, 6, 7, 0}));
    EXPECT_EQ(point(5).x, 50.5f);

    host.reportsDuringWrite = false;
    host.clear();
    driver.dispatch(VL_EDITOR_OP_PIN_CHANGED, 0);
    EXPECT_EQ(host.opcodes(), (std::vector<std::int32_t>{7, 0}));
    EXPECT_EQ(point(5).x, 50.0f) << "a later report snaps the point to the text";
}

} // namespace
} // namespace vl::test
