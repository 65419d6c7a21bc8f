// The processor's record of one pin as the host sees it on the audio side: the number the host names it by,
// the state the host last reported, the pin's datatype and where its value lives.
#pragma once

#include "vl/vl_module.h"

#include <cstdint>

namespace vl {

class ProcessorModule;

class Plug {
  public:
    // A plug that open constructs but never initialises stays like this: no owner, no value.
    Plug() = default;
    virtual ~Plug() = default;

    // [open] Binds the plug to its pin. Only datatype 5 without a variable asks the host (request 7).
    void init(ProcessorModule* owner, std::int32_t index, std::int32_t datatype, void* variable);
    // [open] The position in the owner's array, for plugs that init never reaches.
    void place(std::int32_t position) { plugIndex = position; }

    std::int32_t getState() const { return state; }
    std::int32_t getIndex() const { return plugIndex; }
    ProcessorModule* getOwner() const { return owner; }
    std::int32_t getDatatype() const { return datatype; }
    void* getValuePtr() const { return valuePtr; }
    Word getInlineValue() const { return inlineValue; }

    // [audio thread] A host event reports a new state: store it, tell the owner, and let a one-off change
    // (state 1) fall back to steady once the owner has been told. Makes no host request.
    void setState(std::int32_t newState);

    // [audio thread] Requests that concern this pin; each passes the plug's index.
    SignedWord sendState(SignedWord clock, std::int32_t newState); // request 0, stamped with clock
    bool plugQuery1();                                             // request 1
    SignedWord plugRequest4(void* p, std::int32_t v);              // request 4
    // The current sample of an audio plug: element (clock now − clock at buffer start) of its buffer.
    // The caller keeps to audio plugs and to positions inside the buffer.
    float currentSample();

  private:
    SignedWord request(std::int32_t opcode, std::int32_t value, void* ptr);

    void* valuePtr = nullptr;         // the pin's variable, or &inlineValue, or null
    ProcessorModule* owner = nullptr; // not owned
    std::int32_t plugIndex = 0;       // position in the owner's plug array
    std::int32_t state = 0;           // PlugState
    std::int32_t datatype = 0;        // the host's datatype number
    Word inlineValue = 0;             // the value itself when the module names no variable
};

} // namespace vl
