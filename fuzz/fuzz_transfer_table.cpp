// Table building and processing from arbitrary text and samples. The input is a shape text, a NUL byte, and
// the bytes of 32-bit float samples (a pin text holds no NUL, so the first one splits the input).
//
// Properties:
// - building writes entries 0 to 512 only, and a processor fed the same text through its pin builds the same
//   table in the block its host shares with it;
// - every output sample is its entry bit for bit where the fraction is 0, elsewhere within one 32-bit unit
//   of the exact blend of the two entries around its input (finite when they are); nothing is written outside
//   the stretch, the input stays as it was, and the routine leaves the caller's floating-point control
//   setting as it found it.
#include "FuzzCheck.h"
#include "bench/IsaSwitch.h"
#include "support/ModuleDriver.h"
#include "testkit/TransferOracle.h"
#include "vl/vl_processor.h"
#include "waveshaper/ShapeText.h"
#include "waveshaper/TransferTable.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using vl::fuzz::require;

constexpr float tableSentinel = -8765.25f;
constexpr float outputSentinel = 4321.5f;
constexpr std::size_t guardSamples = 16; // around the stretch, in both buffers

} // namespace

// VL_ISA=sse2|avx2|avx512 picks the mapper the processors run, so that each path can be fuzzed on one
// machine.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vl::host::applyIsaSwitch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t* split = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    const std::size_t textLength = split ? std::size_t(split - data) : size;
    const std::string text(reinterpret_cast<const char*>(data), textLength);
    const std::size_t sampleBytes = split ? size - textLength - 1 : 0;
    const std::size_t count = sampleBytes / sizeof(float);

    // Building on its own, into a block the size of the table: a write past entry 513 is an ASan report.
    vl::CurvePoints points{};
    vl::parseShapeText(points, text);
    std::vector<float> built(std::size_t(vl::transferTableLength), tableSentinel);
    vl::buildTransferTableFrom(built.data(), points);
    require(built[513] == tableSentinel, "entry 513 is never written");

    // The same text through a processor's pin, on a host of three plugs, one table number and one block.
    vl::test::ModuleDriver host;
    host.keepsLog = false;
    host.tableNumber = 0x51;
    host.sampleClock = 4096;
    host.blockFill = tableSentinel;
    host.answerWith([&host](const vl::test::HostRequest& request) {
        if (request.opcode == vl::VL_PROCESSOR_REQ_SHARED_ARRAY)
            require(request.value == vl::transferTableLength, "the processor asks for a block of 514 floats");
        return host.standardAnswer(request);
    });
    const vl::test::ProcessorDriver processor = host.makeProcessor();
    require(processor.record() != nullptr, "makeModule creates a processor");
    for (std::int32_t pin = 0; pin < 3; ++pin)
        require(processor.pinVariable(pin) != nullptr, "pins 0 to 2 exist");
    processor.open();
    std::vector<float> input(count + 2 * guardSamples);
    if (count) std::memcpy(input.data() + guardSamples, split + 1, count * sizeof(float));
    const std::vector<float> inputBefore = input;
    std::vector<float> output(input.size(), outputSentinel);
    processor.setShapeText(text.c_str());
    processor.setBuffers(input.data(), output.data());
    processor.report(0, vl::VL_PLUG_CHANGED);
    const float* block = host.lastArray;
    require(block != nullptr, "the processor shares a table block");
    require(std::memcmp(built.data(), block, built.size() * sizeof(float)) == 0,
            "the processor builds the table its text describes");

    const unsigned control = _mm_getcsr();
    processor.process(std::int32_t(guardSamples), 0);
    processor.process(std::int32_t(guardSamples), -1);
    require(std::all_of(output.begin(), output.end(), [](float s) { return s == outputSentinel; }),
            "a stretch of no samples writes nothing");
    processor.process(std::int32_t(guardSamples), std::int32_t(count));
    // The control bits (rounding, flushing, exception masks); the sticky flags may gain what the work raised.
    require((_mm_getcsr() & 0xFFC0u) == (control & 0xFFC0u),
            "the routine restores the caller's control setting");

    for (std::size_t j = 0; j < input.size(); ++j) {
        if (j < guardSamples || j >= guardSamples + count)
            require(output[j] == outputSentinel, "nothing is written outside the stretch");
        else
            vl::fuzz::requireNone(vl::host::blendProblem(block, input[j], output[j]),
                                  "every output sample is a table entry or a blend of its neighbours");
    }
    require(std::memcmp(input.data(), inputBefore.data(), input.size() * sizeof(float)) == 0,
            "the input stays as it was");
    require(processor.close() == 1, "close answers 1");
    return 0;
}
