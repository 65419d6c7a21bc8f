// vlhost validate: the host-side checks of a module library, one line each, closing on the tally. Each check
// runs in a child process of its own (vlhost started again with the hidden --run-check NAME) unless
// --in-process is given.
#pragma once

#include "cli/Verb.h"

#include <cstdint>
#include <string>

namespace vl::host::cli {

class ValidateVerb : public Verb {
  public:
    void add(CLI::App& app) override;
    // 0 when every check passed or was skipped, 1 when any failed (a check that crashed, hung or could not
    // run among them), 2 when --only names no check.
    int run() override;

  private:
    std::uint32_t seed = 0;
    std::string only;
    double timeLimit = 10.0; // seconds per check
    bool inProcess = false;
    bool list = false;
    std::string expect;     // "waveshaper" or empty
    std::string childCheck; // the hidden option: run this one check here, as a child of a run
};

} // namespace vl::host::cli
