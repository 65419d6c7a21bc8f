// One verb of the vlhost command line: it adds its subcommand and options, and runs when chosen.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace vl::host::cli {

class Verb {
  public:
    virtual ~Verb() = default;
    // Adds the subcommand to app; every verb takes --lib.
    virtual void add(CLI::App& app) = 0;
    // The exit code: 0 done, 1 failed (the reason on standard error).
    virtual int run() = 0;
    bool chosen() const { return command && command->parsed(); }
    std::string name() const { return command ? command->get_name() : std::string(); }

  protected:
    CLI::App* addCommand(CLI::App& app, const std::string& name, const std::string& description);
    std::string library;
    CLI::App* command = nullptr;
};

// The module library built beside the running vlhost.
std::string defaultLibraryPath();

} // namespace vl::host::cli
