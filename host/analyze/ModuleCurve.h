// One curve in the module: an instance with the shape on pin 0 and one streaming processor per sample
// rate, through which samples run as they would in the host (the module's own process routine).
#pragma once

#include "core/Host.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vl::host::analyze {

class ModuleCurve {
  public:
    ModuleCurve(const ModuleLibrary& library, std::string shape);

    const std::string& shape() const { return text; }
    // [one thread, offline] the module's output for input, run through its process routine in blocks at
    // rate; allocates the output (this is a measurement, not the audio callback).
    std::vector<float> process(const std::vector<float>& input, double rate);

  private:
    Host host;
    std::string text;
    std::map<double, std::unique_ptr<Instance>> byRate;
};

// The transfer curve read back through the module: inputs from -0.5 to +0.5 (-5 V to +5 V) in steps
// of a quarter table entry, and what the module made of them.
struct TransferCurve {
    std::vector<float> input;
    std::vector<float> output;
};
TransferCurve readTransferCurve(ModuleCurve& curve, double rate);

} // namespace vl::host::analyze
