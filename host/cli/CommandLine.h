// The words vlhost was started with, read into the verb they choose and its options.
#pragma once

#include <functional>
#include <string>

namespace vl::host::cli {

struct ChosenVerb {
    std::string name;         // the verb's, for the messages of a run that fails
    std::function<int()> run; // none when reading ended the run: help, the version or a usage error
    int exitCode = 0;         // that run's exit code (a usage error's is 2), printed already
};

// argv as UTF-8 words, argv[0] the program.
ChosenVerb readCommandLine(int argc, char** argv);

} // namespace vl::host::cli
