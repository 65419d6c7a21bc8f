#include "cli/Verbs.h"

#include "base/RegularFile.h"
#include "cli/ExecutableFolder.h"
#include "cli/NumberCheck.h"
#include "core/LoadError.h"
#include "validate/Runner.h"
#include "validate/VerdictChannel.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <locale>

namespace vl::host::cli {

void ValidateVerb::add(CLI::App& app) {
    CLI::App* verb = addCommand(
        app, "validate",
        "Run the host-side checks of the module, each in a process of its own: one line per check, "
        "then 'N passed, N failed'");
    // Any seed the clock gives; the run prints it first, so that --seed replays it.
    seed = std::uint32_t(std::chrono::system_clock::now().time_since_epoch().count());
    verb->add_option("--seed", seed, "Seed of the random inputs (default: from the clock)")
        ->check(numberIn<std::uint32_t>(0, 4294967295u));
    verb->add_option("--only", only, "Run only the check of this name, or the checks whose names contain it");
    // Up to a day: beyond that a limit means none.
    verb->add_option("--timeout", timeLimit,
                     "Seconds each check may take; a check without an answer by then fails (default: 10)")
        ->check(numberIn<double>(0.001, 86400.0));
    verb->add_flag("--in-process", inProcess,
                   "Run every check in this process, each on a thread of its own (for a debugger): a crash "
                   "or an exit ends the run, with the checks not run counted");
    verb->add_flag("--list", list, "Print the checks, one a line with its group, and run none");
    verb->add_option("--expect", expect,
                     "Hold the module to the expectations of this module too (the waveshaper's run on the "
                     "waveshaper by themselves)")
        ->check(CLI::IsMember({std::string(validate::waveshaperGroup)}));
    // Hidden: what a child of a run does, and where it reports.
    verb->add_option(validate::childOption, childCheck)->group("");
    verb->add_flag(validate::learnOption, learn)->group("");
    verb->add_option(validate::channelOption, channel)->group("");
}

int ValidateVerb::run() {
    std::vector<validate::Check> checks = validate::allChecks();
    if (list) {
        validate::listChecks(checks, std::cout);
        return 0;
    }
    validate::RunOptions options{seed, timeLimit, !expect.empty(), {}};
    std::cout.imbue(std::locale::classic()); // a check may switch the global locale
    if (!channel.empty() && !validate::VerdictChannel::open(channel)) {
        std::cerr << "vlhost: " << validate::channelOption << ": '" << channel
                  << "' is no channel of this process\n";
        return 2;
    }
    if (learn) return validate::learnHere(library);
    if (!childCheck.empty()) {
        std::vector<const validate::Check*> chosen = validate::selectChecks(checks, childCheck);
        if (chosen.size() != 1 || chosen[0]->name != childCheck) {
            std::cerr << "vlhost: " << validate::childOption << ": no check is named '" << childCheck
                      << "'\n";
            return 2;
        }
        return validate::runChild(library, options, *chosen[0]);
    }
    std::vector<const validate::Check*> chosen = validate::selectChecks(checks, only);
    if (chosen.empty()) {
        std::cerr << "vlhost: --only: no check is named '" << only << "' or has it in its name\n";
        return 2;
    }
    if (inProcess) {
        // Here, for a debugger: the module's code runs in this process.
        auto lib = ModuleLibrary::load(library);
        std::cout << "library " << lib->path() << "\n";
        const validate::RunResult result = validate::runChecks(*lib, options, chosen, std::cout);
        const int code = result.failed ? 1 : 0;
        if (result.threadLeftBehind) {
            // A check's thread is still inside the module: unloading the library or destroying the objects
            // that thread uses would pull them from under it. End here, with the report written out.
            std::cout.flush();
            std::fflush(nullptr);
            std::_Exit(code);
        }
        return code;
    }
    options.childProgram = executablePath();
    if (options.childProgram.empty()) {
        std::cerr << "vlhost: validate: the system does not say where vlhost lies, so the checks cannot "
                     "run in processes of their own; --in-process runs them here\n";
        return 1;
    }
    // Refused here already, before a child would load it.
    if (std::string why = notRegularFile(library); !why.empty()) throw LoadError(library, why);
    const validate::Learned learned = validate::learnLibrary(library, options);
    if (!learned.failure.empty()) {
        std::cout << "library " << library << "\n";
        validate::reportUnlearned(learned.failure, options, chosen.size(), std::cout);
        return 1;
    }
    std::cout << "library " << learned.facts.path << "\n" << learned.facts.summary() << "\n";
    return validate::runChecks(learned.facts, options, chosen, std::cout).failed ? 1 : 0;
}

} // namespace vl::host::cli
