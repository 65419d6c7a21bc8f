/*
 * Drives one module processor: calls go out through dispatch and the record's event and routine
 * entries, and the module calls back through request, also in the midst of them. create or attach
 * must supply a record first; without one, dispatch answers 0 and run does nothing. run lets the
 * event queue cut a block into stretches, and each stretch runs the routine or, during sleep,
 * repeats the last output. running, runStart and stretchOffset together make up the clock by which
 * events posted meanwhile are stamped and queued.
 */
#include "core/Processor.h"

#include "core/InstanceServices.h"
#include "core/ModuleText.h"
#include "core/PinStore.h"
#include "core/SharedArrays.h"

#include <algorithm>
#include <stdexcept>

namespace vl::host {
Processor::Processor(InstanceServices& owner) : owner(owner), buffers(owner.blockArena()) {}

Processor::~Processor() {
    if (record) close();
}

void Processor::create(std::int32_t blockSize) {
    void* made = owner.makeModule(VL_MODULE_PROCESSOR, Word(this));
    if (!made) throw std::runtime_error("the module refuses to create a processor");
    attach(static_cast<ProcessorHostRecord*>(made));
    block = std::max<std::int32_t>(blockSize, 1);
    allocateBuffers();
}

void Processor::attach(ProcessorHostRecord* made) {
    // Checked before anything is called, because deliver and dispatch use both entries without a
    // test of their own.
    if (made->magic != VL_PROCESSOR_MAGIC || !made->dispatchEntry || !made->eventEntry)
        throw std::runtime_error("makeModule type 1 answered a record that is not a processor's");
    adopt(made);
    pinList = readPins(*record);
    plugs = plugCountOf(pinList);
    plugReports.assign(std::size_t(plugs), PlugReport{});
    toldStates.assign(std::size_t(plugs), -1);
}

void Processor::adopt(ProcessorHostRecord* made) {
    record = made;
    // A copy, which the runs use instead of the record; a routine the module changes later takes
    // effect only through its "routine changed" request.
    currentRoutine = record->currentRoutine;
}

void Processor::allocateBuffers() {
    buffers.allocate(pinList, block);
    // The blocks may have moved, and allocate has pointed every audio pin back at its own block,
    // so a buffer set with pointOutput is dropped here and has to be set again.
    outputs.clear();
    for (const PinInfo& pin : pinList) {
        if (pin.isAudio() && pin.direction == VL_PIN_OUT) outputs.push_back(buffers.forPin(pin.index));
        if (pin.isText()) pointTextPin(pin.index);
    }
    lastOutput.assign(outputs.size(), 0.0f);
}

void Processor::pointTextPin(std::int32_t index) {
    pointTextPin(index, owner.pins().text(index).c_str());
}

bool Processor::pointTextPin(std::int32_t index, const char* text) {
    const PinInfo* info = pin(index);
    if (!info || !info->isText()) return false;
    writePinVariable(info->variable, text);
    return true;
}

void Processor::setSampleRate(float rate) {
    dispatch(VL_PROCESSOR_OP_SET_SAMPLE_RATE, 0, 0, nullptr, rate);
}

void Processor::setBlockSize(std::int32_t samples) {
    block = std::max<std::int32_t>(samples, 1);
    // Done before the opcode, so that the module already finds its pin variables pointing at the
    // new buffers when it hears of the size.
    allocateBuffers();
    dispatch(VL_PROCESSOR_OP_SET_BLOCK_SIZE, 0, samples, nullptr, 0.0f);
}

void Processor::open() {
    dispatch(VL_PROCESSOR_OP_OPEN, 0, 0, nullptr, 0.0f);
}

void Processor::close() {
    if (!record) return;
    // Sent while the record and the shared arrays are still held, since the module may use both in
    // its answer; detach lets go of them afterwards.
    dispatch(VL_PROCESSOR_OP_CLOSE, 0, 0, nullptr, 0.0f);
    detach();
}

void Processor::detach() {
    record = nullptr;
    owner.sharedArrays().releaseAll(this);
    lastArray = nullptr;
}

SignedWord Processor::dispatch(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr,
                               float opt) {
    return record ? record->dispatchEntry(record, opcode, index, value, ptr, opt) : 0;
}

const PinInfo* Processor::pin(std::int32_t index) const {
    for (const PinInfo& p : pinList)
        if (p.index == index) return &p;
    return nullptr;
}

float* Processor::buffer(std::int32_t index) {
    return buffers.forPin(index);
}

float* Processor::input(int n) {
    for (const PinInfo& p : pinList)
        if (p.isAudio() && p.direction == VL_PIN_IN && n-- == 0) return buffer(p.index);
    return nullptr;
}

float* Processor::output(int n) {
    for (const PinInfo& p : pinList)
        if (p.isAudio() && p.direction == VL_PIN_OUT && n-- == 0) return buffer(p.index);
    return nullptr;
}

bool Processor::pointOutput(int n, float* samples) {
    // The loop below uses n up, and k keeps the position in outputs.
    const int k = n;
    if (k < 0 || std::size_t(k) >= outputs.size()) return false;
    for (const PinInfo& p : pinList)
        if (p.isAudio() && p.direction == VL_PIN_OUT && n-- == 0) {
            if (!p.variable) return false;
            float* to = samples ? samples : buffer(p.index);
            writePinVariable(p.variable, to);
            // Kept in step with the variable, because the sleep fill and the last-sample reading
            // go through outputs, not through the pin.
            outputs[std::size_t(k)] = to;
            return true;
        }
    return false;
}

void Processor::reportPin(std::int32_t index, std::int32_t state) {
    const PinInfo* info = pin(index);
    if (info && info->plug >= 0) setPlugState(info->plug, state);
}

void Processor::makePlugStateEvent(Event& event, std::int32_t plug, std::int32_t state, Word stamp) {
    event = HostEvent{stamp, VL_EVENT_PLUG_STATE, state, 0, Word(plug), 0};
}

void Processor::setPlugState(std::int32_t plug, std::int32_t state) {
    Event event;
    makePlugStateEvent(event, plug, state, Word(clock()));
    post(event);
}

void Processor::post(const Event& event) {
    // The module may be inside its routine now; queueing keeps its event entry from being called
    // in the middle of that.
    if (running)
        schedule(event, clock());
    else
        deliver(event);
}

void Processor::schedule(const Event& event, std::uint64_t due) {
    queue.push(event, due);
}

void Processor::deliver(const Event& event) {
    if (!record) return;
    // A plug number outside the table is still delivered, just not recorded.
    if (event.type == VL_EVENT_PLUG_STATE && event.pointerValue < toldStates.size())
        toldStates[event.pointerValue] = std::int32_t(event.intValue);
    scratch = event;
    // Cleared before the call, so that a module which reports "output settled" while handling the
    // event goes back to sleep; clearing it afterwards would lose that report.
    asleep = false; // any event for a sleeping processor wakes it
    record->eventEntry(record->object, &scratch);
}

void Processor::run(std::int32_t frames, std::uint64_t blockStart) {
    if (!record || frames <= 0) return;
    // The pins' blocks hold only block samples, and a longer run would write past them. Thrown
    // before running is set, so the processor stays usable.
    if (frames > block) throw std::invalid_argument("a run longer than the block size");
    running = true;
    runStart = blockStart;
    // With 64 frames from clock 1000 and an event due at 1016, the routine runs for samples 0 to
    // 15, the event is delivered, and the routine runs for the other 48. The first callback moves
    // the clock to the event's position before its delivery.
    queue.runBlock(
        blockStart, frames, [this](std::int32_t position) { stretchOffset = position; },
        [this](const Event& event) { deliver(event); },
        [this](std::int32_t offset, std::int32_t count) { stretch(offset, count); });
    running = false;
    stretchOffset = 0;
}

void Processor::deliverQueued(std::uint64_t now) noexcept {
    queue.deliverDue(now, [this](const Event& event) { deliver(event); });
}

void Processor::stretch(std::int32_t offset, std::int32_t count) {
    stretchOffset = offset;
    if (asleep) {
        // Only this stretch is filled, at its offset, since an earlier stretch of the same block
        // may hold samples the routine wrote. Before any routine has run since the last
        // allocation, the value repeated is 0.
        for (std::size_t k = 0; k < outputs.size(); ++k)
            std::fill_n(outputs[k] + offset, count, lastOutput[k]);
        return;
    }
    runRoutine(offset, count);
}

std::uint64_t Processor::clock() const {
    // Within a stretch the clock stands at the stretch's start: runStart 1000 and offset 16 give
    // 1016 however far the routine has got.
    return running ? runStart + std::uint64_t(stretchOffset) : owner.clock();
}

std::int32_t Processor::reportedState(std::int32_t plug) const {
    return plug >= 0 && plug < plugs ? plugReports[std::size_t(plug)].state : -1;
}

std::int32_t Processor::toldState(std::int32_t plug) const {
    return plug >= 0 && std::size_t(plug) < toldStates.size() ? toldStates[std::size_t(plug)] : -1;
}

std::int32_t Processor::stateReports(std::int32_t plug) const {
    return plug >= 0 && plug < plugs ? plugReports[std::size_t(plug)].count : 0;
}

SignedWord Processor::reportedClock(std::int32_t plug) const {
    return plug >= 0 && plug < plugs ? plugReports[std::size_t(plug)].clock : 0;
}

SignedWord Processor::shareArray(SignedWord variable, std::int32_t length, const char* name) {
    if (!variable || !name) return 0;
    // Names are cut at 256 characters, so two longer ones that agree that far mean the same array.
    std::string key = textAt(Word(name), longestArrayName);
    // Acquired in this processor's name, which is what detach later releases by.
    float* shared = owner.sharedArrays().acquire(key, length, this);
    // On failure the module's variable and the last array noted here stay as they were.
    if (!shared) return 0;
    writePinVariable(Word(variable), shared);
    lastArray = shared;
    lastArrayName = key;
    return SignedWord(shared);
}

SignedWord Processor::request(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr,
                              float opt) {
    // Logged before it is looked at, so that refused and unknown requests show up too.
    requests.add({record, opcode, index, value, ptr, opt});
    switch (opcode) {
    case VL_PROCESSOR_REQ_PLUG_STATE:
        if (index >= 0 && index < plugs) {
            PlugReport& report = plugReports[std::size_t(index)];
            report.state = value;
            ++report.count;
            // The pointer argument carries the module's clock as a number here and is not
            // followed.
            report.clock = SignedWord(ptr);
        }
        return 0;
    case VL_PROCESSOR_REQ_PLUG_QUERY_1: return index >= 0 && index < plugs ? 1 : 0;
    case VL_PROCESSOR_REQ_SAMPLE_CLOCK: return SignedWord(clock());
    case VL_PROCESSOR_REQ_PLUG_BUFFER: {
        if (index < 0 || index >= plugs) return 0;
        return SignedWord(buffers.forPlug(std::int32_t(index)));
    }
    // The start of the whole block, not of the stretch: in a block begun at 1000, a stretch at
    // offset 16 gets 1000 here and 1016 from the sample clock request.
    case VL_PROCESSOR_REQ_PLUG_BUFFER_CLOCK: return SignedWord(running ? runStart : owner.clock());
    case VL_PROCESSOR_REQ_OUTPUT_SETTLED:
        // Takes effect at the next stretch; a routine that asks for this still finishes its own,
        // and the last sample it writes there is the one repeated.
        asleep = true;
        ++settled;
        return 0;
    case VL_PROCESSOR_REQ_PLUG_COUNT: return plugs;
    case VL_PROCESSOR_REQ_TABLE_NUMBER: return SignedWord(owner.number());
    case VL_PROCESSOR_REQ_ADD_EVENT: {
        if (!ptr) return 0;
        // Queued even between blocks, where post would deliver at once; the answer tells the
        // module whether the queue took the event.
        return queue.push(*static_cast<const HostEvent*>(ptr), clock()) ? 1 : 0;
    }
    case VL_PROCESSOR_REQ_SHARED_ARRAY: return shareArray(index, value, static_cast<const char*>(ptr));
    case VL_PROCESSOR_REQ_ROUTINE_CHANGED:
        if (record) currentRoutine = record->currentRoutine;
        return 0;
    default: return 0; // request 4 and every other opcode: recorded only
    }
}

} // namespace vl::host
