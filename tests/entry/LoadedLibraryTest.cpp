// The built library loaded as a host loads it: only its exports and records are known here.
#include "vl/vl_editor.h"
#include "vl/vl_module.h"
#include "vl/vl_processor.h"

#include "support/ModuleDriver.h"
#include <cstdint>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace vl {
namespace {

using test::ModuleDriver;
using test::ProcessorDriver;
using GetPropertiesFn = std::int32_t(VL_CDECL*)(std::int32_t, ModuleProperties*);
using MakeModuleFn = void*(VL_CDECL*)(std::int32_t, std::int32_t, HostCallback, Word);

// Loads the built module from VL_MODULE_FILE, looks up its two exports by name and runs the tests
// through those pointers. SetUp must find both before a test body starts, and TearDown unloads the
// library again. ModuleDriver is given the loaded make function, so objects come from the library
// itself. Records are also read as plain words and operations sent by number, which pins down the
// binary layout a host depends on.
class LoadedLibrary : public ::testing::Test {
  protected:
    // A failed ASSERT here skips the test body but TearDown still runs, which is why the handle is
    // checked there.
    void SetUp() override {
#if defined(_WIN32)
        handle = LoadLibraryA(VL_MODULE_FILE);
        ASSERT_NE(handle, nullptr) << VL_MODULE_FILE;
        // GetProcAddress returns a generic function pointer; the step through void (*)() avoids
        // compiler warnings about casting between unlike function types.
        getProperties = reinterpret_cast<GetPropertiesFn>(
            reinterpret_cast<void (*)()>(GetProcAddress(handle, "getModuleProperties")));
        make = reinterpret_cast<MakeModuleFn>(
            reinterpret_cast<void (*)()>(GetProcAddress(handle, "makeModule")));
#else
        // RTLD_NOW resolves every symbol at load, so a missing one fails here and not in the
        // middle of a test. RTLD_LOCAL keeps the library's symbols from resolving references in
        // libraries loaded later.
        handle = dlopen(VL_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        getProperties = reinterpret_cast<GetPropertiesFn>(dlsym(handle, "getModuleProperties"));
        make = reinterpret_cast<MakeModuleFn>(dlsym(handle, "makeModule"));
#endif
        ASSERT_NE(getProperties, nullptr);
        ASSERT_NE(make, nullptr);
    }
    // Runs after the test body has closed its objects. Their code lives in the library, so
    // unloading it earlier could leave the records with entries that no longer exist.
    void TearDown() override {
#if defined(_WIN32)
        if (handle) FreeLibrary(handle);
#else
        if (handle) dlclose(handle);
#endif
    }

    static ProcessorHostRecord* makeProcessor(ModuleDriver& host) {
        return static_cast<ProcessorHostRecord*>(host.make(0, 1));
    }

#if defined(_WIN32)
    HMODULE handle = nullptr;
#else
    void* handle = nullptr;
#endif
    GetPropertiesFn getProperties = nullptr;
    MakeModuleFn make = nullptr;
};

TEST_F(LoadedLibrary, DescribesModuleZeroAndRefusesModuleOne) {
    ModuleProperties properties;
    std::memset(&properties, 0x11, sizeof properties);
    // The refusal comes first so that the flags still hold the fill pattern; the accepted call
    // then fills the same record.
    EXPECT_EQ(getProperties(1, &properties), 0);
    EXPECT_EQ(properties.libraryNumber, 2190u);
    EXPECT_EQ(properties.flags, Word(-1) / 0xFF * 0x11);
    EXPECT_EQ(getProperties(0, &properties), 1);
    EXPECT_STREQ(properties.name, "Waveshaper (vlm)");
    EXPECT_STREQ(properties.id, "Velarion Waveshaper");
    EXPECT_EQ(properties.flags, 0x180u);
    EXPECT_EQ(properties.reserved3, Word(-1) / 0xFF * 0x11);
}

TEST_F(LoadedLibrary, ProcessorRecordWordsAndDispatchAnswers) {
    ModuleDriver host(make);
    ProcessorHostRecord* record = makeProcessor(host);
    ASSERT_NE(record, nullptr);
    const ProcessorDriver processor = host.processor(record);
    // Reading the record as plain words makes a moved or resized field fail here, even when the
    // header and the library were changed together.
    const Word* words = reinterpret_cast<const Word*>(record);
    // The bytes spell V, L, P, {, with the first letter in the top byte.
    EXPECT_EQ(words[0], Word(0x564C507B));
    EXPECT_EQ(words[1], 1u);
    EXPECT_EQ(words[2], host.handle());
    EXPECT_NE(words[3], 0u);
    EXPECT_EQ(words[4], 0u);
    for (int w = 8; w < 12; ++w)
        EXPECT_EQ(words[w], 0u);

    auto* reply = reinterpret_cast<const RoutineReply*>(processor.dispatch(13));
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->version, 1u);
    EXPECT_EQ(reply->routineSize, sizeof(ProcessRoutine));
    // The record already holds the entry of the routine that the reply describes. The reply itself
    // is an address carried in the signed result word.
    EXPECT_EQ(reinterpret_cast<Word>(reply->routine->entry), words[6]);
    EXPECT_EQ(reply->routine->objectOffset, 0);

    for (std::int32_t opcode : {-1, 4, 5, 7, 9, 10, 11, 14})
        EXPECT_EQ(processor.dispatch(opcode), 0);
    EXPECT_EQ(processor.dispatch(2, 0, 0, nullptr, 48000.0f), 0);
    EXPECT_EQ(processor.dispatch(3, 0, 256), 0);

    PinProperties pin;
    std::memset(&pin, 0x22, sizeof pin);
    ASSERT_EQ(processor.dispatch(6, 0, 0, &pin), 1);
    EXPECT_STREQ(pin.name, "shape");
    EXPECT_EQ(pin.direction, 0u);
    EXPECT_EQ(pin.datatype, 1u);
    EXPECT_EQ(pin.flags, 0x8500u);
    EXPECT_EQ(pin.reserved4, Word(-1) / 0xFF * 0x22);
    // Pin 2 leaves its flags unwritten, so without a new fill the 0x8500 of pin 0 would still be
    // there.
    std::memset(&pin, 0x22, sizeof pin);
    ASSERT_EQ(processor.dispatch(6, 2, 0, &pin), 1);
    EXPECT_STREQ(pin.name, "Signal Out");
    EXPECT_EQ(pin.direction, 1u);
    EXPECT_EQ(pin.flags, Word(-1) / 0xFF * 0x22); // the output pin leaves its flags word alone
    EXPECT_EQ(processor.dispatch(6, 3, 0, &pin), 0);
    EXPECT_EQ(processor.dispatch(6, -1, 0, &pin), 0);

    EXPECT_TRUE(host.requests().empty());
    EXPECT_EQ(processor.dispatch(1), 1);
}

TEST_F(LoadedLibrary, EditorRecordWordsAndItsSetUpRequests) {
    ModuleDriver host(make);
    auto* record = static_cast<EditorHostRecord*>(host.make(0, 2));
    ASSERT_NE(record, nullptr);
    const Word* words = reinterpret_cast<const Word*>(record);
    EXPECT_EQ(words[0], Word(0x564C504D));
    EXPECT_EQ(words[1], 1u);
    EXPECT_NE(words[2], 0u);
    // The handle is word 3 here but word 2 in a processor's record, so a host cannot read both
    // kinds the same way.
    EXPECT_EQ(words[3], host.handle());
    EXPECT_NE(words[4], 0u);
    for (int w = 5; w < 10; ++w)
        EXPECT_EQ(words[w], 0u);
    ASSERT_EQ(host.opcodes(), (std::vector<std::int32_t>{3, 4}));
    EXPECT_EQ(host.requests()[0].index, 100);
    EXPECT_EQ(host.requests()[0].value, 100);
    EXPECT_EQ(host.requests()[1].index, 1);
    // 13 is the routine query of a processor; the editor answers it with 0.
    EXPECT_EQ(host.editor(record).dispatch(13), 0);
    EXPECT_EQ(host.editor(record).dispatch(1), 1);
}

TEST_F(LoadedLibrary, RefusesOtherTypesAndModules) {
    ModuleDriver host(make);
    EXPECT_EQ(host.make(0, 0), nullptr);
    EXPECT_EQ(host.make(0, 3), nullptr);
    EXPECT_EQ(host.make(1, 1), nullptr);
}

TEST_F(LoadedLibrary, TwoProcessorsKeepTheirOwnSettings) {
    // One host each, so the handles differ and each log holds a single processor's requests.
    ModuleDriver firstHost(make), secondHost(make);
    ProcessorHostRecord* first = makeProcessor(firstHost);
    ProcessorHostRecord* second = makeProcessor(secondHost);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first->object, second->object);
    EXPECT_EQ(first->hostHandle, firstHost.handle());
    EXPECT_EQ(second->hostHandle, secondHost.handle());
    // Each opens with its own table variable (request 20's index) and its own record in every request.
    firstHost.processor(first).open();
    secondHost.processor(second).open();
    std::vector<SignedWord> tableVariables;
    for (const ModuleDriver* host : {&firstHost, &secondHost}) {
        for (const auto& request : host->requests()) {
            if (request.opcode == 20) tableVariables.push_back(request.index);
            EXPECT_EQ(request.record, host == &firstHost ? first : second);
        }
    }
    ASSERT_EQ(tableVariables.size(), 2u);
    EXPECT_NE(tableVariables[0], tableVariables[1]);
    EXPECT_EQ(firstHost.processor(first).close(), 1);
    EXPECT_EQ(secondHost.processor(second).close(), 1);
}

} // namespace
} // namespace vl
