// vlhost process: sound through the module, every channel through its own processor of one instance.
#pragma once

#include "cli/CurveOptions.h"
#include "cli/Verb.h"

#include <cstdint>
#include <string>

namespace vl::host::cli {

class ProcessVerb : public Verb {
  public:
    void add(CLI::App& app) override;
    int run() override;

  private:
    CurveOptions curveOptions;
    std::string inPath;
    std::string outPath;
    std::string savedInputPath;
    std::int32_t block = 1024;
    double gainDb = 0.0;
    double seconds = 2.0;
    std::int32_t channels = 2;
    bool strict = false;
};

} // namespace vl::host::cli
