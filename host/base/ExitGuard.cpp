#include "base/ExitGuard.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iostream>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vl::host {
namespace {

const char* volatile runningVerb = nullptr; // the verb while armed, else null
ExitGuard::Witness volatile witness = nullptr;

// Signal-safe: a fixed buffer and one write.
void writeError(std::initializer_list<const char*> parts) {
    char line[512];
    std::size_t n = 0;
    for (const char* part : parts)
        for (; *part && n + 1 < sizeof line; ++part)
            line[n++] = *part;
    line[n++] = '\n';
#if defined(_WIN32)
    int ignored = _write(2, line, unsigned(n));
#else
    ssize_t ignored = write(2, line, n);
#endif
    (void)ignored;
}

// Tells the witness and, unless it says all, standard error. False when no verb runs (a normal end).
bool told(const char* how) {
    const char* verb = runningVerb;
    if (!verb) return false;
    runningVerb = nullptr;
    ExitGuard::Witness tell = witness;
    if (!tell || !tell(how)) writeError({"vlhost: ", verb, ": ", how});
    return true;
}

void unexpectedExit(const char* how) {
    // What the verb printed before the end stays printed.
    std::cout.flush();
    std::fflush(nullptr);
    if (!told(how)) return; // main has returned, or the run was never begun
    std::_Exit(1);
}

#if defined(__GLIBC__)
void onExit(int code, void*) {
    char how[80];
    std::snprintf(how, sizeof how, "the module ended the process (exit called with code %d)", code);
    unexpectedExit(how);
}
#else
void onExit() {
    unexpectedExit("the module ended the process (exit called)");
}
#endif

void onAbort(int) {
    told("the process was aborted (abort called)");
#if defined(_WIN32)
    _exit(3); // what the C runtime's abort ends with
#else
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
#endif
}

} // namespace

void ExitGuard::install() {
#if defined(__GLIBC__)
    on_exit(onExit, nullptr);
#else
    std::atexit(onExit);
#endif
    std::signal(SIGABRT, onAbort);
}

void ExitGuard::arm(const char* verb) {
    runningVerb = verb;
}

void ExitGuard::disarm() {
    runningVerb = nullptr;
}

void ExitGuard::alsoTell(Witness told) {
    witness = told;
}

} // namespace vl::host
