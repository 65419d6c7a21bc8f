// vlhost validate: the host-side checks of a module library, one line each, closing on the tally.
#pragma once

#include "cli/Verb.h"

#include <cstdint>
#include <string>

namespace vl::host::cli {

class ValidateVerb : public Verb {
  public:
    void add(CLI::App& app) override;
    // 0 when every check passed or was skipped, 1 when any failed (a check without an answer in time
    // among them), 2 when --only names no check.
    int run() override;

  private:
    std::uint32_t seed = 0;
    std::string only;
    double timeLimit = 10.0; // seconds per check
};

} // namespace vl::host::cli
