/*
 * Derives a plug-in's ports and text properties from its module's pins. Audio pins become the
 * first ports in pin order, text pins become properties with a URI instead of a port, and the atom
 * and preset ports follow. Symbols are drawn from one shared list, so no two pins get the same
 * one.
 */
#include "common/PortLayout.h"

#include <algorithm>
#include <cctype>

namespace vl::lv2 {

// Runs of other characters become one '_', and none stays at either end: "In L (1)" gives in_l_1.
std::string symbolFor(const std::string& name, const std::vector<std::string>& taken) {
    std::string symbol;
    for (unsigned char c : name) {
        if (std::isalnum(c) && c < 0x80)
            symbol += char(std::tolower(c));
        else if (!symbol.empty() && symbol.back() != '_')
            symbol += '_';
    }
    while (!symbol.empty() && symbol.back() == '_')
        symbol.pop_back();
    // A symbol may not start with a digit: "2nd" becomes pin_2nd. An empty one becomes "pin_",
    // which the next line cuts to "pin".
    if (symbol.empty() || std::isdigit(static_cast<unsigned char>(symbol.front()))) symbol = "pin_" + symbol;
    if (symbol.back() == '_') symbol.pop_back();
    auto isTaken = [&](const std::string& s) {
        return std::find(taken.begin(), taken.end(), s) != taken.end();
    };
    // "control" and "notify" are the atom ports' own symbols.
    std::string candidate = symbol;
    // Numbering starts at 2: a second "gain" becomes gain_2, a third gain_3.
    for (int n = 2; isTaken(candidate) || candidate == "control" || candidate == "notify"; ++n)
        candidate = symbol + "_" + std::to_string(n);
    return candidate;
}

// The pointer leads into texts and holds only while that vector is unchanged; null when no URI
// matches.
const TextProperty* PortLayout::textForUri(const std::string& uri) const {
    for (const TextProperty& text : texts)
        if (text.uri == uri) return &text;
    return nullptr;
}

PortLayout PortLayout::of(const std::vector<host::PinInfo>& pins, const std::string& pluginUri,
                          std::size_t presetCount) {
    PortLayout layout;
    std::vector<std::string> taken;
    for (const host::PinInfo& pin : pins) {
        if (!pin.isAudio() && !pin.isText()) continue;
        std::string symbol = symbolFor(pin.name, taken);
        taken.push_back(symbol);
        if (pin.isAudio()) {
            AudioPort port;
            port.index = std::uint32_t(layout.audio.size());
            port.pin = pin.index;
            port.input = pin.direction == VL_PIN_IN;
            port.symbol = symbol;
            port.name = pin.name.empty() ? symbol : pin.name;
            layout.audio.push_back(port);
        } else {
            TextProperty text;
            text.pin = pin.index;
            text.symbol = symbol;
            text.name = pin.name.empty() ? symbol : pin.name;
            text.uri = pluginUri + "#" + symbol;
            layout.texts.push_back(text);
        }
    }
    // With four audio ports, control is 4, notify 5 and the preset port 6.
    layout.controlPort = std::uint32_t(layout.audio.size());
    layout.notifyPort = layout.controlPort + 1;
    // A preset is a text, so without a text pin there is no preset port.
    if (presetCount > 0 && !layout.texts.empty()) {
        layout.hasPresetPort = true;
        layout.presetPort = layout.notifyPort + 1;
        layout.presetSymbol = symbolFor("preset", taken);
    }
    return layout;
}

} // namespace vl::lv2
