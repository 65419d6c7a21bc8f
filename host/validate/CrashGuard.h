// A module fault that kills the process, or an exit or abort called from module code (told by ExitGuard),
// still ends with a FAIL for the check that was running, so that it reads like any other failure: in a run
// of all checks in one process, its FAIL line and the closing tally with the checks that never ran; in a
// check's own process, its outcome on the verdict channel. Installed once per process.
#pragma once

#include <string>

namespace vl::host::validate {

class CrashGuard {
  public:
    // withTally: a run of every check here, reported on standard output; else a check's own process.
    static void install(bool withTally);
    // Called first on every thread that runs a check: there a stack overflow is reported too.
    static void guardThisThread();
    // The check now running (its name must outlive the run of it), the tally so far and how many checks
    // come after it.
    static void running(const char* checkName, int passed, int failed, int skipped, int notRun);
    // What the check is doing now, named in the FAIL line if the process crashes; copied, cut at 300 bytes.
    static void doing(const std::string& what);
};

} // namespace vl::host::validate
