/*
 * Carries one processor's exchange with the host. The constructor fills the record through which
 * the host calls in; dispatch then answers opcodes, handleEvent takes events, and callHost carries
 * requests the other way. open matches the plugs the host counts to the pins getPinProperties
 * describes, so until it has run, plug events find no plug. The current routine is kept both in
 * full and as the record's entry, and setProcessRoutine changes the two together.
 */
#include "processor/ProcessorModule.h"

#include "processor/ProcessorEntries.h"

#include <cstring>
#include <limits>
#include <new>

namespace vl {

namespace {
// One answer record for the whole library, rewritten by every opcode-13 request without a lock: two threads
// asking at once may each read the other's routine (the format offers no per-processor reply).
RoutineReply routineReply;

constexpr std::int32_t defaultBlockSize = 1024;
constexpr float defaultSampleRate = 44100.0f;

// Clamps a pointer-sized answer to what the plug array's index can hold; a negative answer counts
// as no plugs.
std::int32_t toCount(SignedWord answer) {
    if (answer > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (answer < 0) return 0;
    return std::int32_t(answer);
}

// A pin goes without a plug only if VL_PIN_NO_PLUG is set and VL_PIN_KEEP_PLUG is not.
bool getsPlug(const PinProperties& pin) {
    return !(pin.flags & VL_PIN_NO_PLUG) || (pin.flags & VL_PIN_KEEP_PLUG);
}
} // namespace

bool sameRoutine(const ProcessRoutine& a, const ProcessRoutine& b) {
    if (a.entry != b.entry) return false;
    return a.entry == nullptr ||
           (a.objectOffset == b.objectOffset && a.reserved2 == b.reserved2 && a.reserved3 == b.reserved3);
}

ProcessorModule::ProcessorModule(HostCallback callback, Word hostHandle) {
    plugs.reset();
    hostCallback = callback;
    std::memset(&record, 0, sizeof record);
    record.magic = VL_PROCESSOR_MAGIC;
    // A routine that does nothing, so the record holds a callable entry from the start.
    routine = ProcessRoutine{&ProcessorModule::doNothing, 0, 0, 0};
    record.currentRoutine = routine.entry;
    record.eventEntry = &processorEventEntry;
    record.dispatchEntry = &processorDispatchEntry;
    record.hostHandle = hostHandle;
    // Stored as a ProcessorModule pointer because the entry functions cast the untyped address
    // back to exactly that type.
    record.object = this;
    record.version = VL_PROCESSOR_VERSION;
    sampleRate = defaultSampleRate;
    blockSize = defaultBlockSize;
}

ProcessorModule::~ProcessorModule() = default;

void ProcessorModule::onPlugStateChange(Plug&) {}

void ProcessorModule::handleEvent(const HostEvent& event) {
    switch (std::int32_t(event.type)) {
    case VL_EVENT_PLUG_STATE: deliverPlugState(event.pointerValue, std::int32_t(event.intValue)); break;
    case VL_EVENT_TYPE_2:
        // Only the low 16 bits go on: 0x12345 arrives as 0x2345.
        onEventType2(event.stamp, std::int32_t(event.intValue), std::uint32_t(event.extraValue & 0xFFFF));
        break;
    case VL_EVENT_SCHEDULED_CALL: runScheduledCall(event.pointerValue); break;
    default: break;
    }
}

SignedWord ProcessorModule::dispatch(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr,
                                     float opt) {
    switch (opcode) {
    case VL_PROCESSOR_OP_OPEN: open(); return 0;
    case VL_PROCESSOR_OP_CLOSE:
        // close runs while the object is still whole. The record is part of the object, so after
        // the delete neither may be touched, and the answer is a constant.
        close();
        delete this;
        return 1;
    case VL_PROCESSOR_OP_SET_SAMPLE_RATE: setSampleRate(opt); return 0;
    case VL_PROCESSOR_OP_SET_BLOCK_SIZE: setBlockSize(value); return 0;
    case VL_PROCESSOR_OP_GET_PIN_PROPERTIES:
        if (!ptr) return 0;
        return getPinProperties(std::int32_t(index), static_cast<PinProperties*>(ptr)) ? 1 : 0;
    case VL_PROCESSOR_OP_HOST_OPCODE_8:
        onHostOpcode8();
        if (index > 0) onHostOpcode8Index(std::int32_t(index));
        return 0;
    case VL_PROCESSOR_OP_HOST_OPCODE_12: onHostOpcode12(value, std::int32_t(index), ptr); return 0;
    case VL_PROCESSOR_OP_GET_ROUTINE: return answerRoutineRequest();
    default: return 0;
    }
}

void ProcessorModule::open() {
    std::int32_t count = toCount(callHost(VL_PROCESSOR_REQ_PLUG_COUNT));
    if (count > 0) {
        try {
            plugs.reset(new (std::nothrow) Plug[std::size_t(count)]);
        } catch (...) {
            plugs.reset();
        }
        // Zeroing count keeps plugTotal from promising plugs that do not exist.
        if (!plugs) count = 0; // no memory: the processor goes on without plugs
        for (std::int32_t k = 0; k < count; ++k)
            plugs[k].place(k);
        plugTotal = count;
    }

    PinProperties pin;
    std::int32_t p = 0;
    std::int32_t k = 0;
    if (!readPinProperties(p, &pin)) return;
    // k counts plugs and p counts pins. If pin 1 of three gets no plug, plug 0 takes pin 0 and
    // plug 1 takes pin 2.
    while (k < count) {
        if (getsPlug(pin)) {
            plugs[k].init(this, k, std::int32_t(pin.datatype), pin.variable);
            ++k;
        }
        ++p;
        if (!readPinProperties(p, &pin)) break;
    }
    if (p == 0) return; // the loop examined no pin

    // The last pin examined may stand for all remaining plugs.
    readPinProperties(p - 1, &pin);
    // The pin was read again because a failed read has cleared it. With six plugs and two plain
    // pins, the second marked as repeating, plugs 2 to 5 take its datatype but no variable, so
    // they do not share one.
    if (getsPlug(pin) && (pin.flags & VL_PIN_REPEAT_LAST) && k < count) {
        for (; k < count; ++k)
            plugs[k].init(this, k, std::int32_t(pin.datatype), nullptr);
    }
}

void ProcessorModule::close() {}
void ProcessorModule::spareHook(std::int32_t, std::int32_t) {}
void ProcessorModule::setSampleRate(float rate) {
    sampleRate = rate;
}
void ProcessorModule::setBlockSize(std::int32_t size) {
    blockSize = size;
}
float ProcessorModule::getSampleRate() {
    return sampleRate;
}
std::int32_t ProcessorModule::getBlockSize() {
    return blockSize;
}
// False means there is no such pin, which ends the walk in open.
bool ProcessorModule::getPinProperties(std::int32_t, PinProperties*) {
    return false;
}
bool ProcessorModule::spareQueryA(std::int32_t) {
    return false;
}
bool ProcessorModule::spareQueryB(std::int32_t) {
    return false;
}
void ProcessorModule::onHostOpcode8() {}
void ProcessorModule::onHostOpcode8Index(std::int32_t) {}
void ProcessorModule::onEventType2(Word, std::int32_t, std::uint32_t) {}
void ProcessorModule::onHostOpcode12(std::int32_t, std::int32_t, void*) {}

SignedWord ProcessorModule::callHost(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr,
                                     float opt) {
    // Without a callback every request answers 0, so open finds no plugs and the clock reads 0.
    if (!hostCallback) return 0;
    return hostCallback(&record, opcode, index, value, ptr, opt);
}

SignedWord ProcessorModule::getSampleClock() {
    return callHost(VL_PROCESSOR_REQ_SAMPLE_CLOCK);
}

std::int32_t ProcessorModule::plugState(std::int32_t position) const {
    return position >= 0 && position < plugTotal ? plugs[position].getState() : std::int32_t(VL_PLUG_STEADY);
}

void ProcessorModule::sendPlugState(std::int32_t position, std::int32_t state) {
    const SignedWord clock = getSampleClock();
    if (position >= 0 && position < plugTotal) plugs[position].sendState(clock, state);
}

bool ProcessorModule::readPinProperties(std::int32_t index, PinProperties* properties) {
    // Cleared first, so fields that getPinProperties leaves unset read as 0 and not as the
    // previous pin's values.
    std::memset(properties, 0, sizeof *properties);
    return getPinProperties(index, properties);
}

void ProcessorModule::setProcessRoutine(const ProcessRoutine& newRoutine) {
    // Setting an equal routine again sends no request. Otherwise the record is updated before the
    // host is told, so a host that looks at it during the request finds the new entry.
    if (sameRoutine(newRoutine, routine)) return;
    routine = newRoutine;
    record.currentRoutine = routine.entry;
    callHost(VL_PROCESSOR_REQ_ROUTINE_CHANGED);
}

SignedWord ProcessorModule::addEvent(Word stamp, Word type, SignedWord intValue, Word extraValue,
                                     Word pointerValue) {
    // The event lives on the stack and is gone once this call returns.
    HostEvent event{stamp, type, intValue, extraValue, pointerValue, 0};
    return callHost(VL_PROCESSOR_REQ_ADD_EVENT, 0, 0, &event);
}

SignedWord ProcessorModule::scheduleCall(Word stamp, ScheduledRoutine call) {
    if (!call) return 0;
    int slot = 0;
    // Stops at the first free slot or at the slot already holding this routine, so scheduling the
    // same one repeatedly uses up a single slot.
    while (slot < maxScheduledRoutines && scheduled[slot] && scheduled[slot] != call)
        ++slot;
    if (slot == maxScheduledRoutines) return 0; // more distinct routines than a processor may schedule
    // Recorded before the event is sent, since runScheduledCall runs only routines it finds in
    // this table.
    scheduled[slot] = call;
    return addEvent(stamp, VL_EVENT_SCHEDULED_CALL, 0, 0, reinterpret_cast<Word>(call));
}

void VL_CDECL ProcessorModule::doNothing(void*, std::int32_t, std::int32_t) {}

void ProcessorModule::deliverPlugState(Word position, std::int32_t state) {
    // Positions come from the host: one outside the array (or before open made one) is ignored.
    if (position >= Word(plugTotal)) return;
    plugs[position].setState(state);
}

// The address from the host is only compared; the call goes through the stored pointer, and an
// unknown address does nothing.
void ProcessorModule::runScheduledCall(Word address) {
    for (ScheduledRoutine call : scheduled) {
        if (call && reinterpret_cast<Word>(call) == address) {
            call(*this);
            return;
        }
    }
}

SignedWord ProcessorModule::answerRoutineRequest() {
    // The reply points at the member itself, so a later setProcessRoutine shows through it until
    // another request rewrites the record.
    routineReply = RoutineReply{1, sizeof(ProcessRoutine), &routine, 0};
    return reinterpret_cast<SignedWord>(&routineReply);
}

} // namespace vl
