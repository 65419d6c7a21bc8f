// What the plug-in keeps of one text property (one text pin of the module) beside the core's hand-over of its
// texts to run() (bridgecore/TextHandOver, which numbers each restored text):
//   run():             whether the text has a patch:Set to send on the notify port and a copy to publish;
//   run() -> save():   a copy of the current text, published whenever it changes, with the number of the
//                      last restored text run() had taken, so that save() can tell whether run() has heard
//                      it;
//   restore(), save(): the last text restored.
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
    LV2_URID property = 0;

    // restore() and save() only (one threading class): the last text restored.
    TextSlot lastRestored;

    // run() only
    bool notifyPending = false;  // a patch:Set to send on the notify port
    bool publishPending = false; // a copy to publish for save()

    // run() to save()
    TripleBuffer<NumberedText> published;
};

} // namespace vl::lv2
