#include "ui/UiBridge.h"

#include "bridgecore/BundleModule.h"
#include "common/BridgeNames.h"
#include "common/BundleIdentity.h"
#include "common/PatchMessage.h"
#include "core/Instance.h"
#include "core/PanelCanvas.h"
#include "core/SharedArrays.h"

#include <lv2/atom/forge.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace vl::lv2 {
namespace {

constexpr std::size_t maxInFlight = 256; // beyond this the oldest unanswered text is forgotten

} // namespace

UiBridge::UiBridge(const std::string& bundlePath, LV2UI_Write_Function writeFunction, LV2UI_Controller ctl,
                   const LV2_Feature* const* features)
    : write(writeFunction), controller(ctl) {
    void* parent = nullptr;
    const LV2UI_Resize* resize = nullptr;
    for (; features && *features; ++features) {
        const LV2_Feature* f = *features;
        if (!f->URI) continue;
        if (!std::strcmp(f->URI, LV2_UI__parent)) parent = f->data;
        if (!std::strcmp(f->URI, LV2_URID__map)) map = static_cast<LV2_URID_Map*>(f->data);
        if (!std::strcmp(f->URI, LV2_UI__resize)) resize = static_cast<const LV2UI_Resize*>(f->data);
    }
    if (!parent) throw std::runtime_error("the host gave no parent window (ui:parent)");
    if (!map) throw std::runtime_error("the host gave no urid:map");
    urids = PatchUrids::map(map);

    library = bridge::loadModuleIn(bundlePath, bundleModuleFile);
    ports = PortLayout::of(bridge::modulePins(*library), bundlePluginUri); // the UI runs no audio
    for (const TextProperty& text : ports.texts)
        propertyUrids.push_back(map->map(map->handle, text.uri.c_str()));
    inFlight.resize(ports.texts.size());
    heard.assign(ports.texts.size(), false);
    message.resize(atomPortBytes);

    pins = std::make_unique<bridge::EditorPins>(
        *library, [this](std::int32_t pin, const std::string& text) { send(pin, text); });
    host::Editor& editor = pins->createEditor();
    // The panel takes any window size the host gives it.
    panelWindow = std::make_unique<bridge::PanelWindow>(parent, editor, windowName, true);
    if (resize) resize->ui_resize(resize->handle, editor.panel().width, editor.panel().height);
    pins->startEditor();
    // The editor takes no input before it has the plug-in's texts, and the panel says that it waits.
    panelWindow->takeInput(false);
    panelWindow->setNote(waitingNote);
    if (ports.texts.empty()) goLive(); // nothing to wait for
    askForTexts();
}

// Left to themselves the members would go in reverse order of declaration, the window before the
// editor; library, declared first, goes last either way.
UiBridge::~UiBridge() {
    pins.reset(); // the editor closes before its window and its library go
    panelWindow.reset();
}

// The request names no property; answers come back through portEvent as patch:Set messages. If
// forging fails, nothing is written.
void UiBridge::askForTexts() {
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, map);
    lv2_atom_forge_set_buffer(&forge, message.data(), message.size());
    if (!forgePatchGet(forge, urids)) return;
    const auto* atom = reinterpret_cast<const LV2_Atom*>(message.data());
    write(controller, ports.controlPort, std::uint32_t(lv2_atom_total_size(atom)), urids.atomEventTransfer,
          atom);
}

// UiPins::writePinText calls this only once the editor has started. A pin without an entry in
// ports.texts sends nothing.
void UiBridge::send(std::int32_t pin, const std::string& text) {
    for (std::size_t k = 0; k < ports.texts.size(); ++k) {
        if (ports.texts[k].pin != pin) continue;
        if (text.size() > maxTextBytes) return; // the plug-in would refuse it
        LV2_Atom_Forge forge;
        lv2_atom_forge_init(&forge, map);
        lv2_atom_forge_set_buffer(&forge, message.data(), message.size());
        if (!forgePatchSet(forge, urids, propertyUrids[k], text.c_str(), text.size())) return;
        const auto* atom = reinterpret_cast<const LV2_Atom*>(message.data());
        write(controller, ports.controlPort, std::uint32_t(lv2_atom_total_size(atom)),
              urids.atomEventTransfer, atom);
        std::deque<std::string>& waiting = inFlight[k];
        waiting.push_back(text);
        if (waiting.size() > maxInFlight) waiting.pop_front();
    }
}

void UiBridge::portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer) {
    if (port != ports.notifyPort || format != urids.atomEventTransfer || !buffer || size < sizeof(LV2_Atom))
        return;
    const PatchMessage m = readPatchMessage(urids, static_cast<const LV2_Atom*>(buffer));
    if (m.kind != PatchMessage::set) return;
    for (std::size_t k = 0; k < ports.texts.size(); ++k) {
        if (propertyUrids[k] != m.property) continue;
        const std::string text(m.text, m.textLength);
        std::deque<std::string>& waiting = inFlight[k];
        auto ours = std::find(waiting.begin(), waiting.end(), text);
        if (ours != waiting.end()) {
            waiting.erase(waiting.begin(),
                          ours + 1); // the plug-in has heard our text, and every one before it
            continue;
        }
        waiting.clear(); // a text from elsewhere (a preset, the host): it replaces whatever we said
        heard[k] = true;
        pins->receive(ports.texts[k].pin, text);
    }
    if (!pins->live() && std::all_of(heard.begin(), heard.end(), [](bool h) { return h; })) goLive();
}

void UiBridge::goLive() {
    pins->goLive();
    panelWindow->takeInput(true);
    panelWindow->setNote({}); // painted without it at the next idle call
}

int UiBridge::idle() {
    if (pins->editor()) panelWindow->handleEvents();
    return 0;
}

} // namespace vl::lv2
