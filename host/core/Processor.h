// The host's side of one processor object: its record, pins and buffers, its events, its sleep after
// "output settled", and its answers to the module's requests. It belongs to an instance, which gives it the
// pin texts, the shared arrays, the sample clock and the instance's number.
#pragma once

#include "core/EventQueue.h"
#include "core/PinBuffers.h"
#include "core/PinInfo.h"
#include "core/Request.h"
#include "vl/vl.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vl::host {

class InstanceServices;

class Processor {
  public:
    using Event = HostEvent;
    static constexpr std::size_t longestArrayName = 256; // the longest name of a shared array that is read

    explicit Processor(InstanceServices& owner);
    ~Processor();
    Processor(const Processor&) = delete;
    Processor& operator=(const Processor&) = delete;

    // makeModule type 1, the pins through dispatch opcode 6, and buffers of blockSize samples whose
    // addresses (and pin texts) go into the pin variables. Throws std::runtime_error when the module
    // refuses or answers a record that is not a processor's.
    void create(std::int32_t blockSize);
    // A record that another caller of makeModule got (a recording host's): checked as create checks it,
    // kept, and its pins read; no buffers until setBlockSize. Throws std::runtime_error for a record that is
    // not a processor's.
    void attach(ProcessorHostRecord* made);
    // A record whose object may still be under construction: kept for the answers, nothing read from it.
    void adopt(ProcessorHostRecord* made);
    // The object is gone without this host closing it: the record is forgotten uncalled, and the shared
    // arrays it held are released.
    void detach();

    void setSampleRate(float rate);
    void setBlockSize(std::int32_t samples); // resizes the buffers and rewrites the pin variables
    void open();
    void close(); // opcode 1; the shared arrays it held are released
    SignedWord dispatch(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr, float opt);

    // A plug-state event for the plug of pin, stamped with the current clock.
    void reportPin(std::int32_t pin, std::int32_t state);
    void setPlugState(std::int32_t plug, std::int32_t state);
    // The words of a type-0 event: plug now has state.
    static void makePlugStateEvent(Event& event, std::int32_t plug, std::int32_t state, Word stamp = 0);
    // Delivered now, or queued for the next stretch boundary while the processor is running a block.
    void post(const Event& event);
    // Queued for the clock due; a block is split where it falls.
    void schedule(const Event& event, std::uint64_t due);

    // Runs frames samples of the current buffers (frames at most the block size) as stretches split at
    // the events that fall inside them; a sleeping processor repeats its last output sample instead.
    void run(std::int32_t frames, std::uint64_t blockStart);
    // run() by the short way, with the same result, when the processor is awake and no event is due before
    // the block's end: one stretch, no splitting; false, nothing run, otherwise. For a bridge's hot path.
    bool runQuiet(std::int32_t frames, std::uint64_t blockStart) noexcept;

    // Points the text pin's variable at the instance's current text of that pin.
    void pointTextPin(std::int32_t pin);
    // Points the text pin's variable at text, which the caller keeps alive while the processor may read it;
    // false for a pin that is not a text pin.
    bool pointTextPin(std::int32_t pin, const char* text);

    float* buffer(std::int32_t pin);
    float* input(int n = 0);  // the nth audio pin into the module
    float* output(int n = 0); // the nth audio pin out of the module
    // Points the nth audio output pin's variable at samples, which the caller keeps valid, and at least as
    // long as every run, while the processor may write it; null points it back at the pin's own block. A
    // sleeping processor then fills samples and repeats its last sample. For a bridge that lets the module
    // write into its host's buffer instead of copying out of the pin's block. False, nothing changed, for a
    // pin without a variable (the module may keep the block it asked for) or no such output.
    bool pointOutput(int n, float* samples);
    const std::vector<PinInfo>& pins() const { return pinList; }
    const PinInfo* pin(std::int32_t index) const;
    std::int32_t plugCount() const { return plugs; }
    std::int32_t blockSize() const { return block; }

    bool sleeping() const { return asleep; }
    std::int32_t settledReports() const { return settled; }
    // The last state the module reported for a plug (request 0), -1 before any report.
    std::int32_t reportedState(std::int32_t plug) const;
    // The last state this host delivered to the module for a plug (a plug-state event), -1 before any.
    std::int32_t toldState(std::int32_t plug) const;
    std::int32_t stateReports(std::int32_t plug) const;
    SignedWord reportedClock(std::int32_t plug) const;

    Word recordWord(int word) const { return record ? reinterpret_cast<const Word*>(record)[word] : 0; }
    void* recordAddress() const { return record; }
    ProcessRoutineEntry routine() const { return currentRoutine; }
    // The array that request 20 handed out last, and its name.
    float* sharedArray() const { return lastArray; }
    const std::string& sharedArrayName() const { return lastArrayName; }
    RequestLog& log() { return requests; }

    // [module to host] one request through the callback.
    SignedWord request(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr, float opt);

  private:
    struct PlugReport {
        std::int32_t state = -1;
        std::int32_t count = 0;
        SignedWord clock = 0;
    };

    void allocateBuffers();
    void deliver(const Event& event);
    void stretch(std::int32_t offset, std::int32_t count);
    // The routine on an awake processor's stretch, and the last sample of each output it wrote.
    void runRoutine(std::int32_t offset, std::int32_t count);
    // Every queued event due by now delivered, in order: the quiet run's rare case, out of its line.
    void deliverQueued(std::uint64_t now) noexcept;
    std::uint64_t clock() const;
    SignedWord shareArray(SignedWord variable, std::int32_t length, const char* name);

    InstanceServices& owner;
    ProcessorHostRecord* record = nullptr;
    ProcessRoutineEntry currentRoutine = nullptr;

    std::vector<PinInfo> pinList;
    std::int32_t plugs = 0;
    std::int32_t block = 0;
    PinBuffers buffers;
    std::vector<float*> outputs;   // the audio outputs' blocks, in pin order, found once per allocation
    std::vector<float> lastOutput; // by audio output, in pin order: what a sleeping processor repeats
    std::vector<PlugReport> plugReports;
    std::vector<std::int32_t> toldStates; // by plug, what deliver last handed the module

    EventQueue queue;
    Event scratch = {}; // the event being delivered; lives during the call only
    bool running = false;
    std::uint64_t runStart = 0;
    std::int32_t stretchOffset = 0;
    bool asleep = false;
    std::int32_t settled = 0;

    float* lastArray = nullptr;
    std::string lastArrayName;
    RequestLog requests;
};

// The two below are inline so that a bridge's hot path runs a processor without a call of the core's.
inline void Processor::runRoutine(std::int32_t offset, std::int32_t count) {
    if (currentRoutine) currentRoutine(record->object, offset, count);
    for (std::size_t k = 0; k < outputs.size(); ++k)
        lastOutput[k] = outputs[k][offset + count - 1];
}

inline bool Processor::runQuiet(std::int32_t frames, std::uint64_t blockStart) noexcept {
    const std::uint64_t end = blockStart + std::uint64_t(frames);
    if (!record || frames <= 0 || frames > block || asleep || queue.dueBefore(end)) return false;
    running = true;
    runStart = blockStart;
    stretchOffset = 0;
    runRoutine(0, frames);
    // What the routine posted during the block is due at its end, where run() delivers it too.
    stretchOffset = frames;
    if (queue.dueBy(end)) deliverQueued(end);
    running = false;
    stretchOffset = 0;
    return true;
}

} // namespace vl::host
