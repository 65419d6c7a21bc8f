// Text pins set by name from the command line (--pin NAME=TEXT, and --shape as the waveshaper's word for
// its pin "shape"), resolved against the pin table that the module itself answers.
#pragma once

#include "cli/CurveOptions.h"
#include "core/Host.h"
#include "core/PinInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vl::host::cli {

struct PinText {
    std::int32_t pin;
    std::string text;
};

// The check of --pin's form, NAME=TEXT with a name that is not empty, for the option's validator: empty
// when the form is right, otherwise why not.
std::string pinAssignmentProblem(const std::string& assignment);

// NAME=TEXT split at the first '='.
std::pair<std::string, std::string> splitPinAssignment(const std::string& assignment);

// The pin of pins that is a text pin named name; throws std::invalid_argument "'NAME': the module has no
// text pin of that name (its text pins: ...)" when there is none, for a usage error.
std::int32_t textPinNamed(const std::vector<PinInfo>& pins, const std::string& name);

// Whether the module has a text pin of that name.
bool hasTextPin(const std::vector<PinInfo>& pins, const std::string& name);

// The waveshaper's curve is its text pin of this name; --shape, --shape-file and --preset set it.
constexpr const char* shapePinName = "shape";

// The pins the module answers, read from a processor of an instance of its own that is made and closed.
std::vector<PinInfo> modulePins(Host& host);

// --pin NAME=TEXT, repeatable, beside a verb's curve options: the texts the verb writes to the module's
// pins before it runs it. Each assignment's form was checked while the command line was read
// (pinAssignmentProblem).
struct PinOptions {
    std::vector<std::string> assignments; // in the order given

    // In order: the curve option's text for the pin "shape", then each --pin; where neither sets "shape",
    // the module has that pin and defaultCurve is set, the text of defaultCurveText() where there is one.
    // False after saying the usage error on standard error: an unknown pin name, or a pin set twice (by two
    // --pin, or "shape" by --pin and a curve option).
    bool resolve(const std::vector<PinInfo>& pins, const CurveOptions& curve, bool defaultCurve,
                 std::vector<PinText>& texts) const;
};

} // namespace vl::host::cli
