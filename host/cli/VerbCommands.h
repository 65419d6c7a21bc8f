// Every verb's subcommand on the command line: its options, each with its check, filling the verb's plain
// struct of options (Verbs.h). The one place besides CommandLine.cpp that knows the option parser.
#pragma once

#include <functional>
#include <vector>

namespace CLI {
class App;
}

namespace vl::host::cli {

struct VerbCommand {
    CLI::App* command;        // the subcommand, owned by the app
    std::function<int()> run; // runs the verb on the options parsed into its struct
};

// Adds every verb to app, in the order of the help; the options' structs live as long as the runs.
std::vector<VerbCommand> addVerbCommands(CLI::App& app);

} // namespace vl::host::cli
