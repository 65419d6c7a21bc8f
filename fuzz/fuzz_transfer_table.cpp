// Table building and processing from arbitrary text and samples. The input is a shape text, a NUL byte, and
// the bytes of 32-bit float samples (a pin text holds no NUL, so the first one splits the input).
//
// Properties:
// - building writes entries 0 to 512 only, and a processor fed the same text through its pin builds the same
//   table in the block its host shares with it;
// - every output sample is a table entry or a blend of the two entries around its input, finite when the
//   table is; nothing is written outside the stretch, the input stays as it was, and the routine leaves the
//   caller's floating-point control setting as it found it.
#include "FuzzCheck.h"
#include "OutputCheck.h"
#include "curve/ShapeText.h"
#include "entry/Exports.h"
#include "processor/TransferTable.h"
#include "vl/vl_processor.h"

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

// The host of one processor: three plugs, one table number, one block, a sample clock.
struct TinyHost {
    std::vector<float> block = std::vector<float>(std::size_t(vl::transferTableLength), tableSentinel);

    static vl::SignedWord VL_CDECL callback(void* record, std::int32_t opcode, vl::SignedWord index,
                                            std::int32_t value, void*, float) {
        auto& host = *reinterpret_cast<TinyHost*>(static_cast<vl::ProcessorHostRecord*>(record)->hostHandle);
        switch (opcode) {
        case vl::VL_PROCESSOR_REQ_PLUG_COUNT: return 3;
        case vl::VL_PROCESSOR_REQ_TABLE_NUMBER: return 0x51;
        case vl::VL_PROCESSOR_REQ_SHARED_BLOCK:
            require(value == vl::transferTableLength, "the processor asks for a block of 514 floats");
            *reinterpret_cast<float**>(index) = host.block.data();
            return 1;
        case vl::VL_PROCESSOR_REQ_SAMPLE_CLOCK: return 4096;
        default: return 0;
        }
    }
};

class Processor {
  public:
    explicit Processor(TinyHost& host)
        : record(static_cast<vl::ProcessorHostRecord*>(
              makeModule(0, vl::VL_MODULE_PROCESSOR, &TinyHost::callback, vl::Word(&host)))) {
        require(record != nullptr, "makeModule creates a processor");
    }
    ~Processor() { require(dispatch(vl::VL_PROCESSOR_OP_CLOSE) == 1, "close answers 1"); }
    Processor(const Processor&) = delete;
    Processor& operator=(const Processor&) = delete;

    vl::SignedWord dispatch(std::int32_t opcode, vl::SignedWord index = 0, std::int32_t value = 0,
                            void* ptr = nullptr) {
        return reinterpret_cast<vl::ProcessorDispatchEntry>(record->dispatchEntry)(record, opcode, index,
                                                                                   value, ptr, 0.0f);
    }
    template <typename T> void setPin(std::int32_t pin, T value) {
        vl::PinProperties properties{};
        require(dispatch(vl::VL_PROCESSOR_OP_GET_PIN_PROPERTIES, pin, 0, &properties) == 1,
                "pins 0 to 2 exist");
        *static_cast<T*>(properties.variable) = value;
    }
    void report(std::int32_t plug, std::int32_t state) {
        vl::HostEvent event{0, vl::VL_EVENT_PLUG_STATE, state, 0, vl::Word(plug), 0};
        reinterpret_cast<vl::ProcessorEventEntry>(record->eventEntry)(object(), &event);
    }
    void process(std::int32_t offset, std::int32_t count) {
        reinterpret_cast<vl::ProcessRoutineEntry>(record->currentRoutine)(object(), offset, count);
    }

  private:
    void* object() { return reinterpret_cast<void*>(record->object); }
    vl::ProcessorHostRecord* record;
};

} // namespace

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

    // The same text through a processor's pin.
    TinyHost host;
    Processor processor(host);
    processor.dispatch(vl::VL_PROCESSOR_OP_OPEN);
    std::vector<float> input(count + 2 * guardSamples);
    if (count) std::memcpy(input.data() + guardSamples, split + 1, count * sizeof(float));
    const std::vector<float> inputBefore = input;
    std::vector<float> output(input.size(), outputSentinel);
    processor.setPin(0, text.c_str());
    processor.setPin(1, static_cast<const float*>(input.data()));
    processor.setPin(2, output.data());
    processor.report(0, 1);
    require(std::memcmp(built.data(), host.block.data(), built.size() * sizeof(float)) == 0,
            "the processor builds the table its text describes");

    const unsigned control = _mm_getcsr();
    processor.process(std::int32_t(guardSamples), 0);
    processor.process(std::int32_t(guardSamples), -1);
    require(std::all_of(output.begin(), output.end(), [](float s) { return s == outputSentinel; }),
            "a stretch of no samples writes nothing");
    processor.process(std::int32_t(guardSamples), std::int32_t(count));
    require(_mm_getcsr() == control, "the routine restores the caller's control setting");

    const bool finiteTable = vl::fuzz::isFiniteTable(host.block.data());
    for (std::size_t j = 0; j < input.size(); ++j) {
        if (j < guardSamples || j >= guardSamples + count)
            require(output[j] == outputSentinel, "nothing is written outside the stretch");
        else
            vl::fuzz::checkOutputSample(input[j], output[j], host.block.data(), finiteTable);
    }
    require(std::memcmp(input.data(), inputBefore.data(), input.size() * sizeof(float)) == 0,
            "the input stays as it was");
    return 0;
}
