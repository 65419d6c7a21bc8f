// The host's opcodes reach the editor's operations through the record, with their arguments.
#include "editor/EditorModule.h"
#include "editor/HandleWord.h"
#include "support/ModuleDriver.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vl {
namespace {

using test::ModuleDriver;

// What one operation received; unused fields stay 0.
struct Seen {
    // Text rather than an enum, so a failed comparison prints a readable call.
    std::string operation;
    SignedWord a = 0;
    SignedWord b = 0;
    void* ptr = nullptr;
    float opt = 0.0f;
    // Compares opt exactly; the dispatch hands floats on unconverted, so values such as 0.75f need
    // no tolerance.
    bool operator==(const Seen& o) const {
        return operation == o.operation && a == o.a && b == o.b && ptr == o.ptr && opt == o.opt;
    }
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << s.operation << "(" << s.a << ", " << s.b << ", " << s.ptr << ", " << s.opt << ")";
}

// Overrides the operations to append one entry per call, so the log shows both what ran and in
// which order. The log must outlive the editor, because even the destructor writes to it.
class ProbeEditor : public EditorModule {
  public:
    ProbeEditor(ModuleDriver& host, std::vector<Seen>& log)
        : EditorModule(ModuleDriver::callback(), host.handle()), log(log) {}
    ~ProbeEditor() override { log.push_back({"destroyed"}); }

    void initialise(bool flag) override { log.push_back({"initialise", flag}); }
    void close() override { log.push_back({"close"}); }
    // The device context goes back into word form so that it can be compared with the index the
    // host sent. The 77 used by the table is never drawn on, so it need not be a real handle.
    void paint(HDC dc, PanelInfo* panel) override { log.push_back({"paint", wordFromHandle(dc), 0, panel}); }
    void onMouseDown(PanelInfo* panel, float opt, PanelPoint p) override { mouse("down", panel, opt, p); }
    void onMouseUp(PanelInfo* panel, float opt, PanelPoint p) override { mouse("up", panel, opt, p); }
    void onMouseMove(PanelInfo* panel, float opt, PanelPoint p) override { mouse("move", panel, opt, p); }
    void onOpcode8(void* ptr) override { log.push_back({"opcode8", 0, 0, ptr}); }
    void onOpcode9(void* ptr) override { log.push_back({"opcode9", 0, 0, ptr}); }
    bool queryOpcode10() override {
        log.push_back({"query10"});
        return answer10;
    }
    void onOpcode11(std::int32_t index) override { log.push_back({"opcode11", index}); }
    void onOpcode12(std::int32_t index) override { log.push_back({"opcode12", index}); }
    void onOpcode6(std::int32_t value, std::int32_t index, void* ptr) override {
        log.push_back({"opcode6", value, index, ptr});
    }
    // Reads the accessor during the call, because the library shares one and the next pin() call
    // overwrites it. Field b becomes 1 when the accessor names this editor and 0 otherwise.
    void onPinChanged(PinAccessor& accessor) override {
        log.push_back({"pinChanged", accessor.pinIndex, accessor.editor == this, &accessor});
    }

    bool answer10 = false;

  private:
    void mouse(const char* what, PanelInfo* panel, float opt, PanelPoint p) {
        log.push_back({std::string("mouse ") + what, p.x, p.y, panel, opt});
    }
    std::vector<Seen>& log;
};

// Owns an editor that deletes itself when it is closed, so the fixture never calls delete. host
// and log are declared before editor because its initialiser uses both.
class EditorDispatch : public ::testing::Test {
  protected:
    // Runs before the members are destroyed, so the closing editor can still write to the log. A
    // test that closes the editor itself must set the pointer to null, or this would call into a
    // deleted object.
    void TearDown() override {
        if (editor) hostCall(VL_EDITOR_OP_CLOSE);
    }
    // Through the record, as the host calls.
    SignedWord hostCall(std::int32_t opcode, SignedWord index = 0, std::int32_t value = 0,
                        void* ptr = nullptr, float opt = 0.0f) {
        return host.editor(editor->hostRecord()).dispatch(opcode, index, value, ptr, opt);
    }
    ModuleDriver host;
    std::vector<Seen> log;
    ProbeEditor* editor = new ProbeEditor(host, log);
    PanelInfo panel{200, 100};
    // Only its address matters: a second pointer, distinct from the panel's, shows that ptr is
    // passed on and not replaced.
    int other = 0;
};

// The arguments within a row mostly differ, so a swapped or dropped one shows up. The third
// initialise row sends index 2 and value 1 and expects false: the flag comes from the index, and
// only 1 counts as true there. For opcode 6, index 9 and value 4 arrive as (4, 9), value first.
TEST_F(EditorDispatch, EachOpcodeCallsItsOperationWithTheHostsArguments) {
    struct Case {
        std::int32_t opcode;
        SignedWord index;
        std::int32_t value;
        void* ptr;
        float opt;
        Seen expected;
    };
    void* const p = &panel;
    void* const q = &other;
    const Case cases[] = {
        {VL_EDITOR_OP_INITIALISE, 1, 0, nullptr, 0.0f, {"initialise", 1}},
        {VL_EDITOR_OP_INITIALISE, 0, 0, nullptr, 0.0f, {"initialise", 0}},
        {VL_EDITOR_OP_INITIALISE, 2, 1, nullptr, 0.0f, {"initialise", 0}},
        {VL_EDITOR_OP_PAINT, 77, 5, p, 1.5f, {"paint", 77, 0, p}},
        {VL_EDITOR_OP_MOUSE_DOWN, 40, 25, p, 0.75f, {"mouse down", 40, 25, p, 0.75f}},
        {VL_EDITOR_OP_MOUSE_UP, -3, 7, p, -2.0f, {"mouse up", -3, 7, p, -2.0f}},
        {VL_EDITOR_OP_MOUSE_MOVE, 12, -9, q, 3.25f, {"mouse move", 12, -9, q, 3.25f}},
        {VL_EDITOR_OP_OPCODE_6, 9, 4, q, 1.0f, {"opcode6", 4, 9, q}},
        {VL_EDITOR_OP_OPCODE_8, 3, 4, q, 1.0f, {"opcode8", 0, 0, q}},
        {VL_EDITOR_OP_OPCODE_9, 3, 4, p, 1.0f, {"opcode9", 0, 0, p}},
        {VL_EDITOR_OP_OPCODE_11, 31, 4, q, 1.0f, {"opcode11", 31}},
        {VL_EDITOR_OP_OPCODE_12, -8, 4, q, 1.0f, {"opcode12", -8}},
    };
    for (const Case& c : cases) {
        // With an empty log before each call, comparing against a one-entry vector also proves
        // that no second operation ran.
        log.clear();
        EXPECT_EQ(hostCall(c.opcode, c.index, c.value, c.ptr, c.opt), 0) << "opcode " << c.opcode;
        EXPECT_EQ(log, std::vector<Seen>{c.expected}) << "opcode " << c.opcode;
    }
    EXPECT_TRUE(host.requests().empty());
}

TEST_F(EditorDispatch, PinChangeHandsTheSharedAccessorForTheReportedPinAndThisEditor) {
    hostCall(VL_EDITOR_OP_PIN_CHANGED, 5);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].operation, "pinChanged");
    EXPECT_EQ(log[0].a, 5);
    EXPECT_EQ(log[0].b, 1) << "the accessor names the called editor";
    // pin(0) sets the shared accessor to pin 0, which no longer matters here: the handler already
    // copied index 5 into the log.
    EXPECT_EQ(log[0].ptr, &editor->pin(0)) << "the library's one accessor";
}

TEST_F(EditorDispatch, QueryTenAnswersOneOnlyWhenTheOperationSaysTrue) {
    EXPECT_EQ(hostCall(VL_EDITOR_OP_QUERY_10), 0);
    editor->answer10 = true;
    EXPECT_EQ(hostCall(VL_EDITOR_OP_QUERY_10), 1);
}

// 13 lies just past the last mapped opcode and -1 just below the first; the others lie further out
// on both sides.
TEST_F(EditorDispatch, OpcodesOutsideTheMapAnswerZeroAndCallNothing) {
    for (std::int32_t opcode : {13, 14, 100, -1, -100000}) {
        EXPECT_EQ(hostCall(opcode, 1, 1, &panel, 1.0f), 0) << opcode;
    }
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(host.requests().empty());
}

TEST_F(EditorDispatch, CloseRunsBeforeTheEditorDeletesItselfAndAnswersOne) {
    EXPECT_EQ(hostCall(VL_EDITOR_OP_CLOSE), 1);
    // The object is gone after the close, so TearDown must not close it again.
    editor = nullptr;
    EXPECT_EQ(log, (std::vector<Seen>{{"close"}, {"destroyed"}}));
}

// Throws once a standard exception and once a plain int, so a dispatch entry that caught only
// std::exception would fail the second case. It makes no host requests and therefore needs neither
// callback nor handle.
class ThrowingEditor : public EditorModule {
  public:
    ThrowingEditor() : EditorModule(nullptr, 0) {}
    void onOpcode8(void*) override { throw std::runtime_error("inside the editor"); }
    bool queryOpcode10() override { throw 42; }
};

TEST(EditorEntry, AnExceptionInsideTheEditorIsAnsweredWithZero) {
    ModuleDriver host;
    auto* editor = new ThrowingEditor;
    EXPECT_EQ(host.editor(editor->hostRecord()).dispatch(VL_EDITOR_OP_OPCODE_8), 0);
    EXPECT_EQ(host.editor(editor->hostRecord()).dispatch(VL_EDITOR_OP_QUERY_10), 0);
    // Shows that the record still works after both exceptions, and frees the editor.
    EXPECT_EQ(host.editor(editor->hostRecord()).dispatch(VL_EDITOR_OP_CLOSE), 1);
}

TEST(EditorModuleBase, EveryOperationOfTheBaseDoesNothingAndAnswersZero) {
    ModuleDriver host;
    auto* editor = new EditorModule(ModuleDriver::callback(), host.handle());
    PanelInfo panel{100, 100};
    for (std::int32_t opcode = 0; opcode <= 12; ++opcode) {
        // Closing deletes the editor, and the remaining opcodes would then run on freed memory;
        // the close comes after the loop instead.
        if (opcode == VL_EDITOR_OP_CLOSE) continue;
        EXPECT_EQ(host.editor(editor->hostRecord()).dispatch(opcode, 1, 1, &panel, 1.0f), 0) << opcode;
    }
    EXPECT_TRUE(host.requests().empty());
    EXPECT_EQ(host.editor(editor->hostRecord()).dispatch(VL_EDITOR_OP_CLOSE), 1);
}

} // namespace
} // namespace vl
