// How a module's pins appear in LV2, decided in one place for the Turtle writer and for the plug-in at run
// time, so that both always agree: every audio pin becomes an audio port (in pin order), every text pin a
// writable string property, and two atom ports follow the audio ports, the control port (patch messages in)
// and the notify port (patch messages out). A bundle with presets has one more port, a control input that
// chooses one (0 "as set", then each preset in turn), for hosts that drive plug-ins by control ports only.
// Pins of other datatypes have no LV2 form and are left alone.
#pragma once

#include "core/PinInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vl::lv2 {

struct AudioPort {
    std::uint32_t index = 0; // the LV2 port index
    std::int32_t pin = 0;
    bool input = false;
    std::string symbol; // a C identifier made from the pin's name, unique among the plug-in's symbols
    std::string name;   // the pin's name as the module gives it
};

struct TextProperty {
    std::int32_t pin = 0;
    std::string symbol;
    std::string name;
    std::string uri; // the plug-in's URI, '#', the symbol
};

struct PortLayout {
    std::vector<AudioPort> audio;
    std::vector<TextProperty> texts;
    std::uint32_t controlPort = 0;
    std::uint32_t notifyPort = 0;
    bool hasPresetPort = false; // presets, and a text pin for them
    std::uint32_t presetPort = 0;
    std::string presetSymbol;

    std::uint32_t portCount() const { return (hasPresetPort ? presetPort : notifyPort) + 1; }
    const TextProperty* textForUri(const std::string& uri) const;

    static PortLayout of(const std::vector<host::PinInfo>& pins, const std::string& pluginUri,
                         std::size_t presetCount = 0);
};

// The symbol for name: lower case letters, digits and '_' (anything else becomes '_', runs of '_' fold to
// one), never starting with a digit, never empty, and not one of taken (a number is added until it is new).
std::string symbolFor(const std::string& name, const std::vector<std::string>& taken);

} // namespace vl::lv2
