// Runs a selection of checks against a loaded library and reports each on its own line. Each check runs on a
// thread of its own, waited for at most the time limit.
#pragma once

#include "validate/Check.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace vl::host::validate {

// Every check, in run order.
std::vector<Check> allChecks();

// The checks that only names: the one whose name is exactly only, else every one whose name contains it;
// all of them when only is empty.
std::vector<const Check*> selectChecks(const std::vector<Check>& checks, const std::string& only);

struct RunOptions {
    std::uint32_t seed = 0;
    double timeLimit = 10.0; // seconds per check; a check without an answer by then fails
};

struct RunResult {
    int failed = 0;
    // A check gave no answer in time and its thread is still inside the module. The caller must then end
    // the process without unloading the library or running destructors (std::_Exit once its output is
    // flushed): the library cannot be unloaded under a running thread.
    bool threadLeftBehind = false;
};

// Prints the seed, one line per check and the closing tally.
RunResult runChecks(const ModuleLibrary& library, const RunOptions& options,
                    const std::vector<const Check*>& checks, std::ostream& out);

} // namespace vl::host::validate
