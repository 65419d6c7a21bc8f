// Runs a selection of checks against a module library and reports each on its own line. By default module
// code runs only in child processes (vlhost started again): one learns the library (LibraryFacts), then
// each check runs in a process of its own, so that a crash, a hang or an abnormal exit is that check's
// failure and the run goes on. Each child reports on a verdict channel of its own (VerdictChannel.h); what
// the module prints never counts as a verdict. In process, each check runs on a thread of its own, waited
// for at most the time limit.
#pragma once

#include "core/Host.h"
#include "validate/Check.h"
#include "validate/LibraryFacts.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vl::host::validate {

// Every check, in run order.
std::vector<Check> allChecks();

// The checks that only names: the one whose name is exactly only, else every one whose name contains it;
// all of them when only is empty.
std::vector<const Check*> selectChecks(const std::vector<Check>& checks, const std::string& only);

// The hidden options of vlhost validate that make it a child: one that runs one check, named after it,
// and one that learns the library.
constexpr const char* childOption = "--run-check";
constexpr const char* learnOption = "--learn-library";
// And one, repeated, that gives a child the run's texts by pin number: INDEX=TEXT.
constexpr const char* childTextOption = "--pin-at";

// A child's word for a pin's text, and the text of such a word (false for a word that is not INDEX=TEXT
// with INDEX a pin number).
std::string childText(std::int32_t pin, const std::string& text);
bool readChildText(const std::string& word, std::pair<std::int32_t, std::string>& text);

struct RunOptions {
    std::uint32_t seed = 0;
    double timeLimit = 10.0; // seconds per check (and for learning the library); past it a child fails
    // Hold the module to the waveshaper's expectations whatever its id says (--expect waveshaper).
    bool expectWaveshaper = false;
    // The vlhost to start for each child, as `vlhost validate --lib L --seed S --run-check NAME`.
    std::string childProgram;
    // The texts every check's instances start with (validate --pin), by pin number.
    PinTexts pinTexts;
};

struct RunResult {
    int failed = 0;
    // A check gave no answer in time and its thread is still inside the module. The caller must then end
    // the process without unloading the library or running destructors (std::_Exit once its output is
    // flushed): the library cannot be unloaded under a running thread. Never so with child processes.
    bool threadLeftBehind = false;
};

// What learning the library in a child gave: its facts, or why there are none (the reason of a FAIL).
struct Learned {
    LibraryFacts facts;
    std::string failure;
};

// Learns the library at path in a child of options.childProgram, under the time limit. Throws
// std::runtime_error with the load's own message when the library cannot be loaded at all.
Learned learnLibrary(const std::string& path, const RunOptions& options);

// A run that could not begin: the seed, "FAIL library: why" and the tally, every check not run.
RunResult reportUnlearned(const std::string& why, const RunOptions& options, std::size_t checks,
                          std::ostream& out);

// Prints the seed, one line per check and the closing tally: each check in a child of options.childProgram.
RunResult runChecks(const LibraryFacts& facts, const RunOptions& options,
                    const std::vector<const Check*>& checks, std::ostream& out);
// The same with every check in this process, on the library loaded here. After a crash, or an exit or
// abort from module code, the running check's FAIL line and a tally that counts the checks not run.
RunResult runChecks(const ModuleLibrary& library, const RunOptions& options,
                    const std::vector<const Check*>& checks, std::ostream& out);

// The child's side: loads the library at path, runs the one check here, on this thread, tells its outcome
// on the verdict channel and unloads the library. A crash or an exit tells that end instead. Answers the
// exit code: 0.
int runChild(const std::string& path, const RunOptions& options, const Check& check);

// The checks, one a line: the name, then its group.
void listChecks(const std::vector<Check>& checks, std::ostream& out);

} // namespace vl::host::validate
