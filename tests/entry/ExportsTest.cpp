// The two exports, called in process: module description and object creation.
#include "entry/Exports.h"
#include "vl/vl_editor.h"
#include "vl/vl_processor.h"

#include "support/ModuleDriver.h"
#include <cstdint>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vl {
namespace {

using test::ModuleDriver;

// Calls the two exports directly and checks what they fill in or return. Property records are
// first filled with one byte pattern, so a field that still holds the marker was not written.
// Objects are made through ModuleDriver, whose handle must turn up in the record and whose log
// shows the requests sent. The first number given to make is the module index and the second the
// type, 1 for a processor and 2 for an editor. Each test that gets an object closes it again.
constexpr Word marker = Word(-1) / 0xFF * 0x5A; // 0x5A in every byte of a word

ModuleProperties markedProperties() {
    ModuleProperties properties;
    std::memset(&properties, 0x5A, sizeof properties);
    return properties;
}

TEST(Exports, ModuleZeroIsDescribedAndWordThreeKeepsTheHostsValue) {
    ModuleProperties properties = markedProperties();
    EXPECT_EQ(getModuleProperties(0, &properties), 1);
    EXPECT_EQ(std::string(properties.name), "Waveshaper (vlm)");
    EXPECT_EQ(std::string(properties.id), "Velarion Waveshaper");
    EXPECT_FALSE(std::string(properties.about).empty());
    // The all-ones word divided by 0xFF has 0x01 in every byte; times 0x5A that equals the fill
    // pattern, whatever the word size.
    EXPECT_EQ(properties.reserved3, marker);
    EXPECT_EQ(properties.flags, 384u);
    EXPECT_EQ(properties.libraryNumber, 2190u);
}

TEST(Exports, ARefusedModuleStillGetsTheLibraryNumberAndNothingElse) {
    for (std::int32_t index : {1, -1, 7}) {
        ModuleProperties properties = markedProperties();
        EXPECT_EQ(getModuleProperties(index, &properties), 0);
        // After a refusal the pointers still hold the fill pattern and lead nowhere, so they are
        // compared as numbers and not read as strings.
        EXPECT_EQ(reinterpret_cast<Word>(properties.name), marker);
        EXPECT_EQ(reinterpret_cast<Word>(properties.id), marker);
        EXPECT_EQ(reinterpret_cast<Word>(properties.about), marker);
        EXPECT_EQ(properties.reserved3, marker);
        EXPECT_EQ(properties.flags, marker);
        EXPECT_EQ(properties.libraryNumber, 2190u);
    }
    // A null record is refused even for the valid index 0.
    EXPECT_EQ(getModuleProperties(0, nullptr), 0);
}

TEST(Exports, OnlyModuleZeroOfTypeOneOrTwoIsCreated) {
    ModuleDriver host;
    EXPECT_EQ(host.make(0, 0), nullptr);
    EXPECT_EQ(host.make(0, 3), nullptr);
    EXPECT_EQ(host.make(1, 1), nullptr);
    EXPECT_EQ(host.make(-1, 2), nullptr);
    // The refusals happen without a single call to the host.
    EXPECT_TRUE(host.requests().empty());
}

TEST(Exports, AProcessorRecordCarriesItsMagicHandleObjectAndEntries) {
    ModuleDriver host;
    auto* record = static_cast<ProcessorHostRecord*>(host.make(0, 1));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->magic, VL_FOURCC('V', 'L', 'P', '{'));
    EXPECT_EQ(record->version, 1u);
    EXPECT_EQ(record->hostHandle, host.handle());
    EXPECT_NE(record->object, nullptr);
    EXPECT_NE(record->dispatchEntry, nullptr);
    EXPECT_NE(record->currentRoutine, nullptr);
    EXPECT_NE(record->eventEntry, nullptr);
    // Making a processor sends no request, whereas an editor sends 3 and 4 while it is being made.
    EXPECT_TRUE(host.requests().empty());
    EXPECT_EQ(host.processor(record).close(), 1);
}

TEST(Exports, AnEditorRecordCarriesItsMagicHandleAndObjectInItsOwnOrder) {
    ModuleDriver host;
    auto* record = static_cast<EditorHostRecord*>(host.make(0, 2));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->magic, VL_FOURCC('V', 'L', 'P', 'M'));
    EXPECT_EQ(record->version, 1u);
    EXPECT_NE(record->dispatchEntry, nullptr);
    EXPECT_EQ(record->hostHandle, host.handle());
    EXPECT_NE(record->object, nullptr);
    for (Word word : record->reserved)
        EXPECT_EQ(word, 0u);
    // The editor's set-up requests come before makeModule returns, on the record it then returns.
    ASSERT_EQ(host.opcodes(), (std::vector<std::int32_t>{3, 4}));
    EXPECT_EQ(host.requests()[0].record, record);
    EXPECT_EQ(host.editor(record).close(), 1);
}

TEST(Exports, TwoProcessorsAreIndependentObjects) {
    ModuleDriver host;
    auto* first = static_cast<ProcessorHostRecord*>(host.make(0, 1));
    auto* second = static_cast<ProcessorHostRecord*>(host.make(0, 1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first->object, second->object);
    host.processor(first).setBlockSize(64);
    // Closing the first before looking at the second would expose state shared between them.
    EXPECT_EQ(host.processor(first).close(), 1);
    // the second is untouched by the first's block size and close
    EXPECT_EQ(second->magic, VL_PROCESSOR_MAGIC);
    EXPECT_EQ(host.processor(second).close(), 1);
}

} // namespace
} // namespace vl
