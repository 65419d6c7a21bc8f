// vlhost analyze: what a curve does to a sine, measured by running sines through the module's own
// process routine: figures on the terminal or as JSON, and a picture of four plots.
#pragma once

#include "cli/CurveOptions.h"
#include "cli/Verb.h"

#include <string>

namespace vl::host::cli {

class AnalyzeVerb : public Verb {
  public:
    void add(CLI::App& app) override;
    int run() override;

  private:
    CurveOptions curveOptions;
    std::string compare;
    double frequency = 1000.0;
    double level = -6.0;
    std::string sweep;
    CLI::Option* sweepOption = nullptr;
    double rate = 48000.0;
    bool json = false;
    std::string picturePath;
    std::string plot = "all";
};

} // namespace vl::host::cli
