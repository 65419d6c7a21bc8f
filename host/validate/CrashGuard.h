// A module fault that kills the process still ends the run with a FAIL line for the check that was running
// and the closing tally, so that a crash reads like any other failure. Installed once for the whole run.
#pragma once

#include <string>

namespace vl::host::validate {

class CrashGuard {
  public:
    static void install();
    // Called first on every thread that runs a check: there a stack overflow is reported too.
    static void guardThisThread();
    // The check now running (its name must outlive the run of it) and the tally so far.
    static void running(const char* checkName, int passed, int failed, int skipped);
    // What the check is doing now, named in the FAIL line if the process crashes; copied, cut at 300 bytes.
    static void doing(const std::string& what);
};

} // namespace vl::host::validate
