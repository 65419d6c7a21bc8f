// A module fault that kills the process still ends with a FAIL line for the check that was running (and, in
// a run of all checks in one process, the closing tally), so that a crash reads like any other failure.
// Installed once per process.
#pragma once

#include <string>

namespace vl::host::validate {

class CrashGuard {
  public:
    // withTally: the crash line is followed by the tally of the run so far.
    static void install(bool withTally);
    // Called first on every thread that runs a check: there a stack overflow is reported too.
    static void guardThisThread();
    // The check now running (its name must outlive the run of it) and the tally so far.
    static void running(const char* checkName, int passed, int failed, int skipped);
    // What the check is doing now, named in the FAIL line if the process crashes; copied, cut at 300 bytes.
    static void doing(const std::string& what);
};

} // namespace vl::host::validate
