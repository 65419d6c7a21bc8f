#include "cli/CommandLine.h"

#include "cli/VerbCommands.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

namespace vl::host::cli {
namespace {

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

} // namespace

ChosenVerb readCommandLine(int argc, char** argv) {
    CLI::App app("vlhost: loads a module library and plays the host's side of it", "vlhost");
    app.set_version_flag("--version", "vlhost " VL_PROJECT_VERSION);
    app.require_subcommand(1);
    app.failure_message(usageFailure);
    const std::vector<VerbCommand> verbs = addVerbCommands(app);

    typedWords.assign(argv, argv + argc);
    if (const char* word = unknownVerb(app, argc, argv)) {
        std::cerr << "vlhost: '" << word << "': no such verb; the verbs are " << verbNames(app) << "\n"
                  << helpPointer("");
        return {"", nullptr, 2};
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return {"", nullptr, app.exit(e)};
    } catch (const CLI::CallForAllHelp& e) {
        return {"", nullptr, app.exit(e)};
    } catch (const CLI::CallForVersion& e) {
        return {"", nullptr, app.exit(e)};
    } catch (const CLI::ParseError& e) {
        app.exit(e); // prints the error and the pointer to the help
        return {"", nullptr, 2};
    }
    for (const VerbCommand& verb : verbs)
        if (verb.command->parsed()) return {verb.command->get_name(), verb.run, 0};
    return {"", nullptr, 0};
}

} // namespace vl::host::cli
