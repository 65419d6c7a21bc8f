// vlhost: the reference host of the module library, on the command line.
#include "host/LoadError.h"
#include "host/cli/AnalyzeVerb.h"
#include "host/cli/BenchVerb.h"
#include "host/cli/InfoVerb.h"
#include "host/cli/PanelVerb.h"
#include "host/cli/PresetsVerb.h"
#include "host/cli/ProcessVerb.h"
#include "host/cli/ValidateVerb.h"

#include <iostream>
#include <memory>
#include <vector>

int main(int argc, char** argv) {
    using namespace vl::host::cli;
    CLI::App app("vlhost: loads a module library and plays the host's side of it", "vlhost");
    app.set_version_flag("--version", "vlhost " VL_PROJECT_VERSION);
    app.require_subcommand(1);
    app.failure_message(CLI::FailureMessage::help);

    std::vector<std::unique_ptr<Verb>> verbs;
    verbs.push_back(std::make_unique<InfoVerb>());
    verbs.push_back(std::make_unique<ProcessVerb>());
    verbs.push_back(std::make_unique<PanelVerb>());
    verbs.push_back(std::make_unique<AnalyzeVerb>());
    verbs.push_back(std::make_unique<PresetsVerb>());
    verbs.push_back(std::make_unique<BenchVerb>());
    verbs.push_back(std::make_unique<ValidateVerb>());
    for (auto& verb : verbs)
        verb->add(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e); // prints the error and the usage
        return 2;
    }

    try {
        for (auto& verb : verbs)
            if (verb->chosen()) return verb->run();
    } catch (const std::exception& e) {
        std::cerr << "vlhost: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
