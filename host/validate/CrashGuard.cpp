#include "validate/CrashGuard.h"

#include "base/ExitGuard.h"
#include "validate/VerdictChannel.h"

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
int unrun = 0;
char activity[301] = "";
bool tally = true; // a run of all checks here, reported on standard output; else a check's child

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

// The running check's end, "the process crashed (signal 11)" or an end of ExitGuard's words: in a run here
// its FAIL line and the tally (with the checks that never ran), in a check's child its "ended" message.
Line endLines(const char* what) {
    Line line;
    if (tally) {
        line.add("FAIL ");
        line.add(current);
        line.add(": ");
    } else {
        line.add("ended ");
    }
    line.add(what);
    if (activity[0]) {
        line.add(" during ");
        line.add(activity);
    }
    line.add("\n");
    if (!tally) return line;
    line.add(long(passes));
    line.add(" passed, ");
    line.add(long(failures + 1));
    line.add(" failed");
    if (skips) {
        line.add(", ");
        line.add(long(skips));
        line.add(" skipped");
    }
    if (unrun) {
        line.add(", ");
        line.add(long(unrun));
        line.add(" not run");
    }
    line.add("\n");
    return line;
}

void tell(const Line& line) {
    if (tally) {
        std::fflush(stdout);
#if defined(_WIN32)
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.text, DWORD(line.length), &written, nullptr);
#else
        ssize_t ignored = write(STDOUT_FILENO, line.text, line.length);
        (void)ignored;
#endif
    } else {
        VerdictChannel::sayInHandler(line.text, line.length);
    }
}

Line crashLines(const char* what, long code, bool hex) {
    Line words;
    words.add("the process crashed (");
    words.add(what);
    words.add(" ");
    if (hex)
        words.addHex(static_cast<unsigned long>(code) & 0xFFFFFFFFul);
    else
        words.add(code);
    words.add(")");
    words.text[words.length] = '\0'; // add() leaves room for it
    return endLines(words.text);
}

// An exit or abort called while the check ran (ExitGuard tells it first). A child's end is then told in
// full on the channel; in a run here, vlhost's own message follows the tally.
bool onEnd(const char* how) {
    tell(endLines(how));
    return !tally;
}

#if defined(_WIN32)
LONG WINAPI onException(EXCEPTION_POINTERS* info) {
    tell(crashLines("exception", long(info->ExceptionRecord->ExceptionCode), true));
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
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        delete[] memory;
    }
};

void onSignal(int signal) {
    tell(crashLines("signal", signal, false));
    _exit(1);
}
#endif

} // namespace

void CrashGuard::install(bool withTally) {
    tally = withTally;
    ExitGuard::alsoTell(onEnd);
#if defined(_WIN32)
    SetUnhandledExceptionFilter(onException);
#else
    guardThisThread();
    struct sigaction action = {};
    action.sa_handler = onSignal;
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

void CrashGuard::running(const char* checkName, int passed, int failed, int skipped, int notRun) {
    activity[0] = '\0';
    current = checkName;
    passes = passed;
    failures = failed;
    skips = skipped;
    unrun = notRun;
}

} // namespace vl::host::validate
