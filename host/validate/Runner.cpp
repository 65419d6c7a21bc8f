/*
 * Runs checks against a module library by one of two routes and hands each outcome to a Report. On
 * the child route the parent learns the library's facts in one child and starts another for each
 * check that applies; runChild is the child's half and tells its stages and outcome as messages.
 * Told reads those messages back, and whyNotTrusted weighs them against the way the process ended.
 * On the in-process route runWithin holds each check to the time limit, and the crash guard gets
 * the tally before each check, because a crash there ends the whole run.
 */
#include "validate/Runner.h"

#include "core/LoadError.h"
#include "validate/Checks.h"
#include "validate/ChildProcess.h"
#include "validate/CrashGuard.h"
#include "validate/Describe.h"
#include "validate/Report.h"
#include "validate/TimeLimit.h"
#include "validate/VerdictChannel.h"
#include "validate/WaveshaperExpectations.h"

#include <algorithm>
#include <clocale>
#include <iomanip>
#include <locale>
#include <memory>
#include <stdexcept>

namespace vl::host::validate {
namespace {

// The waveshaper's expectations are held against the waveshaper, or against any module when asked.
bool expectsWaveshaper(const ModuleDescription& description, const RunOptions& options) {
    return options.expectWaveshaper || waveshaper::isWaveshaper(description);
}

// Nothing means that the check is to be run. Both runChecks and runChild ask this, and inChild
// hands --expect down so that parent and child judge by the same option.
std::optional<Outcome> notApplying(const ModuleDescription& description, const RunOptions& options,
                                   const Check& check) {
    if (check.forWaveshaperOnly() && !expectsWaveshaper(description, options))
        return skip("the waveshaper's own expectation, and this module is \"" + description.id +
                    "\" (--expect waveshaper holds it to them)");
    return std::nullopt;
}

// The end of what a child printed (the module's words; vlhost's own child prints nothing), on one line.
std::string lastWords(std::string output) {
    // Standard output in text mode ends its lines in CR LF on Windows.
    output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    // The cut comes before the escaping: 450 bytes become "..." and the last 200, and the line
    // grows beyond that when some of these are control bytes.
    constexpr std::size_t most = 200;
    if (output.size() > most) output = "..." + output.substr(output.size() - most);
    return output.empty() ? std::string() : "; its last words: " + oneLine(output);
}

// What a child told on its channel, read for the report.
struct Told {
    std::vector<Message> messages;
    std::optional<Outcome> outcome; // the last one
    std::string ended;              // the crash guard's words for an end, if it told one
    std::string doing;              // the last stage begun
    std::optional<std::string> refused;
    bool done = false;

    // The last message of a kind wins, so a later stage replaces an earlier one and only the
    // latest outcome is kept.
    explicit Told(const std::string& channel) : messages(messagesOf(channel)) {
        for (const Message& m : messages) {
            if (m.word == "outcome") outcome = outcomeOf(m.rest);
            if (m.word == "ended") ended = m.rest;
            if (m.word == "doing") doing = m.rest;
            if (m.word == "refused") refused = unescaped(m.rest);
            if (m.word == "done") done = true;
        }
    }

    // Splits at the first space: "skip no audio pin" gives the status "skip" and the reason "no
    // audio pin". A text without a space is all status, and a status other than pass or skip
    // counts as a failure.
    static Outcome outcomeOf(const std::string& text) {
        const std::size_t space = text.find(' ');
        const std::string status = text.substr(0, space);
        const std::string reason = space == std::string::npos ? std::string() : text.substr(space + 1);
        if (status == "pass") return pass();
        if (status == "skip") return skip(reason);
        return fail(reason);
    }
};

// Why a child's report does not stand, or empty when it does: it said it was done and exited with 0.
std::string whyNotTrusted(const ChildEnd& end, const Told& told, const std::string& process,
                          const RunOptions& options) {
    const std::string stage = told.doing.empty() ? std::string() : " during " + told.doing;
    const std::string said = lastWords(end.output);
    // These two ends are settled first, whatever the channel holds: a child stopped at the time
    // limit is reported as giving no answer even if it had told an outcome.
    switch (end.how) {
    case ChildEnd::How::notStarted: return process + " " + describeEnd(end);
    case ChildEnd::How::stopped: return "no answer in " + number(options.timeLimit) + " s" + stage + said;
    default: break;
    }
    if (!told.ended.empty()) return told.ended + said;
    // Both halves are needed. Module code that calls exit(0) in the middle of a check ends with
    // code 0 but without "done", and an abnormal end after "done" still counts against the child.
    if (told.done && end.how == ChildEnd::How::exited && end.code == 0) return {};
    return process + " " + describeEnd(end) + (told.done ? " after it was done" : stage) + said;
}

Outcome inChild(const LibraryFacts& facts, const RunOptions& options, const Check& check) {
    // The child knows the run only by its command line, so an option that changes how a check
    // behaves must be passed on here. Pin 3 with the text (0,0) travels as --pin-at 3=(0,0). The
    // time limit is not passed, since the parent enforces it.
    std::vector<std::string> arguments = {
        "validate", "--lib", facts.path, "--seed", std::to_string(options.seed), childOption, check.name};
    if (options.expectWaveshaper) arguments.insert(arguments.end(), {"--expect", waveshaperGroup});
    for (const auto& [pin, text] : options.pinTexts)
        arguments.insert(arguments.end(), {childTextOption, childText(pin, text)});
    const ChildEnd end = runChild(options.childProgram, arguments, channelOption, options.timeLimit,
                                  [](const std::string& channel) { return !messagesOf(channel).empty(); });
    const Told told(end.channel);
    // A check that failed has its verdict whatever followed; a pass or a skip only from a child that went
    // through to its end.
    if (told.ended.empty() && told.outcome && told.outcome->status == Status::fail) return *told.outcome;
    // A failed outcome gets here too when the crash guard told an end; the reason then comes from
    // whyNotTrusted, not from the outcome.
    const std::string why = whyNotTrusted(end, told, "the check's process", options);
    if (!why.empty()) return fail(why);
    if (!told.outcome) return fail("the check's process gave no verdict");
    return *told.outcome;
}

// Where a run here stands, for the crash guard: the tally so far and the checks after this one.
void standing(const char* name, const Report& report, std::size_t after) {
    CrashGuard::running(name, report.passed(), report.failed(), report.skipped(), int(after));
}

} // namespace

std::vector<Check> allChecks() {
    std::vector<Check> checks;
    // A group's checks can be listed, selected and run through allChecks only if its function
    // stands here, and the order here is the run order.
    for (auto group :
         {libraryChecks, lifecycleChecks, signalChecks, editorChecks, realtimeChecks, waveshaperLibraryChecks,
          waveshaperLifecycleChecks, waveshaperSignalChecks, waveshaperTextChecks,
          waveshaperPersistenceChecks, waveshaperEditorChecks, waveshaperLocaleChecks}) {
        std::vector<Check> more = group();
        checks.insert(checks.end(), more.begin(), more.end());
    }
    return checks;
}

std::string childText(std::int32_t pin, const std::string& text) {
    return std::to_string(pin) + "=" + text;
}

// The pin number has one to three digits, so it is at most 999 and the sum below cannot overflow.
// Only the first equals sign separates: "12=a=b" gives pin 12 and the text "a=b". On false, text
// is left as it was.
bool readChildText(const std::string& word, std::pair<std::int32_t, std::string>& text) {
    const std::size_t equals = word.find('=');
    if (equals == 0 || equals == std::string::npos || equals > 3) return false;
    std::int32_t pin = 0;
    for (std::size_t i = 0; i < equals; ++i) {
        if (word[i] < '0' || word[i] > '9') return false;
        pin = pin * 10 + (word[i] - '0');
    }
    text = {pin, word.substr(equals + 1)};
    return true;
}

// The answers point into checks, which must outlive them and not be resized meanwhile. The exact
// match goes first so that a check whose name is part of another's can still be run alone.
std::vector<const Check*> selectChecks(const std::vector<Check>& checks, const std::string& only) {
    std::vector<const Check*> chosen;
    for (const Check& check : checks)
        if (check.name == only) return {&check};
    for (const Check& check : checks)
        if (check.name.find(only) != std::string::npos) chosen.push_back(&check);
    return chosen;
}

Learned learnLibrary(const std::string& path, const RunOptions& options) {
    const ChildEnd end =
        runChild(options.childProgram, {"validate", "--lib", path, learnOption}, channelOption,
                 options.timeLimit, [](const std::string& channel) { return !messagesOf(channel).empty(); });
    const Told told(end.channel);
    // Only a refusal without a crash is thrown; any other bad end comes back in failure, with
    // facts left at their defaults, so callers must look at failure first.
    if (told.refused && told.ended.empty()) throw std::runtime_error(*told.refused);
    Learned learned;
    learned.failure = whyNotTrusted(end, told, "its process", options);
    if (learned.failure.empty()) learned.facts = factsOf(told.messages);
    return learned;
}

RunResult reportUnlearned(const std::string& why, const RunOptions& options, std::size_t checks,
                          std::ostream& out) {
    out << "seed " << options.seed << std::endl;
    Report report(out);
    // This line stands for the library and is not one of the checks: with 40 checks the tally
    // reads "0 passed, 1 failed, 40 not run".
    report.add("library", fail("learning the library, " + why));
    report.close(int(checks));
    return RunResult{report.failed(), false};
}

RunResult runChecks(const LibraryFacts& facts, const RunOptions& options,
                    const std::vector<const Check*>& checks, std::ostream& out) {
    out << "seed " << options.seed << std::endl;
    Report report(out);
    for (const Check* check : checks) {
        // A check that does not apply is skipped from the facts alone, without starting a process.
        std::optional<Outcome> outcome = notApplying(facts.description, options, *check);
        report.add(check->name, outcome ? *outcome : inChild(facts, options, *check));
    }
    report.close();
    return RunResult{report.failed(), false};
}

RunResult runChecks(const ModuleLibrary& library, const RunOptions& options,
                    const std::vector<const Check*>& checks, std::ostream& out) {
    out << "seed " << options.seed << std::endl;
    Report report(out);
    RunResult result;
    CrashGuard::install(true);
    for (std::size_t i = 0; i < checks.size(); ++i) {
        const Check* check = checks[i];
        std::optional<Outcome> outcome = notApplying(library.description(), options, *check);
        if (!outcome) {
            // With 5 checks, the one at index 1 leaves 5 - 1 - 1 = 3 to be counted as not run if
            // the process ends inside it.
            standing(check->name.c_str(), report, checks.size() - i - 1);
            outcome = runWithin(*check, library, options.seed, options.timeLimit,
                                expectsWaveshaper(library.description(), options), options.pinTexts);
            if (!outcome) {
                // The loop goes on to the next check while the late thread may still be running.
                // The flag is never cleared again, so one such check marks the whole run.
                result.threadLeftBehind = true;
                outcome = fail("no answer in " + number(options.timeLimit) + " s");
            }
            // A check that changed the locale and stopped early must not change the next one.
            std::setlocale(LC_ALL, "C");
            std::locale::global(std::locale::classic());
        }
        report.add(check->name, *outcome);
    }
    // Takes the last check's name away from the crash guard, so that an end from here on is not
    // laid to that check.
    standing("(after the last check)", report, 0);
    report.close();
    result.failed = report.failed();
    return result;
}

int runChild(const std::string& path, const RunOptions& options, const Check& check) {
    CrashGuard::install(false);
    CrashGuard::running(check.name.c_str(), 0, 0, 0, 0);
    // Said before the library is loaded: this first message is what the parent's callback on the
    // channel looks for.
    VerdictChannel::say("started");
    auto stage = [](const char* what) {
        CrashGuard::doing(what);
        VerdictChannel::say(std::string("doing ") + what);
    };
    stage("the loading of the library");
    std::optional<Outcome> outcome;
    std::unique_ptr<ModuleLibrary> library;
    try {
        library = ModuleLibrary::load(path);
    } catch (const LoadError& e) {
        // A failed load becomes an ordinary outcome, so the child still goes on to "done" and exit
        // code 0, and the parent reports this reason instead of an abnormal end.
        outcome = fail(std::string("the library did not load in the check's process: ") + e.what());
    }
    // After a failed load library is null, so this step and the next must be passed over.
    if (!outcome) outcome = notApplying(library->description(), options, check);
    if (!outcome) {
        // The check's own stages are its business (CrashGuard::doing): a failure says no more than the check.
        VerdictChannel::say("doing");
        CrashGuard::doing("");
        Context context(*library, options.seed, check.name);
        context.expectWaveshaper(expectsWaveshaper(library->description(), options));
        context.setPinTexts(options.pinTexts);
        outcome = runHere(check, context);
    }
    const char* status = outcome->status == Status::pass   ? "pass"
                         : outcome->status == Status::skip ? "skip"
                                                           : "fail";
    // Told before the unloading, so that a failure stands even if the unloading hangs. A pass does
    // not: without "done" the parent reports the missing answer and this stage.
    VerdictChannel::say(std::string("outcome ") + status +
                        (outcome->reason.empty() ? "" : " " + oneLine(outcome->reason)));
    stage("the unloading of the library");
    // The Context was built on the library and ended with its block above, before the library
    // goes. "done" must follow the unloading, or a crash in it would come after the word that all
    // went well.
    library.reset();
    VerdictChannel::say("done");
    // Zero for a failed check too: the verdict travels on the channel, and the parent takes
    // another code for an abnormal end.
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
