/*
 * Runs a module's process routine on buffers filled with a sentinel and judges afterwards, from
 * the bits left there, what the routine wrote. The constructor makes the processor, sizes the
 * buffers and stores their addresses in the pin variables. A checked run copies the input, lays
 * the sentinel, calls the routine and then inspects both buffers. Sample i sits at index i + guard
 * in either vector, so negative indices down to -guard reach the leading guard.
 */
#include "validate/ProcessorRig.h"

#include "testkit/TransferOracle.h"
#include "validate/Describe.h"

#include <cstring>

namespace vl::host::validate {
namespace {

float sentinel() {
    float value;
    std::memcpy(&value, &sentinelBits, sizeof value);
    return value;
}

bool isSentinel(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Compared as bits because a NaN is unequal even to itself, so a float comparison would report
    // every untouched sample as written.
    return bits == sentinelBits;
}

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

void callRoutine(const Processor& processor, std::int32_t offset, std::int32_t count) {
    // Read from the record on each call, so a routine that the module has changed since the last
    // stretch is the one that runs. With a null routine nothing runs and the buffers stay as they
    // were.
    auto routine = reinterpret_cast<ProcessRoutineEntry>(
        processor.recordWord(VL_WORD_INDEX(ProcessorHostRecord, currentRoutine)));
    void* object = reinterpret_cast<void*>(processor.recordWord(VL_WORD_INDEX(ProcessorHostRecord, object)));
    if (routine) routine(object, offset, count);
}

ProcessorRig::ProcessorRig(Host& host, std::int32_t blockSize, const std::string& shape, RigStart start)
    : owner(host.newInstance()), block(blockSize) {
    // The text goes in before the processor is made, so that it is there from the processor's
    // first look at the pin.
    if (!shape.empty()) owner->pins().setText(0, shape);
    if (start == RigStart::ready) {
        shaper = &owner->addProcessor(44100.0f, blockSize);
    } else {
        shaper = &owner->createProcessor(blockSize);
        if (start == RigStart::opened) shaper->open();
    }
    in.assign(std::size_t(guard + blockSize + guard), 0.0f);
    out.assign(in.size(), 0.0f);
    // Comes after both vectors have their final size: the pins keep raw pointers into them, which
    // a later reallocation would leave dangling.
    pointAudioPins();
    clearOutput();
}

void ProcessorRig::pointAudioPins() {
    for (const PinInfo& pin : shaper->pins()) {
        if (!pin.isAudio() || !pin.variable) continue;
        // Pins of one direction share one buffer, so with two audio outputs the later write to a
        // sample replaces the earlier.
        float* buffer = pin.direction == VL_PIN_IN ? input() : output();
        if (pin.direction != VL_PIN_IN) hasOutput = true;
        *reinterpret_cast<float**>(pin.variable) = buffer;
    }
}

void ProcessorRig::setInputState(std::int32_t state) {
    // Every audio input reads the rig's one input block (pointAudioPins): each hears it, each is told.
    for (const PinInfo& pin : shaper->pins())
        if (pin.isAudio() && pin.direction == VL_PIN_IN) shaper->reportPin(pin.index, state);
}

float* ProcessorRig::table() const {
    std::int32_t length = 0;
    float* array = owner->sharedArrays().find(shaper->sharedArrayName(), &length);
    // Finding the name is not enough: the array must also be the one this processor holds, and
    // long enough to be read as a table.
    return array && array == shaper->sharedArray() && length >= transferTableLength ? array : nullptr;
}

Problem ProcessorRig::noTable() const {
    if (table()) return std::nullopt;
    return "the host holds no table of " + std::to_string(transferTableLength) +
           " floats for the processor (the module asked for none, or for a shorter array)";
}

void ProcessorRig::clearOutput() {
    std::fill(out.begin(), out.end(), sentinel());
    std::fill(in.begin(), in.begin() + guard, sentinel());
    std::fill(in.end() - guard, in.end(), sentinel());
}

void ProcessorRig::process(std::int32_t offset, std::int32_t count) {
    callRoutine(*shaper, offset, count);
}

Problem ProcessorRig::untouchedOutside(std::int32_t from, std::int32_t to,
                                       const std::vector<float>& inputCopy) const {
    for (std::int32_t i = -guard; i < block + guard; ++i) {
        if (i >= from && i < to) continue;
        float value = out[std::size_t(i + guard)];
        if (!isSentinel(value))
            return "output sample " + std::to_string(i) + " outside the stretch [" + std::to_string(from) +
                   ", " + std::to_string(to) + ") of a block of " + std::to_string(block) + " was written (" +
                   number(value) + ")";
    }
    for (std::int32_t i = -guard; i < block + guard; ++i) {
        float value = in[std::size_t(i + guard)];
        bool inside = i >= 0 && i < block;
        // The copy has no guards and is indexed by i itself. With a block of 512, samples 0 to 511
        // are compared with it, and -64 to -1 and 512 to 575 with the sentinel.
        if (inside ? !sameBits(value, inputCopy[std::size_t(i)]) : !isSentinel(value))
            return "input sample " + std::to_string(i) + " of a block of " + std::to_string(block) +
                   " was changed to " + number(value);
    }
    return std::nullopt;
}

Problem ProcessorRig::blendsWithin(std::int32_t from, std::int32_t to) const {
    const float* entries = table();
    if (!entries) return std::string("the host holds no table for the processor");
    for (std::int32_t i = from; i < to; ++i) {
        std::size_t at = std::size_t(i + guard);
        if (Problem problem = blendProblem(entries, in[at], out[at]))
            return "sample " + std::to_string(i) + ": " + *problem;
    }
    return std::nullopt;
}

Problem ProcessorRig::writtenWithin(std::int32_t from, std::int32_t to) const {
    if (!hasOutput) return std::nullopt;
    // Clamped to the block, so guard samples are never required to be written: for [500, 520) of a
    // block of 512 only 500 to 511 are checked.
    for (std::int32_t i = std::max(from, 0); i < to && i < block; ++i)
        if (isSentinel(out[std::size_t(i + guard)]))
            return "output sample " + std::to_string(i) + " of the stretch [" + std::to_string(from) + ", " +
                   std::to_string(to) + ") was not written";
    return std::nullopt;
}

Problem ProcessorRig::processChecked(std::int32_t offset, std::int32_t count) {
    // Taken before the routine runs, since afterwards a changed input could not be told from the
    // original; clearOutput touches only the input's guards. With a count of 0 the whole output
    // must keep the sentinel.
    const std::vector<float> before = inputCopy();
    clearOutput();
    process(offset, count);
    if (Problem p = untouchedOutside(offset, offset + count, before)) return p;
    if (Problem p = writtenWithin(offset, offset + count)) return p;
    return tableHeld ? blendsWithin(offset, offset + count) : std::nullopt;
}

} // namespace vl::host::validate
