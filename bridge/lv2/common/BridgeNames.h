// The names a bundle gives its plug-in, derived from the module's own description: the plug-in's URI from
// the module's unique identifier, the UI's and the presets' URIs from the plug-in's.
#pragma once

#include "bridgecore/TextSlot.h"

#include <cstddef>
#include <string>

namespace vl::lv2 {

// "urn:vl-lv2:" and the identifier in lower case, with every run of other characters than letters and digits
// as one '-': "Velarion Waveshaper" is urn:vl-lv2:velarion-waveshaper.
std::string pluginUriFor(const std::string& moduleId);
inline std::string uiUriFor(const std::string& pluginUri) {
    return pluginUri + "#ui";
}
// Every byte of text but the unreserved characters of an IRI (letters, digits, '-', '.', '_', '~') as %XX.
std::string percentEncoded(const std::string& text);
// The plug-in's URI, "#preset-" and the preset's name (in UTF-8) percent-encoded: "my curve" is
// ...#preset-my%20curve, and a name of letters, digits, '-', '.', '_' and '~' stays as it is.
inline std::string presetUriFor(const std::string& pluginUri, const std::string& presetName) {
    return pluginUri + "#preset-" + percentEncoded(presetName);
}

using bridge::maxTextBytes;
// Room for a patch:Set of the longest text on an atom port, with the object's own words around it.
constexpr std::size_t atomPortBytes = 4 * (maxTextBytes + 1);

} // namespace vl::lv2
