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

void Processor::create(std::int32_t blockSize) {
    void* made = owner.host().library().makeModule(0, moduleTypeProcessor, &Host::callback, Word(this));
    if (!made) throw std::runtime_error("the module refuses to create a processor");
    Word* words = static_cast<Word*>(made);
    if (words[processor_record::magic] != processorMagic || !words[processor_record::dispatchEntry] ||
        !words[processor_record::eventEntry])
        throw std::runtime_error("makeModule type 1 answered a record that is not a processor's");
    record = words;
    object = reinterpret_cast<void*>(words[processor_record::object]);
    dispatchEntry = reinterpret_cast<DispatchEntry>(words[processor_record::dispatchEntry]);
    eventEntry = reinterpret_cast<EventEntry>(words[processor_record::eventEntry]);
    currentRoutine = reinterpret_cast<RoutineEntry>(words[processor_record::currentRoutine]);
    block = std::max<std::int32_t>(blockSize, 1);
    readPins();
    allocateBuffers();
}

void Processor::readPins() {
    pinList.clear();
    plugs = 0;
    for (std::int32_t i = 0; i < maxPins; ++i) {
        Word words[pin_properties::words] = {};
        if (!dispatch(processor_op::pinProperties, i, 0, words, 0.0f)) break;
        PinInfo pin;
        pin.index = i;
        pin.variable = words[pin_properties::variable];
        pin.direction = words[pin_properties::direction];
        pin.datatype = words[pin_properties::datatype];
        pin.name = textAt(words[pin_properties::name], 256);
        pin.flags = words[pin_properties::flags];
        // Same rule as the module's own pin walk, so plug positions agree on both sides.
        bool plugged = !(pin.flags & pin_flag::noPlug) || (pin.flags & pin_flag::keepPlug);
        pin.plug = plugged ? plugs++ : -1;
        pinList.push_back(pin);
    }
    plugReports.assign(std::size_t(plugs), PlugReport{});
}

void Processor::allocateBuffers() {
    lastOutput.clear();
    for (const PinInfo& pin : pinList) {
        if (pin.isAudio()) {
            std::vector<float>& samples = buffers[pin.index];
            samples.assign(std::size_t(block), 0.0f);
            writePointer(pin.variable, samples.data());
            if (pin.direction == pin_direction::out) lastOutput.push_back(0.0f);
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
    dispatch(processor_op::setSampleRate, 0, 0, nullptr, rate);
}

void Processor::setBlockSize(std::int32_t samples) {
    block = std::max<std::int32_t>(samples, 1);
    allocateBuffers();
    dispatch(processor_op::setBlockSize, 0, samples, nullptr, 0.0f);
}

void Processor::open() {
    dispatch(processor_op::open, 0, 0, nullptr, 0.0f);
    opened = true;
}

void Processor::close() {
    if (!record) return;
    dispatch(processor_op::close, 0, 0, nullptr, 0.0f);
    record = nullptr;
    object = nullptr;
    opened = false;
    owner.host().blocks().releaseAll(this);
    lastBlock = nullptr;
}

SignedWord Processor::dispatch(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr,
                               float opt) {
    return record ? dispatchEntry(record, opcode, index, value, ptr, opt) : 0;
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

float* Processor::input(int n) {
    for (const PinInfo& p : pinList)
        if (p.isAudio() && p.direction == pin_direction::in && n-- == 0) return buffer(p.index);
    return nullptr;
}

float* Processor::output(int n) {
    for (const PinInfo& p : pinList)
        if (p.isAudio() && p.direction == pin_direction::out && n-- == 0) return buffer(p.index);
    return nullptr;
}

void Processor::reportPin(std::int32_t index, std::int32_t state) {
    const PinInfo* info = pin(index);
    if (info && info->plug >= 0) setPlugState(info->plug, state);
}

void Processor::makePlugStateEvent(Event& event, std::int32_t plug, std::int32_t state, Word stamp) {
    for (Word& word : event) word = 0;
    event[host_event::stamp] = stamp;
    event[host_event::type] = event_type::plugState;
    event[host_event::intValue] = Word(SignedWord(state));
    event[host_event::pointerValue] = Word(plug);
}

void Processor::setPlugState(std::int32_t plug, std::int32_t state) {
    Event event;
    makePlugStateEvent(event, plug, state, Word(clock()));
    post(event);
}

void Processor::post(const Event& event) {
    if (running)
        schedule(event, clock());
    else
        deliver(event);
}

void Processor::schedule(const Event& event, std::uint64_t due) {
    if (queue.size() >= maxQueuedEvents) return;
    Pending pending;
    pending.due = due;
    std::copy(event, event + host_event::words, pending.event);
    // Kept in order of due clock; equal clocks keep their order of arrival.
    auto at = std::upper_bound(queue.begin(), queue.end(), due,
                               [](std::uint64_t d, const Pending& p) { return d < p.due; });
    queue.insert(at, pending);
}

void Processor::deliver(const Event& event) {
    if (!record) return;
    std::copy(event, event + host_event::words, scratch);
    asleep = false; // any event for a sleeping processor wakes it
    eventEntry(object, scratch);
}

void Processor::deliverDue(std::uint64_t now) {
    while (!queue.empty() && queue.front().due <= now) {
        Pending next = queue.front();
        queue.erase(queue.begin());
        deliver(next.event);
    }
}

void Processor::run(std::int32_t frames, std::uint64_t blockStart) {
    if (!record || frames <= 0) return;
    if (frames > block) throw std::invalid_argument("a run longer than the block size");
    running = true;
    runStart = blockStart;
    std::int32_t position = 0;
    for (;;) {
        stretchOffset = position;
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
    if (asleep) {
        std::size_t k = 0;
        for (const PinInfo& p : pinList) {
            if (!p.isAudio() || p.direction != pin_direction::out) continue;
            std::fill_n(buffers[p.index].data() + offset, count, lastOutput[k++]);
        }
        return;
    }
    if (currentRoutine) currentRoutine(object, offset, count);
    std::size_t k = 0;
    for (const PinInfo& p : pinList) {
        if (!p.isAudio() || p.direction != pin_direction::out) continue;
        lastOutput[k++] = buffers[p.index][std::size_t(offset + count - 1)];
    }
}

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
    case processor_request::plugState:
        if (index >= 0 && index < plugs) {
            PlugReport& report = plugReports[std::size_t(index)];
            report.state = value;
            ++report.count;
            report.clock = SignedWord(ptr);
        }
        return 0;
    case processor_request::plugQuery: return index >= 0 && index < plugs ? 1 : 0;
    case processor_request::sampleClock: return SignedWord(clock());
    case processor_request::plugBuffer: {
        if (index < 0 || index >= plugs) return 0;
        std::vector<float>& samples = plugBuffers[std::int32_t(index)];
        if (samples.empty()) samples.assign(std::size_t(block), 0.0f);
        return SignedWord(samples.data());
    }
    case processor_request::plugBufferClock: return SignedWord(running ? runStart : owner.clock());
    case processor_request::outputSettled:
        asleep = true;
        ++settled;
        return 0;
    case processor_request::plugCount: return plugs;
    case processor_request::tableNumber: return SignedWord(owner.number());
    case processor_request::addEvent: {
        if (!ptr || queue.size() >= maxQueuedEvents) return 0;
        Event event;
        std::copy(static_cast<const Word*>(ptr), static_cast<const Word*>(ptr) + host_event::words, event);
        schedule(event, clock());
        return 1;
    }
    case processor_request::sharedBlock: return shareBlock(index, value, static_cast<const char*>(ptr));
    case processor_request::routineChanged:
        if (record) currentRoutine = reinterpret_cast<RoutineEntry>(record[processor_record::currentRoutine]);
        return 0;
    default: return 0; // request 4 and every other opcode: recorded only
    }
}

} // namespace vl::host
