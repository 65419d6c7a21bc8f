#include "bridgecore/EditorPins.h"

#include "core/Callback.h"

namespace vl::bridge {
namespace {

// As in vlhost: a report that makes the editor write again is not reported back beyond this depth.
constexpr int maxReportDepth = 8;

} // namespace

EditorPins::EditorPins(const host::ModuleLibrary& library, Send sender)
    : lib(library), send(std::move(sender)) {}

EditorPins::~EditorPins() {
    if (panel) panel->close();
}

void* EditorPins::makeModule(std::int32_t type, Word handle) {
    return lib.makeModule(0, type, &host::hostCallback, handle);
}

host::Editor& EditorPins::createEditor() {
    panel = std::make_unique<host::Editor>(*this);
    try {
        panel->create();
    } catch (...) {
        panel.reset();
        throw;
    }
    return *panel;
}

void EditorPins::startEditor() {
    if (!panel || editorStarted) return;
    editorStarted = true;
    panel->initialise();
}

void EditorPins::report(std::int32_t pin) {
    if (!panel || !editorStarted || reportDepth >= maxReportDepth) return;
    ++reportDepth;
    panel->dispatch(VL_EDITOR_OP_PIN_CHANGED, pin, 0, nullptr, 0.0f);
    --reportDepth;
}

void EditorPins::writePinText(std::int32_t pin, const std::string& text) {
    store.setText(pin, text);
    // Before the UI is live, the editor has not seen the plug-in's texts: nothing it writes may replace them.
    if (isLive) send(pin, text);
    report(pin);
}

void EditorPins::receive(std::int32_t pin, const std::string& text) {
    store.setText(pin, text);
    report(pin);
}

} // namespace vl::bridge
