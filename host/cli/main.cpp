// vlhost: the reference host of the module library, on the command line.
#include "base/ExitGuard.h"
#include "base/SystemError.h"
#include "base/Utf8Path.h"
#include "cli/CommandLine.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

// What a verb printed must have reached its reader: a full disk or a closed pipe behind standard output
// makes the run a failure, not a success that printed nothing.
int outputWritten() {
    errno = 0;
    std::cout.flush();
    if (std::fflush(stdout) == 0 && !std::ferror(stdout) && std::cout) return 0;
    std::cerr << "vlhost: standard output: cannot write"
              << (errno ? ": " + vl::host::errnoText(errno) : std::string()) << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    vl::host::ExitGuard::install();
#if defined(SIGXFSZ)
    // A file size limit then fails the write, which is reported, instead of ending vlhost without a word.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#if defined(_WIN32)
    // The words as UTF-8, from the wide command line (the narrow one has lost what the ANSI code page
    // cannot say), and UTF-8 on the console, as every path is held.
    std::vector<std::string> utf8Words;
    std::vector<char*> utf8Argv;
    if (int count = 0; LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            utf8Words.push_back(vl::host::narrow(wide[i]));
        LocalFree(wide);
        for (std::string& word : utf8Words)
            utf8Argv.push_back(word.data());
        utf8Argv.push_back(nullptr);
        argc = count;
        argv = utf8Argv.data();
    }
    SetConsoleOutputCP(CP_UTF8);
#endif
    const vl::host::cli::ChosenVerb verb = vl::host::cli::readCommandLine(argc, argv);
    if (!verb.run) return verb.exitCode;

    vl::host::ExitGuard::arm(verb.name.c_str()); // names the verb while it runs
    try {
        int code = verb.run();
        vl::host::ExitGuard::disarm();
        return code != 0 ? code : outputWritten();
    } catch (const std::bad_alloc&) {
        std::cerr << "vlhost: " << verb.name << ": not enough memory for what was asked\n";
    } catch (const std::runtime_error& e) {
        std::cerr << "vlhost: " << e.what() << "\n"; // our own reasons, each naming what failed
    } catch (const std::exception& e) {
        std::cerr << "vlhost: " << verb.name << ": unexpected failure (" << e.what() << ")\n";
    }
    vl::host::ExitGuard::disarm();
    return 1;
}
