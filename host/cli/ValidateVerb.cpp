#include "cli/Verbs.h"

#include "cli/NumberCheck.h"
#include "validate/Runner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <locale>

namespace vl::host::cli {

void ValidateVerb::add(CLI::App& app) {
    CLI::App* verb =
        addCommand(app, "validate",
                   "Run the host-side checks of the module: one line per check, then 'N passed, N failed'");
    // Any seed the clock gives; the run prints it first, so that --seed replays it.
    seed = std::uint32_t(std::chrono::system_clock::now().time_since_epoch().count());
    verb->add_option("--seed", seed, "Seed of the random inputs (default: from the clock)")
        ->check(numberIn<std::uint32_t>(0, 4294967295u));
    verb->add_option("--only", only, "Run only the check of this name, or the checks whose names contain it");
    // Up to a day: beyond that a limit means none.
    verb->add_option("--timeout", timeLimit,
                     "Seconds each check may take; a check without an answer by then fails (default: 10)")
        ->check(numberIn<double>(0.001, 86400.0));
}

int ValidateVerb::run() {
    auto lib = ModuleLibrary::load(library);
    std::vector<validate::Check> checks = validate::allChecks();
    std::vector<const validate::Check*> chosen = validate::selectChecks(checks, only);
    if (chosen.empty()) {
        std::cerr << "vlhost: --only: no check is named '" << only << "' or has it in its name\n";
        return 2;
    }
    std::cout.imbue(std::locale::classic()); // a check may switch the global locale
    std::cout << "library " << lib->path() << "\n";
    const validate::RunResult result = validate::runChecks(*lib, {seed, timeLimit}, chosen, std::cout);
    const int code = result.failed ? 1 : 0;
    if (result.threadLeftBehind) {
        // A check's thread is still inside the module: unloading the library or destroying the objects that
        // thread uses would pull them from under it. End here, with the report written out.
        std::cout.flush();
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}

} // namespace vl::host::cli
