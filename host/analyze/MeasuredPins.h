// Where an analysis meets a module, found in the module's own pin table: the one audio input that takes
// the sine, the one audio output that answers it, and the text pin that takes a curve where the module has
// one (a text input named "shape", as the waveshaper's pin 0 is). Pin numbers are the module's.
#pragma once

#include "core/PinInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vl::host {
class ModuleLibrary;
}

namespace vl::host::analyze {

// The name of the text pin that holds a curve as shape text.
constexpr const char* curvePinName = "shape";

struct MeasuredPins {
    std::int32_t input = -1;  // the audio input
    std::int32_t output = -1; // the audio output
    std::int32_t curve = -1;  // the curve's text pin; -1 for a module that takes no curve

    bool takesCurve() const { return curve >= 0; }
};

// Throws std::runtime_error naming the module when it has not exactly one audio input and one audio output.
MeasuredPins findMeasuredPins(const std::vector<PinInfo>& pins, const std::string& moduleName);

// The pins of library's module, read from a processor made for the purpose and closed again.
MeasuredPins findMeasuredPins(const ModuleLibrary& library);

} // namespace vl::host::analyze
