// The audio thread's entries allocate nothing: neither process routine, and the event entry for every event
// type it acts on (a pin-0 report rebuilds the table). The executable links the counting operator new, which
// replaces every global operator new of the program; the module is linked in, so its allocations are
// counted on every build. An executable of its own, so that no other test runs with the replacement.
#include "entry/Exports.h"
#include "processor/Stretch.h"
#include "processor/WaveshaperInside.h"
#include "support/ModuleDriver.h"
#include "testkit/AllocationCounter.h"
#include "testkit/ShapeTexts.h"
#include "vl/vl_processor.h"

#include <gtest/gtest.h>

#include <vector>

namespace vl {
namespace {

using host::startCountingAllocations;
using host::stopCountingAllocations;
using test::ModuleDriver;
using test::ProcessorDriver;
using test::Stretch;

// A soft saturation as the editor writes it: every number with one decimal.
const char* const shapeText = testkit::softSaturationShape;

long allocationsDuring(const ProcessorDriver& shaper, const Stretch& stretch, int stretches) {
    startCountingAllocations();
    for (int k = 0; k < stretches; ++k)
        shaper.process(stretch.offset, stretch.count);
    return stopCountingAllocations().allocations;
}

TEST(WaveshaperAllocation, TheCountingOperatorNewIsTheOneInUse) {
    startCountingAllocations();
    int* volatile block = new int(7); // volatile, so that the pair cannot be optimised away
    const long allocations = stopCountingAllocations().allocations;
    delete block;
    EXPECT_EQ(allocations, 1);
}

// The module is linked into this executable, so its operator new is the counting one too: on Windows as well,
// where a module library would bring its own runtime.
TEST(WaveshaperAllocation, TheCountSeesTheModulesOwnAllocations) {
    ModuleDriver host;
    startCountingAllocations();
    void* record = makeModule(0, VL_MODULE_PROCESSOR, ModuleDriver::callback(), host.handle());
    const long allocations = stopCountingAllocations().allocations;
    ASSERT_NE(record, nullptr);
    EXPECT_GE(allocations, 1) << "the processor object";
    host.processor(static_cast<ProcessorHostRecord*>(record)).close();
}

TEST(WaveshaperAllocation, NeitherProcessRoutineAllocates) {
    ModuleDriver host;
    ProcessorDriver shaper = host.makeProcessor();
    shaper.open();
    shaper.setShapeText("");
    shaper.report(0, VL_PLUG_CHANGED); // countdown mode, with a table
    Stretch stretch(std::vector<float>(256, 0.3f));
    shaper.setBuffers(stretch.input.data(), stretch.output.data());

    // Request 10 reaches the driver, whose log may grow. Let it grow first, then empty it: an emptied log
    // keeps its storage, so the host allocates nothing for the stretches counted below.
    for (int k = 0; k < 32; ++k)
        shaper.process(stretch.offset, stretch.count);
    host.clear();
    ASSERT_TRUE(countsDown(shaper));
    EXPECT_EQ(allocationsDuring(shaper, stretch, 16), 0) << "countdown routine";
    EXPECT_EQ(host.requests().size(), 16u) << "every stretch ended with request 10";

    shaper.report(1, VL_PLUG_STREAMING);
    ASSERT_TRUE(continuous(shaper));
    EXPECT_EQ(allocationsDuring(shaper, stretch, 16), 0) << "continuous routine";
}

// Each event the first of its kind since open, so that nothing the module might set up once is missed. The
// driver keeps no log here: its answers to requests 0, 3 and 22 allocate nothing.
TEST(WaveshaperAllocation, TheEventEntryAllocatesNothingForAnyEventType) {
    const struct {
        const char* what;
        HostEvent event;
        const char* text; // pin 0's text during the event
    } cases[] = {
        {"a pin-0 report of a shape text", {0, VL_EVENT_PLUG_STATE, VL_PLUG_CHANGED, 0, 0, 0}, shapeText},
        {"a pin-0 report of the empty text", {0, VL_EVENT_PLUG_STATE, VL_PLUG_CHANGED, 0, 0, 0}, ""},
        {"a pin-0 report without a text", {0, VL_EVENT_PLUG_STATE, VL_PLUG_CHANGED, 0, 0, 0}, nullptr},
        {"the input starts streaming", {0, VL_EVENT_PLUG_STATE, VL_PLUG_STREAMING, 0, 1, 0}, shapeText},
        {"the input changes once", {0, VL_EVENT_PLUG_STATE, VL_PLUG_CHANGED, 0, 1, 0}, shapeText},
        {"the output plug reports", {0, VL_EVENT_PLUG_STATE, VL_PLUG_STEADY, 0, 2, 0}, shapeText},
        {"type 2", {77, VL_EVENT_TYPE_2, -4, 0x12345678, 0, 0}, shapeText},
        {"type 21 naming a routine never scheduled",
         {0, VL_EVENT_SCHEDULED_CALL, 0, 0, Word(&WaveshaperProcessor::processInterpolated), 0},
         shapeText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModuleDriver host;
        host.keepsLog = false;
        ProcessorDriver shaper = host.makeProcessor();
        shaper.open();
        shaper.setShapeText(c.text);

        startCountingAllocations();
        shaper.deliver(c.event);
        EXPECT_EQ(stopCountingAllocations().allocations, 0);
    }
}

} // namespace
} // namespace vl
