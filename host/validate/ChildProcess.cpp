/*
 * Starts a program by its path, collects what it prints through one pipe, and waits until it ends
 * or its time runs out. runChild() has one body for Windows, where a thread drains the pipe while
 * the main loop watches the process, and one for POSIX, where a single loop does both. Both show
 * the output so far to a Deadline, which says when to kill, and both fill a ChildEnd that
 * describeEnd() puts into words. The parent must close its own copy of the pipe's write end, or
 * reading would not come to an end.
 */
#include "validate/ChildProcess.h"

#include "base/SystemError.h"

#include <cerrno>
#include <chrono>
#include <cstdio>

#if defined(_WIN32)
#include <windows.h>

#include <mutex>
#include <thread>
#else
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace vl::host::validate {
namespace {

using Clock = std::chrono::steady_clock;

// When the limit runs out: startLimit after the start until started() answers, then seconds after that.
struct Deadline {
    Clock::time_point end;
    bool running = false;
    double seconds;
    // A reference, so the function must outlive this object, as runChild's parameter does.
    const std::function<bool(const std::string&)>& started;

    Deadline(double seconds, double startLimit, const std::function<bool(const std::string&)>& started)
        : end(Clock::now() +
              std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(startLimit))),
          seconds(seconds), started(started) {}

    // Moves the end once, at the first true answer; later calls change nothing. With seconds 10
    // and startLimit 60, an answer after 2 seconds sets the end at about 12; without an answer, or
    // with an empty function, it stays at 60.
    void saw(const std::string& output) {
        if (running || !started || !started(output)) return;
        running = true;
        end = Clock::now() +
              std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }
    bool passed() const { return Clock::now() >= end; }
};

#if defined(_WIN32)
// One argument as the C runtime of the child splits its command line: in quotes, backslashes doubled
// before a quote, quotes escaped.
std::string quotedArgument(const std::string& argument) {
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // A backslash is special only before a quote, so a run of them is held back until the next
        // character is known. One backslash and a quote become three backslashes and the quote:
        // two stand for the backslash, the third escapes the quote.
        if (c == '"')
            quoted.append(backslashes * 2 + 1, '\\');
        else
            quoted.append(backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // The closing quote follows, so a trailing run is doubled too; otherwise its last backslash
    // would escape that quote.
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}
#endif

} // namespace

ChildEnd runChild(const std::string& program, const std::vector<std::string>& arguments, double seconds,
                  const std::function<bool(const std::string&)>& started, double startLimit) {
    ChildEnd end;
    Deadline deadline(seconds, startLimit, started);
#if defined(_WIN32)
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        end.why = "no pipe: " + windowsErrorText(GetLastError());
        return end;
    }
    // Both ends were made inheritable; the child needs only the write end.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    std::string line = quotedArgument(program);
    for (const std::string& argument : arguments)
        line += " " + quotedArgument(argument);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION child = {};
    std::vector<char> command(line.begin(), line.end());
    command.push_back('\0');
    const BOOL made = CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                     nullptr, &startup, &child);
    // Taken before CloseHandle, which may change the last error.
    const DWORD madeError = GetLastError();
    CloseHandle(writeEnd); // the child holds its own copy: the pipe ends when the child does
    if (!made) {
        CloseHandle(readEnd);
        end.why = windowsErrorText(madeError);
        return end;
    }
    CloseHandle(child.hThread);
    std::mutex lock;
    std::string output;
    // ReadFile blocks while the child is silent, so it has a thread of its own and the loop below
    // stays free to check the deadline. The lock guards output, which both use.
    std::thread reader([&] {
        char chunk[4096];
        DWORD n = 0;
        while (ReadFile(readEnd, chunk, sizeof chunk, &n, nullptr) && n > 0) {
            std::lock_guard<std::mutex> hold(lock);
            output.append(chunk, n);
        }
    });
    for (;;) {
        if (WaitForSingleObject(child.hProcess, 20) == WAIT_OBJECT_0) break;
        {
            std::lock_guard<std::mutex> hold(lock);
            deadline.saw(output);
        }
        if (deadline.passed()) {
            TerminateProcess(child.hProcess, 1);
            WaitForSingleObject(child.hProcess, INFINITE);
            end.how = ChildEnd::How::stopped;
            break;
        }
    }
    // The pipe may still hold output after the process has ended. The reader takes the rest, and
    // once it is joined output needs no lock.
    reader.join();
    CloseHandle(readEnd);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hProcess);
    end.output = output;
    if (end.how != ChildEnd::How::stopped) {
        // An exception that ends a process leaves its code (0xC0000005 and the like) as the exit code.
        end.code = long(code);
        // Both top bits must be set: 0xC0000005 counts as signalled, an exit code of 3 as exited.
        end.how = (code & 0xC0000000u) == 0xC0000000u ? ChildEnd::How::signalled : ChildEnd::How::exited;
    }
    return end;
#else
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        end.why = "no pipe: " + errnoText(errno);
        return end;
    }
    // Closed on exec, so that the child holds no copy of the read end.
    fcntl(pipeEnds[0], F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        // posix_spawn returns the error number rather than setting errno.
        end.why = errnoText(spawned);
        return end;
    }
    bool open = true;
    int status = 0;
    bool reaped = false;
    while (!reaped) {
        if (open) {
            pollfd readable = {pipeEnds[0], POLLIN, 0};
            // Waits 20 ms at most, so that the deadline is checked even while the child prints
            // nothing.
            if (poll(&readable, 1, 20) > 0) {
                char chunk[4096];
                const ssize_t n = read(pipeEnds[0], chunk, sizeof chunk);
                if (n > 0)
                    end.output.append(chunk, std::size_t(n));
                else if (n == 0 || errno != EINTR)
                    open = false;
                deadline.saw(end.output);
            }
        } else {
            usleep(20000);
        }
        // Asked only after the end of the output, so that what the child wrote last is read first.
        // A child that closes its output and runs on is asked again about every 20 ms, until the
        // deadline.
        if (!open) reaped = waitpid(pid, &status, WNOHANG) == pid;
        if (!reaped && deadline.passed()) {
            kill(pid, SIGKILL);
            // Collects the killed child, which would otherwise remain as a zombie.
            waitpid(pid, &status, 0);
            end.how = ChildEnd::How::stopped;
            break;
        }
    }
    close(pipeEnds[0]);
    if (end.how == ChildEnd::How::stopped) return end;
    if (WIFSIGNALED(status)) {
        end.how = ChildEnd::How::signalled;
        end.code = WTERMSIG(status);
    } else {
        end.how = ChildEnd::How::exited;
        end.code = WEXITSTATUS(status);
    }
    return end;
#endif
}

std::string describeEnd(const ChildEnd& end) {
    switch (end.how) {
    case ChildEnd::How::exited: return "exited with code " + std::to_string(end.code);
    case ChildEnd::How::signalled: {
#if defined(_WIN32)
        char code[16];
        // A long has 32 bits on Windows, so an exception code is held as a negative number; the
        // cast brings back 0xc0000005.
        std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(end.code));
        return std::string("ended by the exception ") + code;
#else
        const char* name = strsignal(int(end.code));
        return "ended by signal " + std::to_string(end.code) + (name ? std::string(" (") + name + ")" : "");
#endif
    }
    case ChildEnd::How::stopped: return "was stopped after the time limit";
    case ChildEnd::How::notStarted: return "could not be started: " + end.why;
    }
    return {};
}

} // namespace vl::host::validate
