#include "validate/Runner.h"

#include "validate/Checks.h"
#include "validate/ChildProcess.h"
#include "validate/CrashGuard.h"
#include "validate/Describe.h"
#include "validate/Report.h"
#include "validate/TimeLimit.h"
#include "validate/WaveshaperExpectations.h"

#include <algorithm>
#include <clocale>
#include <iomanip>
#include <locale>

namespace vl::host::validate {
namespace {

// The waveshaper's expectations are held against the waveshaper, or against any module when asked.
bool expectsWaveshaper(const ModuleLibrary& library, const RunOptions& options) {
    return options.expectWaveshaper || waveshaper::isWaveshaper(library.description());
}

std::optional<Outcome> notApplying(const ModuleLibrary& library, const RunOptions& options,
                                   const Check& check) {
    if (check.forWaveshaperOnly() && !expectsWaveshaper(library, options))
        return skip("the waveshaper's own expectation, and this module is \"" + library.description().id +
                    "\" (--expect waveshaper holds it to them)");
    return std::nullopt;
}

// A check's line in a child's output: "PASS name", "FAIL name: reason" or "SKIP name: reason"; the last one.
std::optional<Outcome> reportedOutcome(const std::string& output, const std::string& name) {
    std::optional<Outcome> found;
    std::size_t at = 0;
    while (at < output.size()) {
        std::size_t end = output.find('\n', at);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(at, end - at);
        at = end + 1;
        for (auto [word, status] : {std::pair{"PASS ", Status::pass}, std::pair{"FAIL ", Status::fail},
                                    std::pair{"SKIP ", Status::skip}}) {
            const std::string head = word + name;
            if (line.compare(0, head.size(), head) != 0) continue;
            if (line.size() == head.size() && status == Status::pass)
                found = pass();
            else if (line.compare(head.size(), 2, ": ") == 0)
                found = Outcome{status, line.substr(head.size() + 2)};
        }
    }
    return found;
}

// The end of what a child printed, its "check NAME" line left out, on one line.
std::string lastWords(std::string output, const std::string& name) {
    const std::string start = "check " + name + "\n";
    if (output.compare(0, start.size(), start) == 0) output.erase(0, start.size());
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    constexpr std::size_t most = 200;
    if (output.size() > most) output = "..." + output.substr(output.size() - most);
    return output;
}

Outcome inChild(const ModuleLibrary& library, const RunOptions& options, const Check& check) {
    std::vector<std::string> arguments = {
        "validate", "--lib", library.path(), "--seed", std::to_string(options.seed), childOption, check.name};
    if (options.expectWaveshaper) arguments.insert(arguments.end(), {"--expect", waveshaperGroup});
    const std::string started = "check " + check.name;
    ChildEnd end = runChild(options.childProgram, arguments, options.timeLimit, [&](const std::string& out) {
        const std::size_t at = out.find(started);
        return at != std::string::npos && at + started.size() < out.size() &&
               (out[at + started.size()] == '\n' || out[at + started.size()] == '\r');
    });
    // Standard output in text mode ends its lines in CR LF on Windows.
    end.output.erase(std::remove(end.output.begin(), end.output.end(), '\r'), end.output.end());
    if (end.how == ChildEnd::How::notStarted) return fail("the check's process " + describeEnd(end));
    const std::string words = lastWords(end.output, check.name);
    const std::string said = words.empty() ? std::string() : "; its last words: " + oneLine(words);
    if (end.how == ChildEnd::How::stopped)
        return fail("no answer in " + number(options.timeLimit) + " s" + said);
    std::optional<Outcome> reported = reportedOutcome(end.output, check.name);
    // A clean exit with the check's line; a crash that the child's guard reported is a FAIL line too.
    if (reported && end.how == ChildEnd::How::exited && (end.code == 0 || reported->status == Status::fail))
        return *reported;
    return fail("the check's process " + describeEnd(end) + said);
}

} // namespace

std::vector<Check> allChecks() {
    std::vector<Check> checks;
    for (auto group :
         {libraryChecks, lifecycleChecks, signalChecks, editorChecks, realtimeChecks, waveshaperLibraryChecks,
          waveshaperLifecycleChecks, waveshaperSignalChecks, waveshaperTextChecks,
          waveshaperPersistenceChecks, waveshaperEditorChecks, waveshaperLocaleChecks}) {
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

RunResult runChecks(const ModuleLibrary& library, const RunOptions& options,
                    const std::vector<const Check*>& checks, std::ostream& out) {
    out << "seed " << options.seed << std::endl;
    Report report(out);
    RunResult result;
    const bool here = options.childProgram.empty();
    if (here) CrashGuard::install(true);
    for (const Check* check : checks) {
        std::optional<Outcome> outcome = notApplying(library, options, *check);
        if (!outcome && !here) outcome = inChild(library, options, *check);
        if (!outcome) {
            CrashGuard::running(check->name.c_str(), report.passed(), report.failed(), report.skipped());
            outcome = runWithin(*check, library, options.seed, options.timeLimit,
                                expectsWaveshaper(library, options));
            if (!outcome) {
                result.threadLeftBehind = true;
                outcome = fail("no answer in " + number(options.timeLimit) + " s");
            }
            // A check that changed the locale and stopped early must not change the next one.
            std::setlocale(LC_ALL, "C");
            std::locale::global(std::locale::classic());
        }
        report.add(check->name, *outcome);
    }
    if (here)
        CrashGuard::running("(after the last check)", report.passed(), report.failed(), report.skipped());
    report.close();
    result.failed = report.failed();
    return result;
}

int runChild(const ModuleLibrary& library, const RunOptions& options, const Check& check, std::ostream& out) {
    out << "check " << check.name << std::endl;
    std::optional<Outcome> outcome = notApplying(library, options, check);
    if (!outcome) {
        CrashGuard::install(false);
        CrashGuard::running(check.name.c_str(), 0, 0, 0);
        Context context(library, options.seed, check.name);
        context.expectWaveshaper(expectsWaveshaper(library, options));
        outcome = runHere(check, context);
    }
    Report report(out);
    report.add(check.name, *outcome);
    return 0;
}

void listChecks(const std::vector<Check>& checks, std::ostream& out) {
    std::size_t width = 0;
    for (const Check& check : checks)
        width = std::max(width, check.name.size());
    for (const Check& check : checks)
        out << std::left << std::setw(int(width + 2)) << check.name << check.group() << "\n";
}

} // namespace vl::host::validate
