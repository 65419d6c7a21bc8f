// Text pins set by name from the command line (--pin NAME=TEXT, and --shape as the waveshaper's word for
// its pin "shape"), resolved against the pin table that the module itself answers.
#pragma once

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

} // namespace vl::host::cli
