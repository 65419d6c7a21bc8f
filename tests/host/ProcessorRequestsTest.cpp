// The host's answers to a processor's requests, made through the host's callback with the processor's own
// record as the module makes them: the waveshaper's processor, whose host gave it three plugs.
#include "LoadedModule.h"

#include "core/Callback.h"

#include <string>
#include <vector>

namespace vl::host::test {
namespace {

// Gives each test one instance with one processor, and helpers that send requests under a
// processor's own record.
class ProcessorRequests : public WithModule {
  protected:
    std::unique_ptr<Instance> instance = host.newInstance();
    // Must stay below the instance, since members are initialised in declaration order. Tests keep
    // using this reference after adding further processors.
    Processor& p = instance->addProcessor(44100.0f, 64);

    // Takes the sender explicitly, for tests that compare processors; the member overload below
    // sends from p and leaves opt at 0.
    static SignedWord ask(Processor& from, std::int32_t opcode, SignedWord index = 0, std::int32_t value = 0,
                          void* ptr = nullptr, float opt = 0.0f) {
        return hostCallback(from.recordAddress(), opcode, index, value, ptr, opt);
    }
    SignedWord ask(std::int32_t opcode, SignedWord index = 0, std::int32_t value = 0, void* ptr = nullptr) {
        return ask(p, opcode, index, value, ptr);
    }
    // Summed over the plugs, so a report that landed on the wrong one would show too.
    std::int32_t reportsOnEveryPlug() const {
        std::int32_t sum = 0;
        for (std::int32_t plug = 0; plug < p.plugCount(); ++plug)
            sum += p.stateReports(plug);
        return sum;
    }
};

TEST_F(ProcessorRequests, PlugRequestsAnswerForThePlugsGivenAndForNoIndexAtOrPastTheirCount) {
    ASSERT_EQ(p.plugCount(), 3);
    ASSERT_EQ(ask(VL_PROCESSOR_REQ_PLUG_COUNT), 3);
    // The indices sit on both sides of each limit: -1 and 0 at the bottom, 2 and 3 at the top,
    // then the largest 32-bit value.
    const struct {
        SignedWord index;
        bool plug;
    } cases[] = {{-1, false}, {0, true}, {1, true}, {2, true}, {3, false}, {4, false}, {0x7fffffff, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(ask(VL_PROCESSOR_REQ_PLUG_QUERY_1, c.index), c.plug ? 1 : 0)
            << "request 1, index " << c.index;
        EXPECT_EQ(ask(VL_PROCESSOR_REQ_PLUG_BUFFER, c.index) != 0, c.plug) << "request 7, index " << c.index;

        // A state report is kept for its plug, with the clock it passes; one for no plug changes nothing.
        const std::int32_t before = reportsOnEveryPlug();
        // Differs per plug, 700 for plug 0 and 702 for plug 2, so a clock kept under the wrong
        // plug is caught. It travels in the pointer argument as a plain number and is not an
        // address.
        const SignedWord clock = 700 + c.index;
        ask(VL_PROCESSOR_REQ_PLUG_STATE, c.index, VL_PLUG_STREAMING, reinterpret_cast<void*>(clock));
        EXPECT_EQ(reportsOnEveryPlug(), before + (c.plug ? 1 : 0)) << "request 0, index " << c.index;
        if (!c.plug) continue;
        const auto plug = std::int32_t(c.index);
        EXPECT_EQ(p.reportedState(plug), VL_PLUG_STREAMING) << plug;
        EXPECT_EQ(p.reportedClock(plug), clock) << plug;
    }
    // Reading the state of a plug outside the range gives -1 instead of a stored state.
    for (std::int32_t past : {-1, 3})
        EXPECT_EQ(p.reportedState(past), -1) << past;
}

// Two reports in a row are not merged: the count rises by two, while state and clock are those of
// the second, 9 and not 5.
TEST_F(ProcessorRequests, EveryStateReportOfAPlugCountsAndTheLastOneStands) {
    const std::int32_t before = p.stateReports(1);
    ask(VL_PROCESSOR_REQ_PLUG_STATE, 1, VL_PLUG_CHANGED, reinterpret_cast<void*>(SignedWord(5)));
    ask(VL_PROCESSOR_REQ_PLUG_STATE, 1, VL_PLUG_STEADY, reinterpret_cast<void*>(SignedWord(9)));
    EXPECT_EQ(p.stateReports(1), before + 2);
    EXPECT_EQ(p.reportedState(1), VL_PLUG_STEADY);
    EXPECT_EQ(p.reportedClock(1), 9);
}

TEST_F(ProcessorRequests, OutputSettledPutsTheProcessorToSleepUntilItsNextEvent) {
    const std::int32_t before = p.settledReports();
    EXPECT_FALSE(p.sleeping());
    EXPECT_EQ(ask(VL_PROCESSOR_REQ_OUTPUT_SETTLED), 0);
    EXPECT_TRUE(p.sleeping());
    // Asked again while already asleep: the report is still counted, which makes two.
    ask(VL_PROCESSOR_REQ_OUTPUT_SETTLED);
    EXPECT_EQ(p.settledReports(), before + 2);
    // Reporting a pin queues or delivers an event to the processor, and that ends the sleep.
    p.reportPin(1, VL_PLUG_STREAMING);
    EXPECT_FALSE(p.sleeping());
}

TEST_F(ProcessorRequests, TheInstanceAnswersItsNumberAndClockAndEveryOtherOpcodeZero) {
    // A fresh instance's clock starts at 0, so both clock requests below must answer 40.
    instance->run(40);
    const struct {
        std::int32_t opcode;
        SignedWord answer;
    } cases[] = {{VL_PROCESSOR_REQ_TABLE_NUMBER, SignedWord(instance->number())},
                 {VL_PROCESSOR_REQ_SAMPLE_CLOCK, 40},
                 {VL_PROCESSOR_REQ_PLUG_BUFFER_CLOCK, 40},
                 {VL_PROCESSOR_REQ_PLUG_REQUEST_4, 0},
                 {VL_PROCESSOR_REQ_ROUTINE_CHANGED, 0},
                 {-1, 0},
                 {99, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ask(c.opcode, 1, 2), c.answer) << "request " << c.opcode;
    // Same host, second instance: the number must follow the instance that owns the asking
    // processor.
    auto other = host.newInstance();
    EXPECT_NE(ask(other->addProcessor(44100.0f, 64), VL_PROCESSOR_REQ_TABLE_NUMBER),
              SignedWord(instance->number()));
}

TEST_F(ProcessorRequests, SharedArraysGoByNameToEveryProcessorOfTheHost) {
    Processor& second = instance->addProcessor(44100.0f, 64);
    const std::string longName(300, 'n');
    struct Case {
        Processor* from;
        const char* name;
        std::int32_t length;
        bool given;
    };
    // Order matters: the first row creates "shared" with 100 elements, and the rows after it are
    // granted or refused against that length.
    const Case cases[] = {
        {&p, "shared", 100, true},
        {&second, "shared", 100, true}, // the same name: the same array
        {&second, "shared", 50, true},  // a shorter ask fits in it
        {&p, "shared", 101, false},     // a longer one cannot grow it
        {&p, "other", 8, true},         // another name: another array
        {&p, "none", 0, false},
        {&p, "none", -4, false},
        {&p, "none", SharedArrays::longest + 1, false},
        {&p, nullptr, 8, false},
        {&p, longName.c_str(), 8, true}, // read up to the longest name
    };
    // One slot per case, so the checks after the loop can compare arrays by row number; refused
    // rows stay null.
    float* arrays[sizeof cases / sizeof cases[0]] = {};
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        float* variable = nullptr;
        // The address of the caller's variable travels in the index, the length in the value and
        // the name in the pointer. A granted ask fills the variable and answers non-zero.
        const SignedWord answer =
            ask(*c.from, VL_PROCESSOR_REQ_SHARED_ARRAY, reinterpret_cast<SignedWord>(&variable), c.length,
                const_cast<char*>(c.name), -1.0f);
        EXPECT_EQ(answer != 0, c.given) << k;
        EXPECT_EQ(variable != nullptr, c.given) << k << ": the variable holds the array or is left alone";
        arrays[k] = variable;
        if (c.given) {
            // The processor remembers the array it was last given.
            EXPECT_EQ(c.from->sharedArray(), variable) << k;
        }
    }
    EXPECT_EQ(arrays[0], arrays[1]);
    EXPECT_EQ(arrays[0], arrays[2]);
    EXPECT_NE(arrays[4], arrays[0]);
    // New arrays start at zero; the -1.0f sent along with each ask does not appear in them.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(arrays[0][i], 0.0f) << i;
    // The 300 character name is cut to longestArrayName, and the array is filed under the cut
    // name.
    EXPECT_EQ(host.sharedArrays().find(longName.substr(0, Processor::longestArrayName)), arrays[9]);
    EXPECT_EQ(p.sharedArrayName(), longName.substr(0, Processor::longestArrayName));
    // Name and length would do here, but with index 0 there is no variable to fill, so the ask is
    // refused.
    EXPECT_EQ(ask(VL_PROCESSOR_REQ_SHARED_ARRAY, 0, 8, const_cast<char*>("no variable")), 0);
}

} // namespace
} // namespace vl::host::test
