// The editor's requests to the host: opcode and arguments as the host expects them, always with
// the editor's own record first; and the record the host receives.
#include "editor/EditorModule.h"
#include "editor/PinAccessor.h"
#include "support/ModuleDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace vl {
namespace {

using test::HostRequest;
using test::ModuleDriver;

// These tests never close the editor through its dispatch, so the fixture deletes it. The
// destructor body runs before the members go, which keeps the host alive until the editor is gone.
class EditorRequests : public ::testing::Test {
  protected:
    ~EditorRequests() override { delete editor; }
    ModuleDriver host;
    EditorModule* editor = new EditorModule(ModuleDriver::callback(), host.handle());
    PanelInfo panel{200, 100};
    int block = 0;
};

TEST_F(EditorRequests, ConstructionFillsTheRecordInItsWordsAndAsksTheHostNothing) {
    const EditorHostRecord* record = editor->hostRecord();
    EXPECT_EQ(record->magic, VL_FOURCC('V', 'L', 'P', 'M'));
    EXPECT_EQ(record->version, 1u);
    EXPECT_NE(record->dispatchEntry, nullptr);
    EXPECT_EQ(record->hostHandle, host.handle());
    // The stored pointer is an EditorModule* turned into void*. Whoever reads it must cast back to
    // EditorModule* first and only then down to a derived editor, or the address may be wrong.
    EXPECT_EQ(record->object, static_cast<void*>(editor));
    for (Word word : record->reserved)
        EXPECT_EQ(word, 0u);
    EXPECT_TRUE(host.requests().empty());
}

// Runs each request against a scripted host answer and checks both sides: the arguments the host
// saw and the result the caller got. Requests without a result are wrapped with the comma operator
// to yield 0, so they fit the same table. The three hasCapture rows show that any non-zero answer,
// 2 or -1, means true. setInt and setFloat share opcode 15: the integer travels in value, the
// float in opt, and the unused one stays 0.
TEST_F(EditorRequests, EachRequestPassesTheRecordTheOpcodeAndItsArguments) {
    struct Case {
        const char* name;
        // A std::function, since some of the lambdas capture a pointer and could not be plain
        // function pointers.
        std::function<SignedWord(EditorModule&)> make;
        HostRequest expected; // record filled in by the test
        SignedWord hostAnswer;
        SignedWord expectedResult;
    };
    void* const p = &panel;
    void* const b = &block;
    const Case cases[] = {
        {"requestRepaint",
         [](EditorModule& e) { return e.requestRepaint(), SignedWord(0); },
         {nullptr, 0, 0, 0, nullptr, 0.0f},
         7,
         0},
        {"hostRequest1",
         [](EditorModule& e) { return e.hostRequest1(); },
         {nullptr, 1, 0, 0, nullptr, 0.0f},
         11,
         11},
        {"hostRequest2",
         [b](EditorModule& e) { return e.hostRequest2(9, b); },
         {nullptr, 2, 9, 0, b, 0.0f},
         -4,
         -4},
        {"hostRequest8",
         [b](EditorModule& e) { return e.hostRequest8(9, -4, b); },
         {nullptr, 8, 9, -4, b, 0.0f},
         3,
         3},
        {"setCapture",
         [](EditorModule& e) { return e.setCapture(nullptr), SignedWord(0); },
         {nullptr, 18, 0, 0, nullptr, 0.0f},
         5,
         0},
        {"setCapture",
         [p](EditorModule& e) { return e.setCapture(static_cast<PanelInfo*>(p)), SignedWord(0); },
         {nullptr, 18, 0, 0, p, 0.0f},
         5,
         0},
        {"releaseCapture",
         [p](EditorModule& e) { return e.releaseCapture(static_cast<PanelInfo*>(p)), SignedWord(0); },
         {nullptr, 19, 0, 0, p, 0.0f},
         5,
         0},
        {"hasCapture",
         [p](EditorModule& e) { return SignedWord(e.hasCapture(static_cast<PanelInfo*>(p))); },
         {nullptr, 20, 0, 0, p, 0.0f},
         2,
         1},
        {"hasCapture",
         [p](EditorModule& e) { return SignedWord(e.hasCapture(static_cast<PanelInfo*>(p))); },
         {nullptr, 20, 0, 0, p, 0.0f},
         0,
         0},
        {"hasCapture",
         [p](EditorModule& e) { return SignedWord(e.hasCapture(static_cast<PanelInfo*>(p))); },
         {nullptr, 20, 0, 0, p, 0.0f},
         -1,
         1},
        {"setInt",
         [](EditorModule& e) { return e.pin(3).setInt(-7); },
         {nullptr, 15, 3, -7, nullptr, 0.0f},
         6,
         6},
        {"setFloat",
         [](EditorModule& e) { return e.pin(3).setFloat(2.5f); },
         {nullptr, 15, 3, 0, nullptr, 2.5f},
         6,
         6},
    };
    for (const Case& c : cases) {
        // Drops the previous case's request, so the size check below counts this one alone.
        host.clear();
        host.answerWith([&c](const HostRequest&) { return c.hostAnswer; });
        EXPECT_EQ(c.make(*editor), c.expectedResult) << c.name;
        // Stops the test here if nothing was recorded, since the next line indexes the first
        // request.
        ASSERT_EQ(host.requests().size(), 1u) << c.name;
        const HostRequest& seen = host.requests()[0];
        EXPECT_EQ(seen.record, editor->hostRecord()) << c.name << ": the record, never the editor";
        EXPECT_EQ(seen.opcode, c.expected.opcode) << c.name;
        EXPECT_EQ(seen.index, c.expected.index) << c.name;
        EXPECT_EQ(seen.value, c.expected.value) << c.name;
        EXPECT_EQ(seen.ptr, c.expected.ptr) << c.name;
        EXPECT_EQ(seen.opt, c.expected.opt) << c.name;
    }
}

TEST_F(EditorRequests, SetTextPassesTheTextsCharactersForTheDurationOfTheRequest) {
    std::string during;
    // Copies the characters while the request is running, because the pointer is only promised to
    // be valid that long. Reading it as a C string also relies on the terminating zero.
    host.answerWith([&](const HostRequest& r) {
        during = static_cast<const char*>(r.ptr);
        return SignedWord(8);
    });
    const std::string text = "(1.0,2.0)";
    EXPECT_EQ(editor->pin(4).setText(text), 8);
    ASSERT_EQ(host.requests().size(), 1u);
    EXPECT_EQ(host.requests()[0].record, editor->hostRecord());
    EXPECT_EQ(host.requests()[0].opcode, 6);
    EXPECT_EQ(host.requests()[0].index, 4);
    EXPECT_EQ(host.requests()[0].value, 0);
    EXPECT_EQ(during, text);
}

// The host answers with the address of its own buffer as a word, or 0 for no text. Overwriting
// that buffer before the comparison proves that the returned text does not depend on it.
TEST_F(EditorRequests, GetTextCopiesTheHostsTextAndReadsANullAnswerAsEmpty) {
    struct Case {
        const char* hostText;
        std::string expected;
    };
    const Case cases[] = {{"(0.0,0.0)", "(0.0,0.0)"}, {"", ""}, {nullptr, ""}};
    for (const Case& c : cases) {
        host.clear();
        char copy[32] = {};
        if (c.hostText) std::strcpy(copy, c.hostText);
        host.answerWith(
            [&](const HostRequest&) { return c.hostText ? reinterpret_cast<SignedWord>(copy) : 0; });
        const std::string text = editor->pin(2).getText();
        // Leaves the last byte, zero since the initialisation, so the buffer remains a terminated
        // string even for code that still points into it.
        std::memset(copy, 'x', sizeof copy - 1); // the host's text changes after the request
        EXPECT_EQ(text, c.expected);
        ASSERT_EQ(host.requests().size(), 1u);
        const HostRequest& seen = host.requests()[0];
        EXPECT_EQ(seen.record, editor->hostRecord());
        EXPECT_EQ(seen.opcode, 7);
        EXPECT_EQ(seen.index, 2);
        EXPECT_EQ(seen.ptr, nullptr);
    }
}

TEST_F(EditorRequests, GetIntAndGetFloatReadWhatTheHostWritesIntoALocationThatStartsAtZero) {
    // Starts at -1 so that a 0 seen later must have come from the editor's location.
    std::int32_t startedAt = -1;
    const std::int32_t intValue = -9;
    const float floatValue = 1.5f;
    const void* write = nullptr;
    // Plays the host for both types: it first records the four bytes it was given, then overwrites
    // them if write is set. memcpy lets the same code handle an int and a float, whose 0.0f is
    // also all zero bytes.
    host.answerWith([&](const HostRequest& r) {
        std::memcpy(&startedAt, r.ptr, 4);
        if (write) std::memcpy(r.ptr, write, 4);
        return SignedWord(0);
    });

    write = &intValue;
    EXPECT_EQ(editor->pin(6).getInt(), -9);
    EXPECT_EQ(startedAt, 0);
    write = &floatValue;
    EXPECT_EQ(editor->pin(6).getFloat(), 1.5f);
    EXPECT_EQ(startedAt, 0);
    // The host now writes nothing, so both reads must return the zero the location started with.
    write = nullptr;
    EXPECT_EQ(editor->pin(6).getInt(), 0);
    EXPECT_EQ(editor->pin(6).getFloat(), 0.0f);

    // Four reads gave four requests with the same opcode: the host is not told whether an int or a
    // float is wanted.
    ASSERT_EQ(host.requests().size(), 4u);
    for (const HostRequest& seen : host.requests()) {
        EXPECT_EQ(seen.record, editor->hostRecord());
        EXPECT_EQ(seen.opcode, 14);
        EXPECT_EQ(seen.index, 6);
        EXPECT_EQ(seen.value, 0);
        EXPECT_NE(seen.ptr, nullptr);
    }
}

// first and second are the same object, so asking for pin 3 also changes what first describes, and
// a call on another editor changes it again. An accessor must be used before the next pin() call
// and not be kept.
TEST_F(EditorRequests, TheLibraryHoldsOneAccessorDescribingTheLastPinCallOfAnyEditor) {
    // May live on the stack because it is never closed through the dispatch, which would delete
    // it.
    EditorModule other(ModuleDriver::callback(), host.handle());
    PinAccessor& first = editor->pin(0);
    PinAccessor& second = editor->pin(3);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.pinIndex, 3);
    EXPECT_EQ(first.editor, editor);
    PinAccessor& third = other.pin(1);
    EXPECT_EQ(&third, &first);
    EXPECT_EQ(first.pinIndex, 1);
    EXPECT_EQ(first.editor, &other);
}

// Without a callback callHost returns 0, and each wrapper turns that into its own empty value: no
// capture, an empty text, the integer 0.
TEST(EditorWithoutCallback, AnswersEveryRequestWithZero) {
    EditorModule editor(nullptr, 0);
    PanelInfo panel{1, 1};
    EXPECT_EQ(editor.callHost(VL_EDITOR_REQ_HAS_CAPTURE, 0, 0, &panel, 0.0f), 0);
    EXPECT_FALSE(editor.hasCapture(&panel));
    EXPECT_EQ(editor.pin(0).getText(), "");
    EXPECT_EQ(editor.pin(0).getInt(), 0);
}

} // namespace
} // namespace vl
