// vlhost presets: the named curves beside vlhost, each with its description and its THD at -6 dB,
// measured through the module as the list is made.
#pragma once

#include "cli/Verb.h"

namespace vl::host::cli {

class PresetsVerb : public Verb {
  public:
    void add(CLI::App& app) override;
    int run() override;
};

} // namespace vl::host::cli
