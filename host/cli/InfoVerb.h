// vlhost info: the module's description, its pins, and the words of both records.
#pragma once

#include "cli/Verb.h"

namespace vl::host::cli {

class InfoVerb : public Verb {
  public:
    void add(CLI::App& app) override;
    int run() override;
};

} // namespace vl::host::cli
