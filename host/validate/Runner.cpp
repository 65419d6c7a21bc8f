/*
 * Gathers the checks of all groups, picks some by name and runs them in turn, handing each outcome
 * to a Report. The selection holds pointers into the caller's vector of checks, so that vector
 * must outlive the run and not be changed meanwhile.
 */
#include "validate/Runner.h"

#include "validate/Checks.h"
#include "validate/CrashGuard.h"
#include "validate/Describe.h"
#include "validate/Report.h"
#include "validate/TimeLimit.h"

#include <clocale>
#include <locale>

namespace vl::host::validate {

std::vector<Check> allChecks() {
    std::vector<Check> checks;
    for (auto group : {libraryChecks, lifecycleChecks, signalChecks, textChecks, persistenceChecks,
                       editorChecks, realtimeChecks, localeChecks}) {
        std::vector<Check> more = group();
        checks.insert(checks.end(), more.begin(), more.end());
    }
    return checks;
}

// An exact name wins over longer names that contain it. An empty text is found at position 0 of
// every name, which selects them all; a text found nowhere gives an empty selection.
std::vector<const Check*> selectChecks(const std::vector<Check>& checks, const std::string& only) {
    std::vector<const Check*> chosen;
    for (const Check& check : checks)
        if (check.name == only) return {&check};
    for (const Check& check : checks)
        if (check.name.find(only) != std::string::npos) chosen.push_back(&check);
    return chosen;
}

RunResult runChecks(const ModuleLibrary& library, const RunOptions& options,
                    const std::vector<const Check*>& checks, std::ostream& out) {
    out << "seed " << options.seed << std::endl;
    Report report(out);
    RunResult result;
    CrashGuard::install();
    for (const Check* check : checks) {
        // The tally passed here does not yet count this check, which is added only after it ends.
        CrashGuard::running(check->name.c_str(), report.passed(), report.failed(), report.skipped());
        std::optional<Outcome> outcome = runWithin(*check, library, options.seed, options.timeLimit);
        // No value means the time ran out: the check counts as failed, the flag stays set and the
        // loop goes on.
        if (!outcome) {
            result.threadLeftBehind = true;
            outcome = fail("no answer in " + number(options.timeLimit) + " s");
        }
        // A check that changed the locale and stopped early must not change the next one.
        std::setlocale(LC_ALL, "C");
        std::locale::global(std::locale::classic());
        report.add(check->name, *outcome);
    }
    CrashGuard::running("(after the last check)", report.passed(), report.failed(), report.skipped());
    report.close();
    result.failed = report.failed();
    return result;
}

} // namespace vl::host::validate
