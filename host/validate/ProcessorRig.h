// One processor of an instance of its own, opened as the host opens it, with input and output buffers that
// the rig owns: each a block with guard samples on both sides, so that a write before or after the stretch,
// or any write to the input, shows. Stretches are run by calling the current routine through the record.
#pragma once

#include "core/Host.h"
#include "validate/Check.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vl::host::validate {

// A bit pattern that no table entry or blend of this run produces: a quiet NaN with a payload.
constexpr std::uint32_t sentinelBits = 0x7FC5EED1u;

// How far the rig takes the processor: made only; made and opened with nothing announced and no pin
// reported; or ready as the host runs it (told 44100 Hz and the block size, opened, told of pin 0).
enum class RigStart { made, opened, ready };

class ProcessorRig {
  public:
    static constexpr std::int32_t guard = 64;

    // Pin 0 holds shape (empty unless given) from the start.
    ProcessorRig(Host& host, std::int32_t blockSize, const std::string& shape = std::string(),
                 RigStart start = RigStart::ready);

    Instance& instance() { return *owner; }
    Processor& processor() { return *shaper; }
    std::int32_t blockSize() const { return block; }

    void setShape(const std::string& text) { owner->writePinText(0, text); }
    void setInputState(std::int32_t state); // a plug-state event for each audio input
    // The shared table as the host holds it (transferTableLength floats); null when the module asked for
    // none, or for an array too short to be the table.
    float* table() const;
    // Why the rig cannot be held to the table: nothing when the host holds one for the processor.
    Problem noTable() const;

    float* input() { return in.data() + guard; } // blockSize samples, the input pin's buffer
    float* output() { return out.data() + guard; }
    // Fills the whole output, guards included, with the sentinel; the input guards too.
    void clearOutput();
    // The current process routine over [offset, offset + count) of the buffers.
    void process(std::int32_t offset, std::int32_t count);

    // Where the output differs from the sentinel outside [from, to), or the input or its guards differ from
    // what inputCopy and the sentinel say; nothing when all is as it was.
    Problem untouchedOutside(std::int32_t from, std::int32_t to, const std::vector<float>& inputCopy) const;
    // Why a sample of [from, to) is not what the table gives for its input; nothing when all are.
    Problem blendsWithin(std::int32_t from, std::int32_t to) const;
    // The input as it stands, for untouchedOutside.
    std::vector<float> inputCopy() { return std::vector<float>(input(), input() + blockSize()); }
    // Where an audio output sample of [from, to) was not written (still the sentinel); nothing when all were.
    Problem writtenWithin(std::int32_t from, std::int32_t to) const;
    // clearOutput, process, then untouchedOutside and writtenWithin over the stretch; held to the table
    // (blendsWithin) too once holdToTable was called.
    Problem processChecked(std::int32_t offset, std::int32_t count);
    // From now on processChecked holds every output to the waveshaper's table.
    void holdToTable() { tableHeld = true; }

  private:
    void pointAudioPins();

    std::unique_ptr<Instance> owner;
    Processor* shaper = nullptr;
    std::int32_t block;
    std::vector<float> in;
    std::vector<float> out;
    bool tableHeld = false;
    bool hasOutput = false; // an audio output's variable points at the rig's output
};

// A record's current routine called directly, as the host calls it for each stretch.
void callRoutine(const Processor& processor, std::int32_t offset, std::int32_t count);

} // namespace vl::host::validate
