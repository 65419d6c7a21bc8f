/*
 * Runs one processor object of the module: it walks the pins, gives the audio pins buffers,
 * delivers events and calls the module's routine over each block. create comes first, since
 * without a record the calls into the module do nothing. run cuts a block into stretches at the
 * clocks of queued events, so that each takes effect at its own sample. The module's calls arrive
 * in request, which works on the same clock, queue and plug reports.
 */
#include "host/Processor.h"

#include "host/Host.h"
#include "host/Instance.h"
#include "host/ModuleLibrary.h"
#include "host/ModuleText.h"

#include <algorithm>
#include <stdexcept>

namespace vl::host {
namespace {

constexpr std::int32_t maxPins = 256;         // a pin walk stops here whatever the module answers
constexpr std::size_t maxQueuedEvents = 1024; // request 19 beyond this is answered 0
constexpr std::size_t maxBlockName = 256;     // longest name of a shared block that we read

// variable is the address of a pointer that the module reads; 0 means there is none to set.
void writePointer(Word variable, const void* value) {
    if (variable) *reinterpret_cast<const void**>(variable) = value;
}

} // namespace

Processor::Processor(Instance& owner) : owner(owner) {
    queue.reserve(64);
}

Processor::~Processor() {
    if (record) close();
}

// record must be set before readPins, which dispatches through it, and the pins must be known
// before allocateBuffers can serve them.
void Processor::create(std::int32_t blockSize) {
    void* made = owner.host().library().makeModule(0, VL_MODULE_PROCESSOR, &Host::callback, Word(this));
    if (!made) throw std::runtime_error("the module refuses to create a processor");
    auto* candidate = static_cast<ProcessorHostRecord*>(made);
    if (candidate->magic != VL_PROCESSOR_MAGIC || !candidate->dispatchEntry || !candidate->eventEntry)
        throw std::runtime_error("makeModule type 1 answered a record that is not a processor's");
    record = candidate;
    currentRoutine = record->currentRoutine;
    block = std::max<std::int32_t>(blockSize, 1);
    readPins();
    allocateBuffers();
}

void Processor::readPins() {
    pinList.clear();
    plugs = 0;
    for (std::int32_t i = 0; i < maxPins; ++i) {
        PinProperties properties = {};
        // The first index answered with 0 ends the walk, so pins are numbered without gaps.
        if (!dispatch(VL_PROCESSOR_OP_GET_PIN_PROPERTIES, i, 0, &properties, 0.0f)) break;
        PinInfo pin;
        pin.index = i;
        pin.variable = Word(properties.variable);
        pin.direction = properties.direction;
        pin.datatype = properties.datatype;
        pin.name = textAt(Word(properties.name), 256);
        pin.flags = properties.flags;
        // Same rule as the module's own pin walk, so plug positions agree on both sides.
        bool plugged = !(pin.flags & VL_PIN_NO_PLUG) || (pin.flags & VL_PIN_KEEP_PLUG);
        // A pin without a plug takes no number: plugged, unplugged, plugged gives 0, -1, 1.
        pin.plug = plugged ? plugs++ : -1;
        pinList.push_back(pin);
    }
    plugReports.assign(std::size_t(plugs), PlugReport{});
}

// Resizing may move the samples, so every pin variable is pointed at its data again. lastOutput
// gets one entry per audio output in pin order, the order in which stretch counts them.
void Processor::allocateBuffers() {
    lastOutput.clear();
    for (const PinInfo& pin : pinList) {
        if (pin.isAudio()) {
            std::vector<float>& samples = buffers[pin.index];
            samples.assign(std::size_t(block), 0.0f);
            writePointer(pin.variable, samples.data());
            if (pin.direction == VL_PIN_OUT) lastOutput.push_back(0.0f);
        } else if (pin.isText()) {
            pointTextPin(pin.index);
        }
    }
    for (auto& entry : plugBuffers)
        entry.second.assign(std::size_t(block), 0.0f);
}

void Processor::pointTextPin(std::int32_t index) {
    const PinInfo* info = pin(index);
    if (info && info->isText()) writePointer(info->variable, owner.pins().text(index).c_str());
}

void Processor::setSampleRate(float rate) {
    dispatch(VL_PROCESSOR_OP_SET_SAMPLE_RATE, 0, 0, nullptr, rate);
}

void Processor::setBlockSize(std::int32_t samples) {
    block = std::max<std::int32_t>(samples, 1);
    // The pins already point at buffers of the new size when the module hears of it.
    allocateBuffers();
    dispatch(VL_PROCESSOR_OP_SET_BLOCK_SIZE, 0, samples, nullptr, 0.0f);
}

void Processor::open() {
    dispatch(VL_PROCESSOR_OP_OPEN, 0, 0, nullptr, 0.0f);
    opened = true;
}

void Processor::close() {
    if (!record) return;
    dispatch(VL_PROCESSOR_OP_CLOSE, 0, 0, nullptr, 0.0f);
    record = nullptr;
    opened = false;
    // Shared blocks are given back only after the module has handled its close, as its variables
    // point into them until then.
    owner.host().blocks().releaseAll(this);
    lastBlock = nullptr;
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
    auto found = buffers.find(index);
    return found == buffers.end() ? nullptr : found->second.data();
}

// n counts down only on audio inputs, because && skips the n-- for other pins: input(1) is the
// second audio input, whatever pins lie between.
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

// During a run the event is queued at the present clock, so the module's event entry is not called
// from inside its own routine; run delivers it before the next stretch or before it returns.
void Processor::post(const Event& event) {
    if (running)
        schedule(event, clock());
    else
        deliver(event);
}

void Processor::schedule(const Event& event, std::uint64_t due) {
    // A full queue drops the event. Request 19 tests the same limit beforehand so that it can
    // answer 0.
    if (queue.size() >= maxQueuedEvents) return;
    Pending pending;
    pending.due = due;
    pending.event = event;
    // Kept in order of due clock; equal clocks keep their order of arrival.
    auto at = std::upper_bound(queue.begin(), queue.end(), due,
                               [](std::uint64_t d, const Pending& p) { return d < p.due; });
    queue.insert(at, pending);
}

void Processor::deliver(const Event& event) {
    if (!record) return;
    // The module gets a pointer to this copy, which the next delivery overwrites. The wake-up
    // comes before the call, so a handler that reports its output settled puts the processor back
    // to sleep.
    scratch = event;
    asleep = false; // any event for a sleeping processor wakes it
    record->eventEntry(record->object, &scratch);
}

void Processor::deliverDue(std::uint64_t now) {
    while (!queue.empty() && queue.front().due <= now) {
        // Copied and removed before delivery, since the handler may queue more events and so move
        // the queue's elements. An event it adds at the present clock is delivered by this same
        // loop.
        Pending next = queue.front();
        queue.erase(queue.begin());
        deliver(next.event);
    }
}

// With blockStart 1000, 64 frames and an event due at 1010, the stretches are 0 to 9 and 10 to 63,
// with the event delivered between them.
void Processor::run(std::int32_t frames, std::uint64_t blockStart) {
    if (!record || frames <= 0) return;
    // The buffers hold block samples, so a longer run would write past them.
    if (frames > block) throw std::invalid_argument("a run longer than the block size");
    running = true;
    runStart = blockStart;
    std::int32_t position = 0;
    for (;;) {
        stretchOffset = position;
        // Delivery comes before the end test, so events due exactly at the block's end still go
        // out in this run. Whatever remains queued is due later than position, so the next stretch
        // has at least one sample.
        deliverDue(blockStart + std::uint64_t(position));
        if (position >= frames) break;
        std::int32_t end = frames;
        if (!queue.empty() && queue.front().due < blockStart + std::uint64_t(frames))
            end = std::int32_t(queue.front().due - blockStart);
        stretch(position, end - position);
        position = end;
    }
    running = false;
    stretchOffset = 0;
}

void Processor::stretch(std::int32_t offset, std::int32_t count) {
    stretchOffset = offset;
    // A sleeping processor's routine is not called; each output holds the last sample it produced.
    if (asleep) {
        std::size_t k = 0;
        for (const PinInfo& p : pinList) {
            if (!p.isAudio() || p.direction != VL_PIN_OUT) continue;
            std::fill_n(buffers[p.index].data() + offset, count, lastOutput[k++]);
        }
        return;
    }
    if (currentRoutine) currentRoutine(record->object, offset, count);
    std::size_t k = 0;
    for (const PinInfo& p : pinList) {
        if (!p.isAudio() || p.direction != VL_PIN_OUT) continue;
        // Keeps the stretch's final sample for a later sleep; count must be at least 1, which run
        // ensures.
        lastOutput[k++] = buffers[p.index][std::size_t(offset + count - 1)];
    }
}

// Within a run this is the start of the current stretch, not the sample being worked on; between
// runs it is the instance's clock.
std::uint64_t Processor::clock() const {
    return running ? runStart + std::uint64_t(stretchOffset) : owner.clock();
}

std::int32_t Processor::reportedState(std::int32_t plug) const {
    return plug >= 0 && plug < plugs ? plugReports[std::size_t(plug)].state : -1;
}

std::int32_t Processor::stateReports(std::int32_t plug) const {
    return plug >= 0 && plug < plugs ? plugReports[std::size_t(plug)].count : 0;
}

SignedWord Processor::reportedClock(std::int32_t plug) const {
    return plug >= 0 && plug < plugs ? plugReports[std::size_t(plug)].clock : 0;
}

// The block is acquired in this processor's name, which is how close can release it. If none is
// given, the module's variable stays as it was and the answer is 0.
SignedWord Processor::shareBlock(SignedWord variable, std::int32_t length, const char* name) {
    if (!variable || !name) return 0;
    std::string key = textAt(Word(name), maxBlockName);
    float* block = owner.host().blocks().acquire(key, length, this);
    if (!block) return 0;
    writePointer(Word(variable), block);
    lastBlock = block;
    lastBlockName = key;
    return SignedWord(block);
}

SignedWord Processor::request(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr,
                              float opt) {
    requests.add({opcode, index, value, ptr, opt});
    switch (opcode) {
    case VL_PROCESSOR_REQ_PLUG_STATE:
        if (index >= 0 && index < plugs) {
            PlugReport& report = plugReports[std::size_t(index)];
            report.state = value;
            ++report.count;
            // The clock of the report travels in the pointer argument as a plain number.
            report.clock = SignedWord(ptr);
        }
        return 0;
    case VL_PROCESSOR_REQ_PLUG_QUERY_1: return index >= 0 && index < plugs ? 1 : 0;
    case VL_PROCESSOR_REQ_SAMPLE_CLOCK: return SignedWord(clock());
    case VL_PROCESSOR_REQ_PLUG_BUFFER: {
        if (index < 0 || index >= plugs) return 0;
        std::vector<float>& samples = plugBuffers[std::int32_t(index)];
        // Made on the first request for this plug; later requests get the same buffer, which
        // allocateBuffers resizes with the others.
        if (samples.empty()) samples.assign(std::size_t(block), 0.0f);
        return SignedWord(samples.data());
    }
    case VL_PROCESSOR_REQ_PLUG_BUFFER_CLOCK: return SignedWord(running ? runStart : owner.clock());
    case VL_PROCESSOR_REQ_OUTPUT_SETTLED:
        // Holds until deliver next hands the processor an event.
        asleep = true;
        ++settled;
        return 0;
    case VL_PROCESSOR_REQ_PLUG_COUNT: return plugs;
    case VL_PROCESSOR_REQ_TABLE_NUMBER: return SignedWord(owner.number());
    case VL_PROCESSOR_REQ_ADD_EVENT: {
        if (!ptr || queue.size() >= maxQueuedEvents) return 0;
        // Due at the present clock: within a run it goes out before the next stretch, otherwise at
        // the start of the next run.
        schedule(*static_cast<const HostEvent*>(ptr), clock());
        return 1;
    }
    case VL_PROCESSOR_REQ_SHARED_BLOCK: return shareBlock(index, value, static_cast<const char*>(ptr));
    case VL_PROCESSOR_REQ_ROUTINE_CHANGED:
        // stretch calls this stored copy, so a routine the module swaps in takes effect only
        // through this request.
        if (record) currentRoutine = record->currentRoutine;
        return 0;
    default: return 0; // request 4 and every other opcode: recorded only
    }
}

} // namespace vl::host
