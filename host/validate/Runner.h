// Runs a selection of checks against a loaded library and reports each on its own line. By default each
// check runs in a child process of its own (vlhost started again, naming the check), so that a crash, a hang
// or an abnormal exit is that check's failure and the run goes on; in process, each check runs on a thread
// of its own, waited for at most the time limit.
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

// The hidden option of vlhost validate that runs one check, named after it, in a child process.
constexpr const char* childOption = "--run-check";

struct RunOptions {
    std::uint32_t seed = 0;
    double timeLimit = 10.0; // seconds per check; a check without an answer by then fails
    // Hold the module to the waveshaper's expectations whatever its id says (--expect waveshaper).
    bool expectWaveshaper = false;
    // The vlhost to start for each check, as `vlhost validate --lib L --seed S --run-check NAME`; empty:
    // every check runs in this process.
    std::string childProgram;
};

struct RunResult {
    int failed = 0;
    // A check gave no answer in time and its thread is still inside the module. The caller must then end
    // the process without unloading the library or running destructors (std::_Exit once its output is
    // flushed): the library cannot be unloaded under a running thread. Never so with child processes.
    bool threadLeftBehind = false;
};

// Prints the seed, one line per check and the closing tally.
RunResult runChecks(const ModuleLibrary& library, const RunOptions& options,
                    const std::vector<const Check*>& checks, std::ostream& out);

// The child's side: runs the one check here, on this thread, and prints "check NAME" before it and its
// line after it. A crash prints that check's FAIL line before the process ends. Answers the exit code: 0.
int runChild(const ModuleLibrary& library, const RunOptions& options, const Check& check, std::ostream& out);

// The checks, one a line: the name, then its group.
void listChecks(const std::vector<Check>& checks, std::ostream& out);

} // namespace vl::host::validate
