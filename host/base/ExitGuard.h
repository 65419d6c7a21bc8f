// The end of a process that nobody on the host's side asked for. vlhost never calls exit or abort while a
// verb runs: when either is called then, module code did it (or, for abort, a broken assertion), and the
// run must not end as a success. The guard turns such an end into a one-line message on standard error,
// "vlhost: VERB: the module ended the process (exit called with code 0)", and exit code 1 (abort: a
// non-zero end of the system's own, as ever).
//
// An exit code is seen where the C library tells it to exit handlers (glibc); elsewhere the message says
// "exit called". _exit, ExitProcess and the like end the process past every handler: only a parent sees them.
#pragma once

namespace vl::host {

class ExitGuard {
  public:
    // Once, at the start of main, before anything that may load a module.
    static void install();
    // A verb's run begins (its name must outlive it) and ends; only in between is an end unexpected.
    static void arm(const char* verb);
    static void disarm();

    // Told first of an unexpected end, with the words for it ("the module ended the process (exit called
    // with code 3)"): a report of its own to finish (validate's FAIL line and tally). Answers true when that
    // report says it all and vlhost's own message would only repeat it. May run inside a signal handler:
    // only calls that are safe there.
    using Witness = bool (*)(const char* how);
    static void alsoTell(Witness witness);
};

} // namespace vl::host
