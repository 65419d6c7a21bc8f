// One text property of the plug-in (one text pin of the module) on its way between the threads:
//   restore() -> run(): the restored text, through a triple buffer, numbered so that save() can tell whether
//                       run() has taken it yet;
//   run():              two slots of its own, one that the processor's pin variable points at and one to
//                       fill with the next text, so that the processor never sees a text being written;
//   run() -> save():    a copy of the current text, published whenever it changes.
// Every slot has the fixed size of TextSlot: no side allocates after instantiation.
#pragma once

#include "bridgecore/TextSlot.h"
#include "bridgecore/TripleBuffer.h"

#include <lv2/urid/urid.h>

#include <cstdint>

namespace vl::lv2 {

using bridge::TextSlot;
using bridge::TripleBuffer;

struct NumberedText {
    TextSlot text;
    std::uint64_t restore = 0; // the number of the last restore() this text includes
};

struct BridgeText {
    std::int32_t pin = 0;
    LV2_URID property = 0;

    // restore() to run()
    TripleBuffer<NumberedText> restored;
    // restore() and save() only (one threading class): the last text restored and its number.
    TextSlot lastRestored;
    std::uint64_t restores = 0;

    // run() only
    TextSlot audio[2];
    int current = 0;                // the slot the processor points at
    std::uint64_t restoreTaken = 0; // the number of the last restore run() has heard
    bool notifyPending = false;     // a patch:Set to send on the notify port
    bool publishPending = false;    // a copy to publish for save()

    // run() to save()
    TripleBuffer<NumberedText> published;
};

} // namespace vl::lv2
