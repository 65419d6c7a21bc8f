// Drive's audio-thread entries allocate nothing: the routine, ramping or not, and the report of a new gain,
// which reads the text where the host keeps it. The executable links the counting operator new, which
// replaces every global operator new of the program, the module's included.
#include "support/ModuleDriver.h"
#include "testkit/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace vl {
namespace {

using host::startCountingAllocations;
using host::stopCountingAllocations;

TEST(DriveAllocation, NeitherTheRoutineNorAGainReportAllocates) {
    test::ModuleDriver host;
    host.keepsLog = false;
    test::ProcessorDriver drive = host.makeProcessor();
    drive.setBlockSize(64);
    drive.open();
    std::vector<float> in(256, 0.3f), out(256);
    drive.setBuffers(in.data(), out.data());
    drive.process(0, 256);
    const char* const texts[] = {"6.0", "-24.0", "not a number", "1e999"};

    startCountingAllocations();
    for (const char* text : texts) {
        drive.setShapeText(text);
        drive.report(0, VL_PLUG_CHANGED);
        drive.process(0, 32); // half the ramp
        drive.process(32, 224);
    }
    drive.report(1, VL_PLUG_STREAMING);
    drive.process(0, 256);
    const long allocations = stopCountingAllocations().allocations;
    EXPECT_EQ(allocations, 0);
    EXPECT_NEAR(out[255], 0.3 * 15.8489319, 1e-5) << "the stretches ran, the last at +24 dB";
}

} // namespace
} // namespace vl
