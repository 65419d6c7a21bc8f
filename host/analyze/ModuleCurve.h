// One module under measurement: an instance with its curve (where it takes one) and one streaming processor
// per sample rate, through which samples run as they would in the host (the module's own process routine),
// into its one audio input and out of its one audio output.
#pragma once

#include "analyze/MeasuredPins.h"
#include "core/Host.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vl::host::analyze {

class ModuleCurve {
  public:
    // shape goes to the module's curve pin; none measures the module as it is. Throws std::runtime_error
    // for a module without one audio input and one audio output, or for a shape given to a module that
    // takes no curve.
    ModuleCurve(const ModuleLibrary& library, std::optional<std::string> shape);

    // Texts of other text pins (pin, text), written to each instance before its curve; call it before the
    // first process.
    void setPinTexts(std::vector<std::pair<std::int32_t, std::string>> pinTexts) {
        others = std::move(pinTexts);
    }

    // The curve's text, none for a module measured as it is.
    const std::optional<std::string>& shape() const { return text; }
    const MeasuredPins& pins() const { return where; }
    // [one thread, offline] the module's output for input, run through its process routine in blocks at
    // rate; allocates the output (this is a measurement, not the audio callback).
    std::vector<float> process(const std::vector<float>& input, double rate);

  private:
    Host host;
    MeasuredPins where;
    std::optional<std::string> text;
    std::vector<std::pair<std::int32_t, std::string>> others;
    std::map<double, std::unique_ptr<Instance>> byRate;
};

// The transfer curve read back through the module: inputs from -0.5 to +0.5 (-5 V to +5 V) in steps
// of a quarter table entry, and what the module made of them. It means something only for a module whose
// output sample depends on its input sample alone: memoryless says whether the same inputs, read back in
// the opposite order, gave the same outputs.
struct TransferCurve {
    std::vector<float> input;
    std::vector<float> output;
    bool memoryless = false;
};
TransferCurve readTransferCurve(ModuleCurve& curve, double rate);

} // namespace vl::host::analyze
