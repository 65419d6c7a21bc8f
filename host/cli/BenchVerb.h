// vlhost bench: the module's current routine, called through its record, against a per-sample
// std::floor peer and memcpy of the same buffers.
#pragma once

#include "cli/Verb.h"

namespace vl::host::cli {

class BenchVerb : public Verb {
  public:
    void add(CLI::App& app) override;
    int run() override;

  private:
    double samplesPerRun = 16.0e6;
};

} // namespace vl::host::cli
