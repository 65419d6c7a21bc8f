/*
 * Drives the module's editor through a host and checks what mouse steps and requests leave behind.
 * Tests take a fresh instance from the fixture, put an editor on it, then either send mouse
 * events, which the module turns into requests, or make the requests directly. The instance's pin
 * text joins the two sides: the editor writes the curve there and a processor's pin 0 variable
 * points at that same text, so a drag ends up in the processor's output.
 */
#include "LoadedModule.h"

#include "core/Callback.h"
#include "core/PanelCanvas.h"

#include <set>

namespace vl::host::test {
namespace {

class EditorSession : public WithModule {
  protected:
    // Declared in the derived fixture, so it is built after the host and destroyed before it.
    std::unique_ptr<Instance> instance = host.newInstance();

    // The panel size goes in before initialise(), and the mouse coordinates in the tests are
    // pixels of that size.
    Editor& openEditor(std::int32_t width, std::int32_t height) {
        Editor& editor = instance->createEditor();
        editor.setPanelSize(width, height);
        editor.initialise();
        return editor;
    }
    // The variable holds the address of a text pointer, hence the one dereference. Callers compare
    // the result with c_str() as addresses, so an equal copy of the text would not pass.
    static const char* pinVariable(const Processor& p) {
        return *reinterpret_cast<const char* const*>(p.pin(0)->variable);
    }
};

TEST_F(EditorSession, InitialisingOnAnEmptyPinStoresTheDefaultCurveAndTellsTheProcessors) {
    Processor& p = instance->addProcessor(44100.0f, 256);
    // Taken after the processor is added, so reports made while adding it do not count.
    const std::int32_t reportsBefore = p.stateReports(2);
    openEditor(100, 100);
    EXPECT_EQ(instance->pins().text(0), testkit::identityShape);
    EXPECT_EQ(pinVariable(p), instance->pins().text(0).c_str());
    EXPECT_EQ(p.stateReports(2), reportsBefore + 1); // the module answered the pin-0 event
}

TEST_F(EditorSession, ADragStepIsReportedBackToTheEditorDuringItsOwnWrite) {
    instance->writePinText(0, testkit::identityShape);
    Processor& p = instance->addProcessor(44100.0f, 256);
    Editor& editor = openEditor(200, 100);
    editor.mouseDown(100, 50);
    EXPECT_TRUE(editor.captured());
    // Enabled only after the press, so the log holds the requests of this one move.
    editor.log().enable();
    editor.mouseMove(110, 45);

    // Capture query, the write, the editor re-reading the pin inside the report, then the repaint.
    using R = std::vector<std::int32_t>;
    EXPECT_EQ(editor.log().opcodes(), (R{VL_EDITOR_REQ_HAS_CAPTURE, VL_EDITOR_REQ_SET_PIN_TEXT,
                                         VL_EDITOR_REQ_GET_PIN_TEXT, VL_EDITOR_REQ_REPAINT}));
    EXPECT_TRUE(editor.repaintWanted());
    // The panel spans -5 to 5 both ways: 10 of 200 pixels right is +0.5 and 5 of 100 pixels up is
    // +0.5, so the middle point goes from (0,0) to (0.5,0.5) while its neighbours stay.
    EXPECT_NE(instance->pins().text(0).find("(-1.0,-1.0)(0.5,0.5)(1.0,1.0)"), std::string::npos);
    // The write may have moved the stored text, so the processor's pointer must match its present
    // address.
    EXPECT_EQ(pinVariable(p), instance->pins().text(0).c_str());

    editor.mouseUp(110, 45);
    EXPECT_FALSE(editor.captured());
}

TEST_F(EditorSession, DraggingTheLastPointToTheBottomTurnsBothChannelsFullScaleDown) {
    instance->writePinText(0, testkit::identityShape);
    Processor& left = instance->addProcessor(44100.0f, 256);
    Processor& right = instance->addProcessor(44100.0f, 256);
    Editor& editor = openEditor(200, 100);
    editor.mouseDown(199, 1);
    // 300 lies far below the 100 pixel panel; the expected y of -5.0 is the curve's lower limit.
    editor.mouseMove(199, 300);
    editor.mouseUp(199, 300);
    EXPECT_NE(instance->pins().text(0).find("(5.0,-5.0)"), std::string::npos) << instance->pins().text(0);

    instance->setStreaming(true);
    for (Processor* p : {&left, &right}) {
        // A sample of 0.5 stands for 5 on the curve's axis, the point just dragged down, so it
        // comes out as -0.5; 0 lies on the untouched part and stays 0.
        p->input()[0] = 0.5f;
        p->input()[1] = 0.0f;
    }
    instance->run(2);
    for (Processor* p : {&left, &right}) {
        EXPECT_NEAR(p->output()[0], -0.5f, 1e-4f);
        EXPECT_NEAR(p->output()[1], 0.0f, 1e-6f);
    }
}

TEST_F(EditorSession, PinValuesComeBackAsTheyWereSetAsIntegerOrFloat) {
    Editor& editor = instance->createEditor();
    editor.request(VL_EDITOR_REQ_SET_PIN_VALUE, 3, 42, nullptr, 0.0f);
    editor.request(VL_EDITOR_REQ_SET_PIN_VALUE, 4, 0, nullptr, 0.75f);
    // The targets start at -1, so the 0 expected from pin 5, which was never set, proves that the
    // host wrote an answer.
    std::int32_t integer = -1;
    float real = -1.0f;
    std::int32_t unset = -1;
    editor.request(VL_EDITOR_REQ_GET_PIN_VALUE, 3, 0, &integer, 0.0f);
    editor.request(VL_EDITOR_REQ_GET_PIN_VALUE, 4, 0, &real, 0.0f);
    editor.request(VL_EDITOR_REQ_GET_PIN_VALUE, 5, 0, &unset, 0.0f);
    EXPECT_EQ(integer, 42);
    EXPECT_EQ(real, 0.75f);
    EXPECT_EQ(unset, 0);
}

TEST_F(EditorSession, TheEditorsRequestsAreAnsweredThroughTheCallbackInOrder) {
    Editor& editor = instance->createEditor(); // it asked for 100 x 100 and options 1 while made
    char text[] = "(0.0,0.0)";
    PanelInfo info = editor.panel();
    // The rows run in order on one editor and build on each other: the capture query answers 1
    // only between the set and release rows.
    const struct {
        std::int32_t opcode;
        SignedWord index;
        std::int32_t value;
        void* ptr;
        SignedWord answer;
        bool captured;
    } steps[] = {
        {VL_EDITOR_REQ_HAS_CAPTURE, 0, 0, &info, 0, false},
        {VL_EDITOR_REQ_SET_CAPTURE, 0, 0, &info, 0, true},
        {VL_EDITOR_REQ_HAS_CAPTURE, 0, 0, &info, 1, true},
        {VL_EDITOR_REQ_RELEASE_CAPTURE, 0, 0, &info, 0, false},
        {VL_EDITOR_REQ_HAS_CAPTURE, 0, 0, &info, 0, false},
        {VL_EDITOR_REQ_PREFERRED_SIZE, 0, 90, nullptr, 0, false}, // not a size: the panel keeps its own
        {VL_EDITOR_REQ_PREFERRED_SIZE, 120, 80, nullptr, 0, false},
        {VL_EDITOR_REQ_PANEL_OPTIONS, 5, 0, nullptr, 0, false},
        {VL_EDITOR_REQ_SET_PIN_TEXT, 2, 0, text, 0, false},
        {VL_EDITOR_REQ_REPAINT, 0, 0, nullptr, 0, false},
        {99, 1, 2, nullptr, 0, false},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(hostCallback(editor.recordAddress(), s.opcode, s.index, s.value, s.ptr, 0.0f), s.answer)
            << "request " << s.opcode;
        EXPECT_EQ(editor.captured(), s.captured) << "after request " << s.opcode;
    }
    EXPECT_EQ(editor.preferredWidth(), 120);
    EXPECT_EQ(editor.panel().width, 120);
    EXPECT_EQ(editor.panel().height, 80);
    EXPECT_EQ(editor.options(), 5);
    EXPECT_TRUE(editor.repaintWanted());
    EXPECT_EQ(instance->pins().text(2), "(0.0,0.0)");
    // The answer word is itself the address of the pin's text.
    const auto read = hostCallback(editor.recordAddress(), VL_EDITOR_REQ_GET_PIN_TEXT, 2, 0, nullptr, 0.0f);
    EXPECT_STREQ(reinterpret_cast<const char*>(read), "(0.0,0.0)");
}

TEST_F(EditorSession, TheDefaultPanelHasTheAskedSizeAndIsPainted) {
    Editor& editor = instance->openEditor();
    PanelPicture picture = paintPanel(editor);
    ASSERT_EQ(picture.width, 100);
    ASSERT_EQ(picture.height, 100);
    ASSERT_EQ(picture.pixels.size(), 100u * 100u);
    std::set<std::uint32_t> colours(picture.pixels.begin(), picture.pixels.end());
    // More than two colours means more than a single line on a plain ground was drawn.
    EXPECT_GT(colours.size(), 2u);
    EXPECT_FALSE(editor.repaintWanted());
}

} // namespace
} // namespace vl::host::test
