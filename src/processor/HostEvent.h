// Six words exchanged with the host: request 19 sends one, the event entry receives one.
#pragma once

#include "entry/WireFormat.h"

namespace vl {

struct HostEvent {
    Word stamp;          // 0: the sender's value, handed on to onEventType2
    Word type;           // 1: event_type::*; others are ignored
    SignedWord intValue; // 2: type 0 the new plug state; type 2 handed on
    Word extraValue;     // 3: type 2 hands on its low 16 bits
    Word pointerValue;   // 4: type 0 the plug position; type 21 the scheduled routine
    Word reserved;       // 5: 0 in every event the module builds, never read
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(HostEvent) == 24, "six 32-bit words");
#endif
static_assert(sizeof(HostEvent) == 6 * sizeof(Word), "six words");

} // namespace vl
