// The lines of a validation run: one per check ("PASS name", "FAIL name: reason", "SKIP name: reason"),
// each flushed at once, and the closing tally "N passed, N failed" (", N skipped" when any were, ", N not
// run" when a run ended before them).
#pragma once

#include "validate/Check.h"

#include <ostream>
#include <string>

namespace vl::host::validate {

class Report {
  public:
    explicit Report(std::ostream& out) : out(out) {}

    void add(const std::string& name, const Outcome& outcome);
    void close(int notRun = 0);

    int passed() const { return passes; }
    int failed() const { return failures; }
    int skipped() const { return skips; }

  private:
    std::ostream& out;
    int passes = 0;
    int failures = 0;
    int skips = 0;
};

// A reason on one line: line breaks and other control bytes shown as escapes.
std::string oneLine(const std::string& reason);

} // namespace vl::host::validate
