// Runs a selection of checks against a loaded library and reports each on its own line.
#pragma once

#include "host/validate/Check.h"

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

// Prints the seed, one line per check and the closing tally; answers the number of failed checks.
int runChecks(const ModuleLibrary& library, std::uint32_t seed, const std::vector<const Check*>& checks,
              std::ostream& out);

} // namespace vl::host::validate
