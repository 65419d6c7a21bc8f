// A check run on a thread of its own, waited for at most a given time. A module that never answers (a
// routine that loops or waits for ever) cannot be stopped from outside: its thread is left behind, still
// inside the module, and the check is reported as failed. Once a thread has been left behind the process
// must end without unloading the library or destroying what that thread uses (see Runner.h).
#pragma once

#include "validate/Check.h"

#include <cstdint>
#include <optional>

namespace vl::host::validate {

// The check's outcome (an exception it threw becomes a failure), or nothing when it gave no answer within
// seconds. The check must outlive the run, also when nothing is answered.
// expectsWaveshaper goes into the check's Context.
std::optional<Outcome> runWithin(const Check& check, const ModuleLibrary& library, std::uint32_t seed,
                                 double seconds, bool expectsWaveshaper = false, const PinTexts& texts = {});

// The outcome of a check run here, on the calling thread, with exceptions turned into failures.
Outcome runHere(const Check& check, Context& context);

} // namespace vl::host::validate
