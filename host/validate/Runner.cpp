#include "host/validate/Runner.h"

#include "host/validate/Checks.h"
#include "host/validate/CrashGuard.h"
#include "host/validate/Report.h"

#include <clocale>
#include <exception>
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

std::vector<const Check*> selectChecks(const std::vector<Check>& checks, const std::string& only) {
    std::vector<const Check*> chosen;
    for (const Check& check : checks)
        if (check.name == only) return {&check};
    for (const Check& check : checks)
        if (check.name.find(only) != std::string::npos) chosen.push_back(&check);
    return chosen;
}

int runChecks(const ModuleLibrary& library, std::uint32_t seed, const std::vector<const Check*>& checks,
              std::ostream& out) {
    out << "seed " << seed << std::endl;
    Report report(out);
    CrashGuard::install();
    for (const Check* check : checks) {
        CrashGuard::running(check->name.c_str(), report.passed(), report.failed(), report.skipped());
        Context context(library, seed, check->name);
        Outcome outcome;
        try {
            outcome = check->run(context);
        } catch (const std::exception& e) {
            outcome = fail(std::string("stopped by an exception: ") + e.what());
        } catch (...) {
            outcome = fail("stopped by an exception of unknown type");
        }
        // A check that changed the locale and stopped early must not change the next one.
        std::setlocale(LC_ALL, "C");
        std::locale::global(std::locale::classic());
        report.add(check->name, outcome);
    }
    CrashGuard::running("(after the last check)", report.passed(), report.failed(), report.skipped());
    report.close();
    return report.failed();
}

} // namespace vl::host::validate
