// The groups of checks, each in a file of its own, in the order a run takes them. All but the waveshaper's
// hold for any module of the format that describes itself through its pin table; a check that needs what a
// module lacks (a text pin, an audio pin, an editor) says SKIP with the reason.
#pragma once

#include "validate/Check.h"

#include <vector>

namespace vl::host::validate {

std::vector<Check> libraryChecks();   // exports, module description, creation, records, pins
std::vector<Check> lifecycleChecks(); // create/open/close cycles, call orders, many instances, sharing
std::vector<Check> signalChecks();    // hostile samples, noise, block sizes, guards, countdown
std::vector<Check> editorChecks();    // limits, panels of every size, painting
std::vector<Check> realtimeChecks();  // allocation, rounding mode and host requests inside the routines

// The waveshaper's own expectations (WaveshaperExpectations.h), run on the waveshaper or when asked.
std::vector<Check> waveshaperLibraryChecks();   // description, pin table, the table's request, editor set-up
std::vector<Check> waveshaperLifecycleChecks(); // call orders, instances and the tables they share
std::vector<Check> waveshaperSignalChecks();    // every output a blend of its table; the countdown
std::vector<Check> waveshaperTextChecks();      // hostile and random curve texts
std::vector<Check>
waveshaperPersistenceChecks();               // drags, the written text, fresh editors and processors on it
std::vector<Check> waveshaperEditorChecks(); // drag limits, panels of every size, the capture
std::vector<Check> waveshaperLocaleChecks(); // a comma-decimal locale changes nothing

} // namespace vl::host::validate
