// Plays the host for waveshaper processors made through makeModule: answers the open-time requests as a host
// does (three plugs, a table number, one block per table name), keeps a sample clock, records every request,
// and drives a processor only through the entries in its record.
#pragma once

#include "entry/Exports.h"
#include "processor/WaveshaperProcessor.h"
#include "support/RecordingHost.h"
#include "vl/vl_processor.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vl::test {

// What every block holds when the host hands it out, so entries the processor never wrote show.
constexpr float blockSentinel = -1234.5f;
// What every output sample holds before a stretch, so a write outside the stretch shows.
constexpr float outputSentinel = 4321.25f;

class WaveshaperHost {
  public:
    static constexpr SignedWord sampleClock = 0x1F400;
    static constexpr SignedWord plugCount = 3;

    WaveshaperHost() {
        recorder.answerWith([this](const HostRequest& request) { return answer(request); });
    }

    RecordingHost recorder;
    SignedWord tableNumber = 0x2a;       // the answer to request 18
    bool providesTable = true;           // false: request 20 is answered without writing the table variable
    std::vector<std::string> tableNames; // copied during request 20, the only time the text is valid
    std::map<std::string, std::vector<float>> blocks;

  private:
    SignedWord answer(const HostRequest& request) {
        switch (request.opcode) {
        case VL_PROCESSOR_REQ_SAMPLE_CLOCK: return sampleClock;
        case VL_PROCESSOR_REQ_PLUG_COUNT: return plugCount;
        case VL_PROCESSOR_REQ_TABLE_NUMBER: return tableNumber;
        case VL_PROCESSOR_REQ_SHARED_BLOCK: return shareBlock(request);
        default: return 0;
        }
    }

    SignedWord shareBlock(const HostRequest& request) {
        const std::string name = static_cast<const char*>(request.ptr);
        tableNames.push_back(name);
        if (!providesTable) return 0;
        std::vector<float>& block =
            blocks.try_emplace(name, std::size_t(request.value), blockSentinel).first->second;
        *reinterpret_cast<float**>(request.index) = block.data();
        return 1;
    }
};

// One processor made through makeModule and closed through its dispatch, as a host holds it.
class HostedWaveshaper {
  public:
    HostedWaveshaper()
        : rec(static_cast<ProcessorHostRecord*>(
              makeModule(0, VL_MODULE_PROCESSOR, RecordingHost::callback(), Word(0x600D)))) {}
    ~HostedWaveshaper() {
        if (rec) dispatch(VL_PROCESSOR_OP_CLOSE);
    }
    HostedWaveshaper(const HostedWaveshaper&) = delete;
    HostedWaveshaper& operator=(const HostedWaveshaper&) = delete;

    ProcessorHostRecord& record() { return *rec; }
    void* object() { return reinterpret_cast<void*>(rec->object); }
    WaveshaperProcessor& processor() {
        return *static_cast<WaveshaperProcessor*>(reinterpret_cast<ProcessorModule*>(rec->object));
    }

    SignedWord dispatch(std::int32_t opcode, SignedWord index = 0, std::int32_t value = 0,
                        void* ptr = nullptr, float opt = 0.0f) {
        return reinterpret_cast<ProcessorDispatchEntry>(rec->dispatchEntry)(rec, opcode, index, value, ptr,
                                                                            opt);
    }
    void open() { dispatch(VL_PROCESSOR_OP_OPEN); }
    void setBlockSize(std::int32_t size) { dispatch(VL_PROCESSOR_OP_SET_BLOCK_SIZE, 0, size); }

    // The host keeps the pin variables current; it learns their addresses from the pin properties.
    void* pinVariable(std::int32_t pin) {
        PinProperties properties{};
        dispatch(VL_PROCESSOR_OP_GET_PIN_PROPERTIES, pin, 0, &properties);
        return properties.variable;
    }
    void setShapeText(const char* text) { *static_cast<const char**>(pinVariable(0)) = text; }
    void setBuffers(const float* input, float* output) {
        *static_cast<const float**>(pinVariable(1)) = input;
        *static_cast<float**>(pinVariable(2)) = output;
    }

    // A type-0 event: the new state of the plug at that position.
    void report(std::int32_t plug, std::int32_t state) {
        HostEvent event{0, VL_EVENT_PLUG_STATE, state, 0, Word(plug), 0};
        reinterpret_cast<ProcessorEventEntry>(rec->eventEntry)(object(), &event);
    }
    void process(std::int32_t offset, std::int32_t count) { rec->currentRoutine(object(), offset, count); }

    bool countsDown() const { return rec->currentRoutine == &WaveshaperProcessor::processCountdown; }
    bool continuous() const { return rec->currentRoutine == &WaveshaperProcessor::processInterpolated; }
    std::int32_t countdown() { return processor().getCountdown(); }
    float* table() { return const_cast<float*>(processor().getTable()); }

  private:
    ProcessorHostRecord* rec;
};

// Input samples behind `offset` samples of padding and followed by as many; every output sample a sentinel.
struct Stretch {
    explicit Stretch(const std::vector<float>& samples, std::int32_t padding = 3)
        : input(samples.size() + 2 * std::size_t(padding), 0.0f), output(input.size(), outputSentinel),
          offset(padding), count(std::int32_t(samples.size())) {
        for (std::size_t j = 0; j < samples.size(); ++j)
            input[std::size_t(offset) + j] = samples[j];
    }

    float result(std::size_t j) const { return output[std::size_t(offset) + j]; }
    bool untouchedOutside() const {
        for (std::size_t j = 0; j < output.size(); ++j) {
            const bool inside = j >= std::size_t(offset) && j < std::size_t(offset + count);
            if (!inside && output[j] != outputSentinel) return false;
        }
        return true;
    }
    bool untouched() const {
        for (float sample : output)
            if (sample != outputSentinel) return false;
        return true;
    }

    std::vector<float> input;
    std::vector<float> output;
    std::int32_t offset;
    std::int32_t count;
};

} // namespace vl::test
