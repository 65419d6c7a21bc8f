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

void unexpectedExit(const char* how) {
    const char* verb = runningVerb;
    if (!verb) return; // a normal end: main has returned, or the run was never begun
    runningVerb = nullptr;
    if (ExitGuard::Witness tell = witness) tell(how);
    // What the verb printed before the end stays printed.
    std::cout.flush();
    std::fflush(nullptr);
    writeError({"vlhost: ", verb, ": the module ended the process (", how, ")"});
    std::fflush(nullptr);
    std::_Exit(1);
}

#if defined(__GLIBC__)
void onExit(int code, void*) {
    char how[48];
    std::snprintf(how, sizeof how, "exit called with code %d", code);
    unexpectedExit(how);
}
#else
void onExit() {
    unexpectedExit("exit called");
}
#endif

void onAbort(int) {
    const char* verb = runningVerb;
    if (verb) {
        runningVerb = nullptr;
        if (ExitGuard::Witness tell = witness) tell("abort called");
        writeError({"vlhost: ", verb, ": the process was aborted (abort called)"});
    }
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
