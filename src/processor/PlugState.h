// The state of a pin's value as the host reports it and as the module sends it.
#pragma once

#include <cstdint>

namespace vl {

enum PlugState : std::int32_t {
    plugSteady = 0,    // the value is steady
    plugChanged = 1,   // changed once; a plug falls back to steady once its owner has been told
    plugStreaming = 2, // changes continuously: a running stream
};

} // namespace vl
