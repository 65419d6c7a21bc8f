#include "cli/Verbs.h"

#include "base/RegularFile.h"
#include "cli/ExecutableFolder.h"
#include "core/Host.h"
#include "core/LoadError.h"
#include "validate/Runner.h"
#include "validate/VerdictChannel.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <locale>

namespace vl::host::cli {

namespace {

// The texts --pin gives, resolved against the module's text pins; false after saying the usage error.
bool resolveTexts(const PinOptions& given, const std::vector<PinInfo>& pins, PinTexts& texts) {
    std::vector<PinText> resolved;
    if (!given.resolve(pins, CurveOptions(), false, resolved)) return false;
    for (const PinText& text : resolved)
        texts.emplace_back(text.pin, text.text);
    return true;
}

} // namespace

int runValidate(const ValidateOptions& o) {
    std::vector<validate::Check> checks = validate::allChecks();
    if (o.list) {
        validate::listChecks(checks, std::cout);
        return 0;
    }
    validate::RunOptions options{o.seed, o.timeLimit, !o.expect.empty(), {}, {}};
    std::cout.imbue(std::locale::classic()); // a check may switch the global locale
    if (!o.channel.empty() && !validate::VerdictChannel::open(o.channel)) {
        std::cerr << "vlhost: " << validate::channelOption << ": '" << o.channel
                  << "' is no channel of this process\n";
        return 2;
    }
    if (o.learn) return validate::learnHere(o.library);
    if (!o.childCheck.empty()) {
        std::vector<const validate::Check*> chosen = validate::selectChecks(checks, o.childCheck);
        if (chosen.size() != 1 || chosen[0]->name != o.childCheck) {
            std::cerr << "vlhost: " << validate::childOption << ": no check is named '" << o.childCheck
                      << "'\n";
            return 2;
        }
        for (const std::string& word : o.childTexts) {
            std::pair<std::int32_t, std::string> text;
            if (!validate::readChildText(word, text)) {
                std::cerr << "vlhost: " << validate::childTextOption << ": '" << word
                          << "' is not INDEX=TEXT\n";
                return 2;
            }
            options.pinTexts.push_back(text);
        }
        return validate::runChild(o.library, options, *chosen[0]);
    }
    std::vector<const validate::Check*> chosen = validate::selectChecks(checks, o.only);
    if (chosen.empty()) {
        std::cerr << "vlhost: --only: no check is named '" << o.only << "' or has it in its name\n";
        return 2;
    }
    if (o.inProcess) {
        // Here, for a debugger: the module's code runs in this process.
        auto lib = ModuleLibrary::load(o.library);
        if (!o.pins.assignments.empty()) {
            Host probe(*lib);
            if (!resolveTexts(o.pins, modulePins(probe), options.pinTexts)) return 2;
        }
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
    if (std::string why = notRegularFile(o.library); !why.empty()) throw LoadError(o.library, why);
    const validate::Learned learned = validate::learnLibrary(o.library, options);
    if (!learned.failure.empty()) {
        std::cout << "library " << o.library << "\n";
        validate::reportUnlearned(learned.failure, options, chosen.size(), std::cout);
        return 1;
    }
    // The names of --pin are the module's, as the learning child read them.
    if (!resolveTexts(o.pins, learned.facts.textPins, options.pinTexts)) return 2;
    std::cout << "library " << learned.facts.path << "\n" << learned.facts.summary() << "\n";
    return validate::runChecks(learned.facts, options, chosen, std::cout).failed ? 1 : 0;
}

} // namespace vl::host::cli
