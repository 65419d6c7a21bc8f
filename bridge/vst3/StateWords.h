// What component and controller agree on: the parameters' ids and the message that carries an editor's
// text from the controller to the component.
#pragma once

#include "pluginterfaces/vst/vsttypes.h"

namespace vl::vst3 {

constexpr Steinberg::Vst::ParamID bypassParameter = 0;
// The program list of the bundle's presets, and its program-change parameter, which has the list's id.
constexpr Steinberg::Vst::ProgramListID presetList = 1;
constexpr Steinberg::Vst::ParamID programParameter = presetList;
// Message "vl-text": attribute "pin" (int, the text pin's position among the text pins), "text" (binary,
// UTF-8).
constexpr const char* textMessage = "vl-text";
constexpr const char* textMessagePin = "pin";
constexpr const char* textMessageText = "text";

} // namespace vl::vst3
