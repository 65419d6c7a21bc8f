// Plugs: binding to a pin, state reports, and the requests that name a pin.
#include "processor/Plug.h"
#include "processor/ProcessorModule.h"
#include "support/ModuleDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace vl {
namespace {

using test::ModuleDriver;

// Stands in for a real processor as the plug's owner. It stores the state the plug holds during
// the callback, so a test can compare that with what getState returns once setState is done.
class OwnerProbe : public ProcessorModule {
  public:
    explicit OwnerProbe(ModuleDriver& host) : ProcessorModule(ModuleDriver::callback(), host.handle()) {}
    void onPlugStateChange(Plug& plug) override { seenStates.push_back(plug.getState()); }
    std::vector<std::int32_t> seenStates;
};

TEST(Plug, WithAVariableItPointsThereAndAsksNothing) {
    ModuleDriver host;
    OwnerProbe owner(host);
    float* buffer = nullptr;
    Plug plug;
    // The plug keeps the address of the caller's pointer, not the pointer itself, so buffer may
    // still be null here and be set later.
    plug.init(&owner, 2, 5, &buffer);
    EXPECT_EQ(plug.getValuePtr(), &buffer);
    EXPECT_EQ(plug.getInlineValue(), 0u);
    EXPECT_EQ(plug.getState(), 0);
    EXPECT_TRUE(host.requests().empty());
}

TEST(Plug, AudioWithoutAVariableAsksTheHostForItsBufferOnce) {
    ModuleDriver host;
    // The answer has to be in place before init, because init itself sends the request.
    host.answer(VL_PROCESSOR_REQ_PLUG_BUFFER, 0x5000);
    OwnerProbe owner(host);
    Plug plug;
    plug.init(&owner, 3, 5, nullptr);
    ASSERT_EQ(host.requests().size(), 1u);
    const auto& request = host.requests()[0];
    EXPECT_EQ(request.opcode, 7);
    EXPECT_EQ(request.index, 3);
    EXPECT_EQ(request.value, 0);
    EXPECT_EQ(request.ptr, nullptr);
    EXPECT_EQ(request.opt, 0.0f);
    EXPECT_EQ(request.record, owner.hostRecord());
    ASSERT_NE(plug.getValuePtr(), nullptr);
    // getValuePtr leads to a word that holds the host's answer, one step short of the buffer.
    // 0x5000 is only compared, never followed as an address.
    EXPECT_EQ(*static_cast<Word*>(plug.getValuePtr()), 0x5000u);
}

TEST(Plug, OnlyDatatypesZeroFourFiveSixAndEightGetInlineStorage) {
    ModuleDriver host;
    OwnerProbe owner(host);
    // Datatype 5 is left out because it asks the host for a buffer, which would break the check
    // below that no request was sent.
    for (std::int32_t datatype : {0, 4, 6, 8}) {
        Plug plug;
        plug.init(&owner, 0, datatype, nullptr);
        ASSERT_NE(plug.getValuePtr(), nullptr) << datatype;
        EXPECT_EQ(*static_cast<Word*>(plug.getValuePtr()), 0u) << datatype;
    }
    for (std::int32_t datatype : {1, 2, 3, 7, 9, -1}) {
        Plug plug;
        plug.init(&owner, 0, datatype, nullptr);
        EXPECT_EQ(plug.getValuePtr(), nullptr) << datatype;
    }
    EXPECT_TRUE(host.requests().empty());
}

TEST(Plug, AOneOffChangeIsSeenByTheOwnerThenFallsBackToSteady) {
    ModuleDriver host;
    OwnerProbe owner(host);
    Plug plug;
    plug.init(&owner, 1, 5, nullptr);
    // Without a variable, init has already asked for a buffer. Dropping that request lets the last
    // check speak for setState alone.
    host.clear();
    plug.setState(1);
    EXPECT_EQ(owner.seenStates, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(plug.getState(), 0);
    // State 2 stays, unlike 1, and setting it again still calls the owner: a repeated state is not
    // filtered out.
    plug.setState(2);
    plug.setState(2);
    EXPECT_EQ(owner.seenStates, (std::vector<std::int32_t>{1, 2, 2}));
    EXPECT_EQ(plug.getState(), 2);
    EXPECT_TRUE(host.requests().empty());
}

TEST(Plug, RequestsPassThePlugIndexAndLeaveTheStateAlone) {
    ModuleDriver host;
    host.answer(VL_PROCESSOR_REQ_PLUG_QUERY_1, 9);
    host.answer(VL_PROCESSOR_REQ_PLUG_REQUEST_4, 44);
    OwnerProbe owner(host);
    float* buffer = nullptr;
    Plug plug;
    // Binding to a variable keeps init silent, so the log holds exactly the three requests made
    // below.
    plug.init(&owner, 2, 5, &buffer);
    int marker = 0;
    // The first argument travels as an integer in the request's ptr field, the second in value.
    plug.sendState(1234, 1);
    EXPECT_TRUE(plug.plugQuery1());
    EXPECT_EQ(plug.plugRequest4(&marker, 6), 44);
    EXPECT_EQ(plug.getState(), 0);
    ASSERT_EQ(host.opcodes(), (std::vector<std::int32_t>{0, 1, 4}));
    const auto& sent = host.requests();
    EXPECT_EQ(sent[0].index, 2);
    EXPECT_EQ(sent[0].value, 1);
    EXPECT_EQ(reinterpret_cast<SignedWord>(sent[0].ptr), 1234);
    EXPECT_EQ(sent[1].index, 2);
    EXPECT_EQ(sent[2].value, 6);
    EXPECT_EQ(sent[2].ptr, &marker);
}

TEST(Plug, OnAMadeProcessorTheHostSaysYesOnlyForPositionsBelowThePlugCountItGave) {
    ModuleDriver host;
    const test::ProcessorDriver shaper = host.makeProcessor();
    shaper.open();
    auto& owner = *static_cast<ProcessorModule*>(shaper.object());
    EXPECT_EQ(owner.plugCount(), 3);
    float* buffer = nullptr;
    // With 3 plugs the valid positions are 0 to 2, so the cases sit on both sides of each bound.
    const struct {
        std::int32_t position;
        bool plug;
    } cases[] = {{-1, false}, {0, true}, {2, true}, {3, false}, {4, false}};
    for (const auto& c : cases) {
        Plug plug;
        plug.init(&owner, c.position, 5, &buffer);
        EXPECT_EQ(plug.plugQuery1(), c.plug) << c.position;
    }
}

TEST(Plug, CurrentSampleReadsTheBufferAtTheClockDifference) {
    ModuleDriver host;
    host.answer(VL_PROCESSOR_REQ_PLUG_BUFFER_CLOCK, 100);
    host.answer(VL_PROCESSOR_REQ_SAMPLE_CLOCK, 105);
    OwnerProbe owner(host);
    float samples[8] = {0, 1, 2, 3, 4, 5.5f, 6, 7};
    float* buffer = samples;
    Plug plug;
    plug.init(&owner, 1, 5, &buffer);
    // The clocks differ by 105 - 100 = 5, so samples[5] is read. It holds 5.5 rather than 5, so
    // returning the index itself would fail.
    EXPECT_EQ(plug.currentSample(), 5.5f);
    EXPECT_EQ(host.opcodes(), (std::vector<std::int32_t>{8, 3}));
}

} // namespace
} // namespace vl
