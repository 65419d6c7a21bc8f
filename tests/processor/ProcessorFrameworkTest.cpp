// The processor framework as the host sees it: record, dispatch map, routine switching, events, plug walk.
#include "processor/ProcessorEntries.h"
#include "processor/ProcessorModule.h"
#include "support/ModuleDriver.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace vl {
namespace {

using test::ModuleDriver;

// A processor that records which virtual operations the framework calls, and offers scripted pins.
class ProbeProcessor : public ProcessorModule {
  public:
    // What getPinProperties hands out for one pin. The tests set these before open(), which reads
    // them to build the plugs.
    struct Pin {
        Word flags;
        Word datatype;
        void* variable;
    };

    explicit ProbeProcessor(ModuleDriver& host) : ProcessorModule(ModuleDriver::callback(), host.handle()) {}
    // Takes the callback directly, so that a test can pass a null one.
    ProbeProcessor(HostCallback callback, Word handle) : ProcessorModule(callback, handle) {}

    // The text holds the state at the time of the call; a one-off change has fallen back to 0 by
    // the time a test could ask the plug.
    void onPlugStateChange(Plug& plug) override {
        calls.push_back("change " + std::to_string(plug.getIndex()) + " state " +
                        std::to_string(plug.getState()));
    }
    void close() override { calls.push_back("close"); }
    bool getPinProperties(std::int32_t index, PinProperties* properties) override {
        // Logged before the range check, so a read that is refused shows up as well.
        pinReads.push_back(index);
        if (index < 0 || index >= std::int32_t(pins.size())) return false;
        // Writes these three fields and leaves the rest of the record as the caller had it. The
        // opcode 6 test depends on that to find its fill pattern afterwards.
        properties->flags = pins[std::size_t(index)].flags;
        properties->datatype = pins[std::size_t(index)].datatype;
        properties->variable = pins[std::size_t(index)].variable;
        return true;
    }
    void onHostOpcode8() override { calls.push_back("op8"); }
    void onHostOpcode8Index(std::int32_t index) override {
        calls.push_back("op8 index " + std::to_string(index));
    }
    void onHostOpcode12(std::int32_t value, std::int32_t index, void*) override {
        calls.push_back("op12 " + std::to_string(value) + " " + std::to_string(index));
    }
    void onEventType2(Word stamp, std::int32_t intValue, std::uint32_t extra) override {
        calls.push_back("event2 " + std::to_string(stamp) + " " + std::to_string(intValue) + " " +
                        std::to_string(extra));
    }

    std::vector<Pin> pins;
    std::vector<std::string> calls;
    std::vector<std::int32_t> pinReads;
};

// Calls through the record, as a host does.
SignedWord dispatchThroughRecord(ModuleDriver& host, ProcessorModule& processor, std::int32_t opcode,
                                 SignedWord index = 0, std::int32_t value = 0, void* ptr = nullptr,
                                 float opt = 0.0f) {
    return host.processor(processor.hostRecord()).dispatch(opcode, index, value, ptr, opt);
}

void deliver(ModuleDriver& host, ProcessorModule& processor, HostEvent event) {
    host.processor(processor.hostRecord()).deliver(event);
}

TEST(ProcessorFramework, ConstructionFillsTheRecordAndMakesNoRequest) {
    ModuleDriver host;
    ProbeProcessor processor(host);
    const ProcessorHostRecord& record = *processor.hostRecord();
    EXPECT_EQ(record.magic, Word(0x564C507B)); // "VLP{"
    EXPECT_EQ(record.version, 1u);
    EXPECT_EQ(record.hostHandle, host.handle());
    // The record must hold the address of the ProcessorModule part. Casting to that class before
    // void* keeps the comparison right even if a derived class placed this base at another
    // address.
    EXPECT_EQ(record.object, static_cast<void*>(static_cast<ProcessorModule*>(&processor)));
    EXPECT_EQ(record.reserved4, 0u);
    EXPECT_EQ(record.dispatchEntry, &processorDispatchEntry);
    EXPECT_EQ(record.currentRoutine, &ProcessorModule::doNothing);
    EXPECT_EQ(record.eventEntry, &processorEventEntry);
    for (Word word : record.reserved8)
        EXPECT_EQ(word, 0u);
    // The values in force until the host sends its own through the dispatch entry.
    EXPECT_FLOAT_EQ(processor.getSampleRate(), 44100.0f);
    EXPECT_EQ(processor.getBlockSize(), 1024);
    EXPECT_TRUE(host.requests().empty());
}

TEST(ProcessorFramework, OpcodeThirteenAnswersTheOneSharedReplyNamingTheAskingProcessor) {
    ModuleDriver host;
    ProbeProcessor first(host), second(host);
    auto* reply = reinterpret_cast<const RoutineReply*>(
        dispatchThroughRecord(host, first, VL_PROCESSOR_OP_GET_ROUTINE));
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->version, 1u);
    EXPECT_EQ(reply->routineSize, sizeof(ProcessRoutine));
    EXPECT_EQ(reply->reserved, 0u);
    EXPECT_EQ(reply->routine->entry, first.hostRecord()->currentRoutine);
    // Kept aside because the next request overwrites this field in the shared reply.
    const ProcessRoutine* firstRoutine = reply->routine;

    auto* again = reinterpret_cast<const RoutineReply*>(
        dispatchThroughRecord(host, second, VL_PROCESSOR_OP_GET_ROUTINE));
    // The same reply comes back, now pointing at the second processor's routine. A host therefore
    // has to use or copy the answer before it asks another processor.
    EXPECT_EQ(again, reply);
    EXPECT_NE(reply->routine, firstRoutine);
    EXPECT_EQ(reply->routine->entry, second.hostRecord()->currentRoutine);
#if defined(_WIN32) && !defined(_WIN64)
    // Four members of 4 bytes each. A host built for this layout relies on the size; other builds
    // are only checked against sizeof.
    EXPECT_EQ(reply->routineSize, 16u);
#endif
}

TEST(ProcessorFramework, UnknownOpcodesAnswerZeroAndCallNothing) {
    ModuleDriver host;
    ProbeProcessor processor(host);
    for (std::int32_t opcode : {-1, 4, 5, 7, 9, 10, 11, 14, 99})
        EXPECT_EQ(dispatchThroughRecord(host, processor, opcode, 1, 2, nullptr, 3.0f), 0) << opcode;
    EXPECT_TRUE(processor.calls.empty());
    EXPECT_TRUE(host.requests().empty());
}

TEST(ProcessorFramework, SampleRateAndBlockSizeAreStored) {
    ModuleDriver host;
    ProbeProcessor processor(host);
    // The sample rate travels in the float argument and the block size in the integer value. Both
    // calls answer 0 although they are handled, so 0 alone does not mark an unknown opcode.
    EXPECT_EQ(
        dispatchThroughRecord(host, processor, VL_PROCESSOR_OP_SET_SAMPLE_RATE, 0, 0, nullptr, 48000.0f), 0);
    EXPECT_EQ(dispatchThroughRecord(host, processor, VL_PROCESSOR_OP_SET_BLOCK_SIZE, 0, 64), 0);
    EXPECT_FLOAT_EQ(processor.getSampleRate(), 48000.0f);
    EXPECT_EQ(processor.getBlockSize(), 64);
}

TEST(ProcessorFramework, OpcodeEightCallsTheIndexOperationOnlyForPositiveIndices) {
    ModuleDriver host;
    ProbeProcessor processor(host);
    // Index 3 gives two calls, the plain operation and then the one with the index. Indices 0 and
    // -2 give the plain one alone, which makes four entries in all.
    dispatchThroughRecord(host, processor, VL_PROCESSOR_OP_HOST_OPCODE_8, 3);
    dispatchThroughRecord(host, processor, VL_PROCESSOR_OP_HOST_OPCODE_8, 0);
    dispatchThroughRecord(host, processor, VL_PROCESSOR_OP_HOST_OPCODE_8, -2);
    EXPECT_EQ(processor.calls, (std::vector<std::string>{"op8", "op8 index 3", "op8", "op8"}));
}

TEST(ProcessorFramework, OpcodeTwelvePassesValueBeforeIndex) {
    ModuleDriver host;
    ProbeProcessor processor(host);
    // Index 5 and value 7 go in, and the processor receives 7 first.
    dispatchThroughRecord(host, processor, VL_PROCESSOR_OP_HOST_OPCODE_12, 5, 7);
    EXPECT_EQ(processor.calls, (std::vector<std::string>{"op12 7 5"}));
}

TEST(ProcessorFramework, OpcodeSixFillsTheHostsRecordWithoutClearingIt) {
    ModuleDriver host;
    ProbeProcessor processor(host);
    processor.pins = {{0x10, 5, nullptr}};
    PinProperties pin;
    // A fill that is neither zero nor a likely field value, so clearing the record would show.
    std::memset(&pin, 0xAB, sizeof pin);
    EXPECT_EQ(dispatchThroughRecord(host, processor, VL_PROCESSOR_OP_GET_PIN_PROPERTIES, 0, 0, &pin), 1);
    EXPECT_EQ(pin.flags, 0x10u);
    // Word(-1) / 0xFF is a word whose bytes are all 01; times 0xAB it has AB in each byte,
    // whatever the width of Word.
    EXPECT_EQ(pin.reserved4, Word(-1) / 0xFF * 0xAB); // untouched
    // There is one pin, so index 1 is refused. A null record is refused as well, even for a pin
    // that exists.
    EXPECT_EQ(dispatchThroughRecord(host, processor, VL_PROCESSOR_OP_GET_PIN_PROPERTIES, 1, 0, &pin), 0);
    EXPECT_EQ(dispatchThroughRecord(host, processor, VL_PROCESSOR_OP_GET_PIN_PROPERTIES, 0, 0, nullptr), 0);
}

TEST(ProcessorFramework, CloseRunsCloseThenDeletesTheObject) {
    ModuleDriver host;
    // Static because a local class cannot use an automatic variable of the function around it. It
    // is reset below since it keeps its value if the test runs again in one process.
    static bool destroyed;
    destroyed = false;
    struct Closing : ProbeProcessor {
        using ProbeProcessor::ProbeProcessor;
        ~Closing() override { destroyed = true; }
    };
    // Made with new because the close opcode deletes it. The pointer is dangling after the
    // dispatch, so only the flag and the answer are checked.
    auto* processor = new Closing(host);
    EXPECT_EQ(dispatchThroughRecord(host, *processor, VL_PROCESSOR_OP_CLOSE), 1);
    EXPECT_TRUE(destroyed);
}

TEST(ProcessorFramework, RoutineChangesAreToldOnlyWhenTheRoutineReallyChanges) {
    ModuleDriver host;
    ProbeProcessor processor(host);
    // It captures nothing, so it converts to a plain function pointer that differs from doNothing.
    auto other = [](void*, std::int32_t, std::int32_t) {};
    ProcessRoutineEntry otherEntry = other;

    // Equal to the routine set at construction, so the host hears nothing.
    processor.setProcessRoutine(ProcessRoutine{&ProcessorModule::doNothing, 0, 0, 0});
    EXPECT_TRUE(host.requests().empty());

    processor.setProcessRoutine(ProcessRoutine{otherEntry, 0, 0, 0});
    ASSERT_EQ(host.opcodes(), (std::vector<std::int32_t>{22}));
    EXPECT_EQ(host.requests()[0].record, processor.hostRecord());
    EXPECT_EQ(processor.hostRecord()->currentRoutine, otherEntry);

    // The whole routine is compared, not just its entry: the record's entry stays the same, yet
    // the host is told a second time.
    processor.setProcessRoutine(ProcessRoutine{otherEntry, 4, 0, 0}); // same entry, other offset
    EXPECT_EQ(host.opcodes().size(), 2u);
}

TEST(ProcessorFramework, RoutineEqualityIgnoresTheOtherWordsOnlyForANullEntry) {
    // With no entry there is nothing to run, so the remaining words cannot matter. With an entry
    // they do, as the second pair shows.
    ProcessRoutine a{nullptr, 1, 2, 3}, b{nullptr, 0, 0, 0};
    EXPECT_TRUE(sameRoutine(a, b));
    ProcessRoutine c{&ProcessorModule::doNothing, 1, 0, 0}, d{&ProcessorModule::doNothing, 0, 0, 0};
    EXPECT_FALSE(sameRoutine(c, d));
}

TEST(ProcessorFramework, RequestsWithoutACallbackAnswerZero) {
    ProbeProcessor processor(nullptr, 0);
    EXPECT_EQ(processor.callHost(3), 0);
    // A pin is on offer, but the plug count is itself a request and gets 0 here, so open() makes
    // no plug from it.
    processor.pins = {{0, 5, nullptr}};
    processor.open(); // plug count 0: no plugs
    EXPECT_EQ(processor.plugCount(), 0);
}

// One run of open(): the pins the processor offers, the plug count the host answers, and what each
// plug should then hold. The two expected lists run in parallel, one entry per plug.
struct PlugWalkCase {
    const char* name;
    SignedWord hostCount;
    std::vector<ProbeProcessor::Pin> pins;
    std::vector<std::int32_t> expectedDatatypes; // per plug position; -1 for a plug left uninitialised
    std::vector<bool> expectedVariables;         // per plug position: bound to its pin's variable
};

class PlugWalk : public ::testing::TestWithParam<PlugWalkCase> {};

TEST_P(PlugWalk, GivesEveryPinItsPlugAsTheFlagsSay) {
    const PlugWalkCase& c = GetParam();
    ModuleDriver host;
    host.answer(VL_PROCESSOR_REQ_PLUG_COUNT, c.hostCount);
    ProbeProcessor processor(host);
    // Used for their addresses only and never read. A case may offer at most four pins.
    int variables[4];
    processor.pins = c.pins;
    // The variables are assigned here because their addresses do not exist when the case table is
    // built; that is why the table has nullptr throughout.
    for (std::size_t p = 0; p < processor.pins.size(); ++p)
        processor.pins[p].variable = &variables[p];
    processor.open();
    // Has to stop the test on a mismatch, because the loop below indexes the expected lists by
    // plug.
    ASSERT_EQ(processor.plugCount(), std::int32_t(c.expectedDatatypes.size())) << c.name;
    for (std::int32_t k = 0; k < processor.plugCount(); ++k) {
        Plug& plug = processor.getPlug(k);
        EXPECT_EQ(plug.getIndex(), k) << c.name;
        // Such a plug exists and knows its index, but has no owner because no pin was left for it.
        if (c.expectedDatatypes[std::size_t(k)] < 0) {
            EXPECT_EQ(plug.getOwner(), nullptr) << c.name << " plug " << k;
            continue;
        }
        EXPECT_EQ(plug.getOwner(), &processor) << c.name << " plug " << k;
        EXPECT_EQ(plug.getDatatype(), c.expectedDatatypes[std::size_t(k)]) << c.name << " plug " << k;
        auto* value = static_cast<int*>(plug.getValuePtr());
        // A plug bound to its pin's variable points into the array. One with storage of its own
        // points elsewhere.
        const bool bound = value >= variables && value < variables + 4;
        EXPECT_EQ(bound, bool(c.expectedVariables[std::size_t(k)])) << c.name << " plug " << k;
    }
}

// In the second case the 0x0400 pin is skipped, so pin 1 becomes plug 0. The last pin, flagged
// 0x0008, then serves plugs 1 to 3, and only the first of them gets its variable. Without that
// flag, surplus plugs stay uninitialised, as in the fourth case. In the first case 0x8500 contains
// the 0x0400 bit too, yet its pin gets a plug, so that bit alone does not decide.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlugWalk,
    ::testing::Values(PlugWalkCase{"waveshaper pins",
                                   3,
                                   {{0x8500, 1, nullptr}, {1, 5, nullptr}, {0, 5, nullptr}},
                                   {1, 5, 5},
                                   {true, true, true}},
                      PlugWalkCase{"skipped pin and repeated last",
                                   4,
                                   {{0x0400, 1, nullptr}, {0, 6, nullptr}, {0x0008, 8, nullptr}},
                                   {6, 8, 8, 8},
                                   {true, true, false, false}},
                      PlugWalkCase{"host counts fewer plugs",
                                   2,
                                   {{0, 1, nullptr}, {0, 5, nullptr}, {0, 6, nullptr}},
                                   {1, 5},
                                   {true, true}},
                      PlugWalkCase{"host counts more plugs than pins",
                                   4,
                                   {{0, 1, nullptr}, {0, 5, nullptr}},
                                   {1, 5, -1, -1},
                                   {true, true, false, false}},
                      PlugWalkCase{"no plug count", 0, {{0, 1, nullptr}}, {}, {}},
                      PlugWalkCase{"negative plug count", -3, {{0, 1, nullptr}}, {}, {}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique: "no plug count" becomes "no_plug_count". Two cases that differ only in
        // punctuation would clash.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(ProcessorFramework, HostCountingFewerPlugsStillReadsTheNextPin) {
    ModuleDriver host;
    host.answer(VL_PROCESSOR_REQ_PLUG_COUNT, 2);
    ProbeProcessor processor(host);
    processor.pins = {{0, 1, nullptr}, {0, 5, nullptr}, {0, 6, nullptr}};
    processor.open();
    // pins 0 and 1 become plugs, pin 2 is read but gets none, then the last examined pin is read again
    EXPECT_EQ(processor.pinReads, (std::vector<std::int32_t>{0, 1, 2, 1}));
}

TEST(ProcessorFramework, PlugStateEventReachesTheOwnerAndAOneOffChangeFallsBack) {
    ModuleDriver host;
    host.answer(VL_PROCESSOR_REQ_PLUG_COUNT, 2);
    ProbeProcessor processor(host);
    processor.pins = {{0, 1, nullptr}, {0, 5, nullptr}};
    processor.open();
    // The third value is the new state and the fifth the position of the plug, here both 1.
    deliver(host, processor, HostEvent{0, VL_EVENT_PLUG_STATE, 1, 0, 1, 0});
    EXPECT_EQ(processor.calls, (std::vector<std::string>{"change 1 state 1"}));
    EXPECT_EQ(processor.getPlug(1).getState(), 0);
}

TEST(ProcessorFramework, EventsForPlugsThatDoNotExistAreIgnored) {
    ModuleDriver host;
    ProbeProcessor processor(host);
    // No plug exists yet, so even position 0 is out of range.
    deliver(host, processor, HostEvent{0, VL_EVENT_PLUG_STATE, 1, 0, 0, 0}); // before open
    host.answer(VL_PROCESSOR_REQ_PLUG_COUNT, 2);
    processor.pins = {{0, 1, nullptr}, {0, 5, nullptr}};
    processor.open();
    // Position 2 is the first one past the end. Word(-1) is the largest position; treated as
    // signed it would be -1 and pass a test for "less than the count".
    for (Word position : {Word(2), Word(1000), Word(-1)})
        deliver(host, processor, HostEvent{0, VL_EVENT_PLUG_STATE, 1, 0, position, 0});
    EXPECT_TRUE(processor.calls.empty());
}

TEST(ProcessorFramework, UninitialisedPlugsStoreTheirStateAndTellNobody) {
    ModuleDriver host;
    host.answer(VL_PROCESSOR_REQ_PLUG_COUNT, 3);
    ProbeProcessor processor(host);
    // One pin for three plugs leaves plugs 1 and 2 without an owner. The event for plug 2 must
    // store its state without calling through the null owner, and state 2 stays since it is no
    // one-off change.
    processor.pins = {{0, 1, nullptr}};
    processor.open();
    deliver(host, processor, HostEvent{0, VL_EVENT_PLUG_STATE, 2, 0, 2, 0});
    EXPECT_TRUE(processor.calls.empty());
    EXPECT_EQ(processor.getPlug(2).getState(), 2);
}

TEST(ProcessorFramework, EventTypeTwoHandsOnTheLowSixteenBitsOfItsExtraValue) {
    ModuleDriver host;
    ProbeProcessor processor(host);
    // The low half of 0x12345678 is 0x5678, which is 22136. The stamp and the negative value
    // arrive unchanged.
    deliver(host, processor, HostEvent{77, VL_EVENT_TYPE_2, -4, 0x12345678, 0, 0});
    deliver(host, processor, HostEvent{0, 7, 1, 0, 0, 0}); // any other type changes nothing
    EXPECT_EQ(processor.calls, (std::vector<std::string>{"event2 77 -4 22136"}));
}

TEST(ProcessorFramework, NullEventAtTheEntryDoesNothing) {
    ModuleDriver host;
    ProbeProcessor processor(host);
    host.processor(processor.hostRecord()).deliver(nullptr);
    EXPECT_TRUE(processor.calls.empty());
}

namespace scheduled {
// A scheduled call is named by the address of a plain function, which cannot carry a test's own
// data, so the count lives here. Each test that uses it sets it to 0 first.
int runs = 0;
void bump(ProcessorModule&) {
    ++runs;
}
} // namespace scheduled

TEST(ProcessorFramework, ScheduledCallsRunWhenTheirEventArrives) {
    ModuleDriver host;
    HostEvent sent{};
    host.answerWith([&](const test::HostRequest& request) {
        // The event is copied while the request is being answered, so the test can deliver it
        // later without relying on the sender's object still being there.
        if (request.opcode == VL_PROCESSOR_REQ_ADD_EVENT) sent = *static_cast<HostEvent*>(request.ptr);
        // The answer to the request is also what scheduleCall returns, which the test checks.
        return SignedWord(1);
    });
    ProbeProcessor processor(host);
    scheduled::runs = 0;
    EXPECT_EQ(processor.scheduleCall(42, &scheduled::bump), 1);
    EXPECT_EQ(sent.stamp, 42u);
    EXPECT_EQ(sent.type, VL_EVENT_SCHEDULED_CALL);
    EXPECT_EQ(sent.pointerValue, reinterpret_cast<Word>(&scheduled::bump));
    EXPECT_EQ(sent.reserved, 0u);
    // Scheduling alone runs nothing: the function is called when the host hands the same event
    // back.
    deliver(host, processor, sent);
    EXPECT_EQ(scheduled::runs, 1);
}

TEST(ProcessorFramework, TypeTwentyOneEventsNamingAnUnscheduledAddressRunNothing) {
    ModuleDriver host;
    ProbeProcessor processor(host);
    scheduled::runs = 0;
    // bump is a real function, but this processor never scheduled it, so a matching type and a
    // callable address are not enough. The next event names an address that is no function at all;
    // calling it would most likely crash the test.
    deliver(host, processor,
            HostEvent{0, VL_EVENT_SCHEDULED_CALL, 0, 0, reinterpret_cast<Word>(&scheduled::bump), 0});
    deliver(host, processor, HostEvent{0, VL_EVENT_SCHEDULED_CALL, 0, 0, 0x1234, 0});
    EXPECT_EQ(scheduled::runs, 0);
}

} // namespace
} // namespace vl
