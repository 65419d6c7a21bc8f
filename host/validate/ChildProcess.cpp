/*
 * Starts a program, drains its two pipes until it ends or its deadline passes, and turns the
 * result into a ChildEnd or a sentence about it. The Windows branch reads each pipe on a thread of
 * its own while the caller's thread waits on the process; the POSIX branch does it all in one poll
 * loop. Both look again about every 20 ms and feed the channel's text to the same Deadline, which
 * decides when the child is killed.
 */
#include "validate/ChildProcess.h"
#include "base/Utf8Path.h"

#include "base/SystemError.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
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
    const std::function<bool(const std::string&)>& started;

    // With seconds 10 and startLimit 60, a child whose start is seen 3 s in has until second 13;
    // one never seen to start has until second 60.
    Deadline(double seconds, double startLimit, const std::function<bool(const std::string&)>& started)
        : end(Clock::now() +
              std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(startLimit))),
          seconds(seconds), started(started) {}

    void saw(const std::string& output) {
        // The limit is moved once only, so later channel text cannot extend it. With an empty
        // started function startLimit stays in force.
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
    // Backslashes are held back until the next character shows whether they need doubling: in
    // C:\dir the one before d stays single, while a\"b becomes "a\\\"b", with 1 x 2 + 1 = 3
    // backslashes before the quote.
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"')
            quoted.append(backslashes * 2 + 1, '\\');
        else
            quoted.append(backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // Backslashes at the very end stand before the closing quote, so they are doubled too;
    // otherwise the last one would escape that quote and the argument would run on into the next.
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}
#endif

} // namespace

ChildEnd runChild(const std::string& program, std::vector<std::string> arguments,
                  const std::string& channelOption, double seconds,
                  const std::function<bool(const std::string&)>& started, double startLimit) {
    // how starts as notStarted, so the early returns below need only fill in why.
    ChildEnd end;
    Deadline deadline(seconds, startLimit, started);
#if defined(_WIN32)
    // Both write ends are inherited by the child, neither read end.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE outputRead = nullptr, outputWrite = nullptr, channelRead = nullptr, channelWrite = nullptr;
    if (!CreatePipe(&outputRead, &outputWrite, &inherit, 0)) {
        end.why = "no pipe: " + windowsErrorText(GetLastError());
        return end;
    }
    if (!CreatePipe(&channelRead, &channelWrite, &inherit, 0)) {
        end.why = "no pipe: " + windowsErrorText(GetLastError());
        CloseHandle(outputRead);
        CloseHandle(outputWrite);
        return end;
    }
    SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(channelRead, HANDLE_FLAG_INHERIT, 0);
    arguments.push_back(channelOption);
    // An inherited handle has the same value in the child, so its number can be passed as text.
    arguments.push_back(std::to_string(reinterpret_cast<std::uintptr_t>(channelWrite)));
    std::string line = quotedArgument(program);
    for (const std::string& argument : arguments)
        line += " " + quotedArgument(argument);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outputWrite;
    startup.hStdError = outputWrite;
    PROCESS_INFORMATION child = {};
    std::wstring command = widen(line); // writable, as CreateProcessW asks
    const BOOL made = CreateProcessW(widen(program).c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                                     nullptr, nullptr, &startup, &child);
    // Taken before the CloseHandle calls, which may overwrite the last error.
    const DWORD madeError = GetLastError();
    // The child holds its own copies: each pipe ends when the child (and whatever inherited it) does.
    CloseHandle(outputWrite);
    CloseHandle(channelWrite);
    if (!made) {
        CloseHandle(outputRead);
        CloseHandle(channelRead);
        end.why = windowsErrorText(madeError);
        return end;
    }
    CloseHandle(child.hThread);
    // Guards output and channel while the reader threads append to them. ReadFile blocks, so each
    // pipe has its own thread; a pipe left unread would fill up and stall the child.
    std::mutex lock;
    std::string output, channel;
    auto readAll = [&lock](HANDLE from, std::string& into) {
        char chunk[4096];
        DWORD n = 0;
        while (ReadFile(from, chunk, sizeof chunk, &n, nullptr) && n > 0) {
            std::lock_guard<std::mutex> hold(lock);
            into.append(chunk, n);
        }
    };
    std::thread outputReader(readAll, outputRead, std::ref(output));
    std::thread channelReader(readAll, channelRead, std::ref(channel));
    for (;;) {
        // The wait is also the loop's pause, and it comes before the deadline check, so a child
        // that has already ended is not counted as stopped.
        if (WaitForSingleObject(child.hProcess, 20) == WAIT_OBJECT_0) break;
        {
            std::lock_guard<std::mutex> hold(lock);
            deadline.saw(channel);
        }
        if (deadline.passed()) {
            TerminateProcess(child.hProcess, 1);
            // TerminateProcess returns before the process is gone.
            WaitForSingleObject(child.hProcess, INFINITE);
            end.how = ChildEnd::How::stopped;
            break;
        }
    }
    // Joined before the strings are copied without the lock; each reader returns once its pipe has
    // ended and been emptied.
    outputReader.join();
    channelReader.join();
    CloseHandle(outputRead);
    CloseHandle(channelRead);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hProcess);
    end.output = output;
    end.channel = channel;
    if (end.how != ChildEnd::How::stopped) {
        // An exception that ends a process leaves its code (0xC0000005 and the like) as the exit code.
        end.code = long(code);
        end.how = (code & 0xC0000000u) == 0xC0000000u ? ChildEnd::How::signalled : ChildEnd::How::exited;
    }
    return end;
#else
    int outputEnds[2], channelEnds[2];
    if (pipe(outputEnds) != 0) {
        end.why = "no pipe: " + errnoText(errno);
        return end;
    }
    if (pipe(channelEnds) != 0) {
        end.why = "no pipe: " + errnoText(errno);
        close(outputEnds[0]);
        close(outputEnds[1]);
        return end;
    }
    // Only the channel's write end reaches the child under its own number.
    fcntl(outputEnds[0], F_SETFD, FD_CLOEXEC);
    fcntl(channelEnds[0], F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both streams share one pipe, which keeps their text in the order it was written.
    posix_spawn_file_actions_adddup2(&actions, outputEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, outputEnds[1]);
    arguments.push_back(channelOption);
    arguments.push_back(std::to_string(channelEnds[1]));
    std::vector<char*> argv;
    // The pointers borrow from program and arguments, so they are taken only after the last
    // push_back, which could have moved the strings.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent still held a write end, read would never return 0 and the loop below would
    // not see the pipes end.
    close(outputEnds[1]);
    close(channelEnds[1]);
    // posix_spawn returns the error number itself.
    if (spawned != 0) {
        close(outputEnds[0]);
        close(channelEnds[0]);
        end.why = errnoText(spawned);
        return end;
    }
    struct Reading {
        int fd;
        std::string& into;
        bool open = true;
    };
    Reading readings[2] = {{outputEnds[0], end.output}, {channelEnds[0], end.channel}};
    int status = 0;
    bool reaped = false;
    while (!reaped) {
        pollfd readable[2];
        nfds_t count = 0;
        Reading* polled[2];
        for (Reading& reading : readings)
            if (reading.open) {
                readable[count] = {reading.fd, POLLIN, 0};
                polled[count++] = &reading;
            }
        // Both pipes have ended but the child has not been reaped: sleep instead of spinning on
        // waitpid.
        if (count == 0) {
            usleep(20000);
        } else if (poll(readable, count, 20) > 0) {
            for (nfds_t i = 0; i < count; ++i) {
                // A hang-up also sets revents, and the read that follows then returns 0 and closes
                // this entry.
                if (!readable[i].revents) continue;
                char chunk[4096];
                const ssize_t n = read(polled[i]->fd, chunk, sizeof chunk);
                if (n > 0)
                    polled[i]->into.append(chunk, std::size_t(n));
                else if (n == 0 || errno != EINTR)
                    polled[i]->open = false;
            }
            deadline.saw(end.channel);
        }
        // The exit is asked for only after both pipes have ended, so no output is left behind.
        if (!readings[0].open && !readings[1].open) reaped = waitpid(pid, &status, WNOHANG) == pid;
        // The child is still unreaped here, so pid cannot have passed to another process before
        // the kill.
        if (!reaped && deadline.passed()) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            end.how = ChildEnd::How::stopped;
            break;
        }
    }
    close(outputEnds[0]);
    close(channelEnds[0]);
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
        // The cast undoes the sign that a 32-bit long gives such codes: -1073741819 prints as
        // 0xc0000005.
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
