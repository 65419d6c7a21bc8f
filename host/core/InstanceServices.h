// What a processor or an editor asks of the instance it belongs to, and nothing more: its module object
// made, the instance's pin texts, the arrays shared by name, the sample clock, the instance's number and
// where sample buffers come from.
// Instance provides it (and the bridge's UI, and the recording host of the tests); Processor and Editor
// know no other part of the host.
#pragma once

#include "vl/vl_module.h"

#include <cstdint>
#include <string>

namespace vl::host {

class BlockArena;
class PinStore;
class SharedArrays;

class InstanceServices {
  public:
    // makeModule(0, type) with the callback that finds the asking object again, handle as its hostHandle
    // (the Processor or Editor that asks): the record, or null when the module refuses.
    virtual void* makeModule(std::int32_t type, Word handle) = 0;
    virtual PinStore& pins() = 0;
    virtual SharedArrays& sharedArrays() = 0;
    // The clock of the next sample to run, counted from 0 at the instance's start.
    virtual std::uint64_t clock() const = 0;
    // The answer to request 18: shared by all processors of the instance.
    virtual std::uint32_t number() const = 0;
    // An editor's pin write: stored, reported back to the editor and passed on to every processor.
    virtual void writePinText(std::int32_t pin, const std::string& text) = 0;
    // Where the processors' sample buffers come from, so that those of processors made in turn lie side
    // by side; null: each processor takes its own.
    virtual BlockArena* blockArena() { return nullptr; }

  protected:
    ~InstanceServices() = default;
};

} // namespace vl::host
