/*
 * Holds the edit side: the bypass and preset parameters, a copy of the texts, and the link to the
 * open panel. A text from the editor goes to the component; a text from a preset goes to the
 * component and the panel; a text from the component's state goes to the panel alone. These three
 * paths keep the copies equal without echoing a text to where it came from.
 */
#include "Controller.h"

#include "BundleModule.h"
#include "PanelView.h"
#include "StateWords.h"
#include "StreamBytes.h"
#include "bridgecore/StateChunk.h"
#include "bridgecore/TextSlot.h"

#include "pluginterfaces/base/ustring.h"

#include <algorithm>
#include <cmath>
#include <exception>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace vl::vst3 {

FUnknown* Controller::create(void*) {
    return static_cast<IEditController*>(new Controller);
}

tresult PLUGIN_API Controller::initialize(FUnknown* context) {
    const tresult result = EditControllerEx1::initialize(context);
    if (result != kResultOk) return result;
    parameters.addParameter(STR16("Bypass"), nullptr, 1, 0,
                            ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass, bypassParameter);
    const BundleModule* module = BundleModule::get();
    // The controller still starts without a module, with the bypass parameter alone.
    if (!module) return kResultOk;
    texts.assign(module->textPins.size(), std::string());
    if (texts.empty()) return kResultOk;
    const std::vector<Preset>& presets = module->presets;
    if (presets.empty()) return kResultOk;
    addUnit(new Unit(STR16("Root"), kRootUnitId, kNoParentUnitId, presetList));
    auto* list = new ProgramList(STR16("Presets"), presetList, kRootUnitId);
    for (const Preset& preset : presets) {
        String128 name = {};
        UString(name, 128).fromAscii(preset.name.c_str());
        list->addProgram(name);
        // Filled in step with the program list, so a program's number is also the index of its
        // text.
        presetTexts.push_back(preset.text);
    }
    addProgramList(list);
    parameters.addParameter(list->getParameter());
    return kResultOk;
}

tresult PLUGIN_API Controller::terminate() {
    // The panel may outlive the controller, because the host holds its own reference; it must be
    // detached here.
    if (view) view->forget();
    view = nullptr;
    return EditControllerEx1::terminate();
}

IPlugView* PLUGIN_API Controller::createView(FIDString name) {
    if (!name || !FIDStringsEqual(name, ViewType::kEditor) || !BundleModule::get()) return nullptr;
    try {
        // Built before the older panel is detached, so a constructor that throws leaves that one
        // connected.
        auto* panel = new PanelView(*this);
        if (view) view->forget(); // the older one keeps its editor but no longer hears the controller
        view = panel;
        return panel;
    } catch (const std::exception& e) {
        logLine(std::string("no panel: ") + e.what());
        return nullptr;
    }
}

void Controller::viewClosed(PanelView* closed) {
    // An older panel may close after a newer one has taken its place; the comparison keeps the
    // newer one connected.
    if (view == closed) view = nullptr;
}

tresult PLUGIN_API Controller::setParamNormalized(ParamID tag, ParamValue value) {
    const tresult result = EditControllerEx1::setParamNormalized(tag, value);
    if (result != kResultOk || tag != programParameter || presetTexts.empty()) return result;
    // Maps 0..1 onto the preset indexes: with five presets last is 4, so 0.3 gives 1.2 and selects
    // index 1. The clamp keeps the index in range, and the text goes to the first text pin.
    const auto last = double(presetTexts.size() - 1);
    setText(0, presetTexts[std::size_t(std::lround(std::clamp(value, 0.0, 1.0) * last))]);
    return kResultOk;
}

// Turns the module's pin number into a text index. Other pins and overlong texts are ignored, and
// the panel is not told, as the text came from its editor.
void Controller::editorWrote(std::int32_t pin, const std::string& text) {
    const BundleModule* module = BundleModule::get();
    const auto at = std::find(module->textPins.begin(), module->textPins.end(), pin);
    if (at == module->textPins.end() || text.size() > bridge::maxTextBytes) return;
    const std::size_t k = std::size_t(at - module->textPins.begin());
    texts[k] = text;
    sendText(k, text);
}

void Controller::setText(std::size_t k, const std::string& text) {
    texts[k] = text;
    sendText(k, text);
    if (view) view->receive(BundleModule::get()->textPins[k], text);
}

void Controller::sendText(std::size_t k, const std::string& text) {
    IPtr<IMessage> message = owned(allocateMessage());
    // Without a message the component is not told; the text remains in texts.
    if (!message) return;
    message->setMessageID(textMessage);
    // Sends the index k, not the pin number, because Component::notify uses it to index its own
    // texts.
    message->getAttributes()->setInt(textMessagePin, int64(k));
    message->getAttributes()->setBinary(textMessageText, text.data(), uint32(text.size()));
    sendMessage(message);
}

// Brings the controller in line with a state the component already has, so it does not call
// sendText. Nothing changes unless the state decodes.
tresult PLUGIN_API Controller::setComponentState(IBStream* stream) {
    if (!stream) return kInvalidArgument;
    std::string bytes, why;
    bridge::BridgeState state;
    if (!readAll(*stream, bytes, maxStateBytes) || !bridge::decodeState(bytes, state, &why))
        return kResultFalse;
    setParamNormalized(bypassParameter, state.bypassed ? 1.0 : 0.0);
    const BundleModule* module = BundleModule::get();
    if (!module) return kResultOk;
    for (const bridge::NamedText& named : state.texts) {
        const auto at = std::find(module->textNames.begin(), module->textNames.end(), named.name);
        if (at == module->textNames.end()) continue;
        const std::size_t k = std::size_t(at - module->textNames.begin());
        texts[k] = named.text;
        if (view) view->receive(module->textPins[k], named.text);
    }
    return kResultOk;
}

} // namespace vl::vst3
