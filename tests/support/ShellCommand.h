// Runs a command through the shell as a user would type it and keeps what it printed, for the tests that
// start vlhost itself. POSIX systems only.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace vl::test {

struct CommandOutcome {
    int code;           // the exit status, -1 when the command did not exit by itself
    std::string output; // standard output, and standard error where the command sends it there
};

inline CommandOutcome runShellCommand(const std::string& command) {
    CommandOutcome run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        run.output.append(chunk, n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace vl::test
