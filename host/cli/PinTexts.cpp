#include "cli/PinTexts.h"

#include "core/Host.h"

#include <iostream>
#include <stdexcept>

namespace vl::host::cli {

std::string pinAssignmentProblem(const std::string& assignment) {
    std::size_t equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0)
        return "'" + assignment + "': expected NAME=TEXT, a text pin's name and its text";
    return std::string();
}

std::pair<std::string, std::string> splitPinAssignment(const std::string& assignment) {
    // Later '=' signs belong to the text: "a=b=c" gives "a" and "b=c". With no '=' the whole
    // string becomes the name and the text is empty.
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
    // Collected during the search, but used only in the message when no pin matches.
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

std::vector<PinInfo> modulePins(Host& host) {
    auto probe = host.newInstance();
    return probe->createProcessor(1024).pins();
}

bool PinOptions::resolve(const std::vector<PinInfo>& pins, const CurveOptions& curveOptions,
                         bool defaultCurve, std::vector<PinText>& texts) const {
    const char* option = "--pin";
    try {
        bool shapeGiven = false;
        for (const std::string& assignment : assignments) {
            auto [name, text] = splitPinAssignment(assignment);
            const std::int32_t pin = textPinNamed(pins, name);
            for (const PinText& earlier : texts)
                if (earlier.pin == pin) throw std::invalid_argument("'" + name + "': set twice by --pin");
            texts.push_back({pin, text});
            shapeGiven = shapeGiven || name == shapePinName;
        }
        option = "--shape";
        std::optional<std::string> curve = curveOptions.text();
        if (curve && shapeGiven)
            throw std::invalid_argument("'shape': set twice, by --pin and by a curve option");
        if (curve) texts.insert(texts.begin(), {textPinNamed(pins, shapePinName), *curve});
        if (!curve && !shapeGiven && defaultCurve && hasTextPin(pins, shapePinName))
            if (std::optional<std::string> fallback = defaultCurveText())
                texts.insert(texts.begin(), {textPinNamed(pins, shapePinName), *fallback});
    } catch (const std::invalid_argument& e) {
        std::cerr << "vlhost: " << option << ": " << e.what() << "\n";
        return false;
    }
    return true;
}

} // namespace vl::host::cli
