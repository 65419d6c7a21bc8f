// The groups of checks, each in a file of its own, in the order a run takes them.
#pragma once

#include "validate/Check.h"

#include <vector>

namespace vl::host::validate {

std::vector<Check> libraryChecks();     // exports, module description, creation, records, pins
std::vector<Check> lifecycleChecks();   // create/open/close cycles, call orders, many instances, sharing
std::vector<Check> signalChecks();      // hostile samples, noise, block sizes, guards, countdown
std::vector<Check> textChecks();        // hostile and random pin texts
std::vector<Check> persistenceChecks(); // drags, the written text, fresh editors and processors on it
std::vector<Check> editorChecks();      // limits, panels of every size, painting
std::vector<Check> realtimeChecks();    // allocation, rounding mode and host requests inside the routines
std::vector<Check> localeChecks();      // a comma-decimal locale changes nothing

} // namespace vl::host::validate
