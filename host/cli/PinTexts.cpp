#include "cli/PinTexts.h"

#include <stdexcept>

namespace vl::host::cli {

std::string pinAssignmentProblem(const std::string& assignment) {
    std::size_t equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0)
        return "'" + assignment + "': expected NAME=TEXT, a text pin's name and its text";
    return std::string();
}

std::pair<std::string, std::string> splitPinAssignment(const std::string& assignment) {
    std::size_t equals = assignment.find('=');
    return {assignment.substr(0, equals),
            equals == std::string::npos ? std::string() : assignment.substr(equals + 1)};
}

bool hasTextPin(const std::vector<PinInfo>& pins, const std::string& name) {
    for (const PinInfo& pin : pins)
        if (pin.isText() && pin.name == name) return true;
    return false;
}

std::int32_t textPinNamed(const std::vector<PinInfo>& pins, const std::string& name) {
    std::string names;
    for (const PinInfo& pin : pins) {
        if (!pin.isText()) continue;
        if (pin.name == name) return pin.index;
        names += (names.empty() ? "" : ", ") + pin.name;
    }
    throw std::invalid_argument(
        "'" + name + "': the module has no text pin of that name (" +
        (names.empty() ? std::string("it has no text pins") : "its text pins: " + names) + ")");
}

} // namespace vl::host::cli
