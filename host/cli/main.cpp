// vlhost: the reference host of the module library, on the command line.
#include "base/ExitGuard.h"
#include "base/SystemError.h"
#include "base/Utf8Path.h"
#include "cli/NewVerb.h"
#include "cli/Verbs.h"
#include "core/LoadError.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

using vl::host::cli::Verb;

std::string verbNames(const CLI::App& app) {
    std::string names;
    for (const CLI::App* verb : app.get_subcommands([](const CLI::App*) { return true; }))
        names += (names.empty() ? "" : ", ") + verb->get_name();
    return names;
}

// The words that point a user from a usage error to the help of the verb concerned.
std::string helpPointer(const std::string& verb) {
    return "Try '" + (verb.empty() ? std::string("vlhost --help") : "vlhost " + verb + " --help") +
           "' for the options.\n";
}

// The words as typed, for a usage error that needs to see where a word stood.
std::vector<std::string> typedWords;

// Whether word follows the one value of a --pin: the user wrote several assignments after one --pin.
bool followsPinValue(const std::string& word) {
    for (std::size_t i = 1; i < typedWords.size(); ++i) {
        if (typedWords[i] != word) continue;
        if (typedWords[i - 1].rfind("--pin=", 0) == 0) return true;
        if (i >= 2 && typedWords[i - 2] == "--pin") return true;
    }
    return false;
}

// Every message has the form "vlhost: <what>: <why>", on one line; a usage error is followed by one more,
// the pointer to the help of its verb.
std::string usageFailure(const CLI::App* app, const CLI::Error& e) {
    std::string why = e.what();
    const std::string verb =
        app->get_subcommands().empty() ? std::string() : app->get_subcommands().front()->get_name();
    if (dynamic_cast<const CLI::RequiredError*>(&e) && verb.empty())
        why = "no verb given: name one of " + verbNames(*app);
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
        // The first word not understood, as typed; the rest may well be its arguments.
        std::vector<std::string> extras = app->remaining(true);
        if (!extras.empty()) {
            const std::string& extra = extras.front();
            why = "'" + extra + "': " + (verb.empty() ? std::string("vlhost") : verb) +
                  (extra[0] == '-' ? " has no such option" : " takes no such argument");
            if (extra[0] != '-' && followsPinValue(extra))
                why += " (each text pin is its own --pin: --pin NAME=TEXT --pin NAME=TEXT)";
        }
    }
    // CLI11's own words may span lines (a conversion error quotes the text typed): one line of them.
    for (char& c : why)
        if (c == '\n' || c == '\r') c = ' ';
    return "vlhost: " + why + "\n" + helpPointer(verb);
}

// The first word that is not an option names the verb; one that names none is refused before parsing, so
// that the message says which word was not understood.
const char* unknownVerb(const CLI::App& app, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') continue;
        for (const CLI::App* verb : app.get_subcommands([](const CLI::App*) { return true; }))
            if (verb->check_name(argv[i])) return nullptr;
        return argv[i];
    }
    return nullptr;
}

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
    using namespace vl::host::cli;
    vl::host::ExitGuard::install();
#if defined(SIGXFSZ)
    // A file size limit then fails the write, which is reported, instead of ending vlhost without a word.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    CLI::App app("vlhost: loads a module library and plays the host's side of it", "vlhost");
    app.set_version_flag("--version", "vlhost " VL_PROJECT_VERSION);
    app.require_subcommand(1);
    app.failure_message(usageFailure);

    std::vector<std::unique_ptr<Verb>> verbs;
    verbs.push_back(std::make_unique<InfoVerb>());
    verbs.push_back(std::make_unique<ProcessVerb>());
    verbs.push_back(std::make_unique<PanelVerb>());
    verbs.push_back(std::make_unique<PlayVerb>());
    verbs.push_back(std::make_unique<AnalyzeVerb>());
    verbs.push_back(std::make_unique<PresetsVerb>());
    verbs.push_back(std::make_unique<BenchVerb>());
    verbs.push_back(std::make_unique<ValidateVerb>());
    verbs.push_back(std::make_unique<NewVerb>());
    for (auto& verb : verbs)
        verb->add(app);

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
    typedWords.assign(argv, argv + argc);
    if (const char* word = unknownVerb(app, argc, argv)) {
        std::cerr << "vlhost: '" << word << "': no such verb; the verbs are " << verbNames(app) << "\n"
                  << helpPointer("");
        return 2;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e); // prints the error and the pointer to the help
        return 2;
    }

    for (auto& verb : verbs) {
        if (!verb->chosen()) continue;
        const std::string verbName = verb->name(); // named by the guard while the verb runs
        vl::host::ExitGuard::arm(verbName.c_str());
        try {
            int code = verb->run();
            vl::host::ExitGuard::disarm();
            return code != 0 ? code : outputWritten();
        } catch (const std::bad_alloc&) {
            std::cerr << "vlhost: " << verb->name() << ": not enough memory for what was asked\n";
        } catch (const std::runtime_error& e) {
            std::cerr << "vlhost: " << e.what() << "\n"; // our own reasons, each naming what failed
        } catch (const std::exception& e) {
            std::cerr << "vlhost: " << verb->name() << ": unexpected failure (" << e.what() << ")\n";
        }
        vl::host::ExitGuard::disarm();
        return 1;
    }
    return 0;
}
