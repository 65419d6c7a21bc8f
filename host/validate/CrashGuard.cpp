/*
 * Reports a crash as a failed check: the handler prints a FAIL line and the totals, then ends the
 * process with code 1. running() and doing() leave the check's name, the counts and the current
 * activity in static variables beforehand, because the handler can only read what is already
 * there. install() sets the handler for the process; on POSIX a further thread calls
 * guardThisThread() itself to have a stack for it.
 */
#include "validate/CrashGuard.h"

#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace vl::host::validate {
namespace {

const char* current = "(between checks)";
int passes = 0;
int failures = 0;
int skips = 0;
char activity[301] = "";

// Only calls that are safe inside a signal handler: a fixed buffer, no allocation.
struct Line {
    char text[1024];
    std::size_t length = 0;

    void add(const char* s) {
        while (*s && length + 1 < sizeof text)
            text[length++] = *s++;
    }
    // Eight digits, from the highest four bits down, so leading zeros are kept.
    void addHex(unsigned long n) {
        static const char digits[] = "0123456789abcdef";
        add("0x");
        for (int shift = 28; shift >= 0; shift -= 4)
            if (length + 1 < sizeof text) text[length++] = digits[(n >> shift) & 15];
    }
    void add(long n) {
        char digits[24];
        int k = 0;
        // Negated as unsigned, because the lowest long has no positive counterpart. The digits
        // come out last first and are copied in reverse below.
        unsigned long u = n < 0 ? 0ul - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
        do {
            digits[k++] = char('0' + u % 10);
            u /= 10;
        } while (u && k < 23);
        if (n < 0) add("-");
        while (k > 0 && length + 1 < sizeof text)
            text[length++] = digits[--k];
    }
};

Line crashLines(const char* what, long code, bool hex) {
    Line line;
    line.add("FAIL ");
    line.add(current);
    line.add(": the process crashed (");
    line.add(what);
    line.add(" ");
    if (hex)
        line.addHex(static_cast<unsigned long>(code) & 0xFFFFFFFFul);
    else
        line.add(code);
    line.add(")");
    if (activity[0]) {
        line.add(" during ");
        line.add(activity);
    }
    line.add("\n");
    line.add(long(passes));
    line.add(" passed, ");
    // The check that crashed is not in failures yet, hence one more: after 3 passes and no failure
    // the line reads "3 passed, 1 failed".
    line.add(long(failures + 1));
    line.add(" failed");
    if (skips) {
        line.add(", ");
        line.add(long(skips));
        line.add(" skipped");
    }
    line.add("\n");
    return line;
}

#if defined(_WIN32)
LONG WINAPI onException(EXCEPTION_POINTERS* info) {
    Line line = crashLines("exception", long(info->ExceptionRecord->ExceptionCode), true);
    // Puts out what stdio still buffers first, since WriteFile goes past that buffer.
    std::fflush(stdout);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.text, DWORD(line.length), &written, nullptr);
    TerminateProcess(GetCurrentProcess(), 1);
    return EXCEPTION_EXECUTE_HANDLER;
}
#else
// Room to report a stack overflow, one per thread: the signal runs on the stack of the thread that faulted.
struct AlternateStack {
    static constexpr std::size_t size = 1 << 16;
    char* memory = new char[size];

    AlternateStack() {
        stack_t stack = {};
        stack.ss_sp = memory;
        stack.ss_size = size;
        sigaltstack(&stack, nullptr);
    }
    ~AlternateStack() {
        stack_t off = {};
        // Switched off before the memory is freed, so that no signal can run on a freed stack.
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        delete[] memory;
    }
};

void onSignal(int signal) {
    Line line = crashLines("signal", signal, false);
    ssize_t ignored = write(STDOUT_FILENO, line.text, line.length);
    (void)ignored;
    // Unlike exit(), runs no exit handlers or destructors, which may not be run from a signal
    // handler.
    _exit(1);
}
#endif

} // namespace

void CrashGuard::install() {
#if defined(_WIN32)
    SetUnhandledExceptionFilter(onException);
#else
    guardThisThread();
    struct sigaction action = {};
    action.sa_handler = onSignal;
    // SA_ONSTACK uses the alternate stack, as an overflowed one has no room for the handler.
    // SA_RESETHAND restores the default action, so a repeat of the signal ends the process.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(signal, &action, nullptr);
#endif
}

void CrashGuard::guardThisThread() {
#if !defined(_WIN32)
    // Made at a thread's first call and released when that thread ends.
    thread_local AlternateStack stack;
    (void)stack;
#endif
}

void CrashGuard::doing(const std::string& what) {
    // Cut to 300 characters. The array's last byte stays zero throughout, so a crash during the
    // copy still finds an end.
    std::size_t n = what.copy(activity, sizeof activity - 1);
    activity[n] = '\0';
    // Control characters become spaces, which keeps the report on one line.
    for (std::size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(activity[i]) < 32) activity[i] = ' ';
}

void CrashGuard::running(const char* checkName, int passed, int failed, int skipped) {
    activity[0] = '\0';
    // Only the pointer is kept, so the name must stay alive until the next call.
    current = checkName;
    passes = passed;
    failures = failed;
    skips = skipped;
}

} // namespace vl::host::validate
