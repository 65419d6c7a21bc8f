#include "ui/UiPins.h"

#include "core/Callback.h"

namespace vl::lv2 {
namespace {

// As in vlhost: a report that makes the editor write again is not reported back beyond this depth.
constexpr int maxReportDepth = 8;

} // namespace

UiPins::UiPins(const host::ModuleLibrary& library, Send sender) : lib(library), send(std::move(sender)) {}

UiPins::~UiPins() {
    if (panel) panel->close();
}

void* UiPins::makeModule(std::int32_t type, Word handle) {
    return lib.makeModule(0, type, &host::hostCallback, handle);
}

host::Editor& UiPins::createEditor() {
    panel = std::make_unique<host::Editor>(*this);
    try {
        panel->create();
    } catch (...) {
        panel.reset();
        throw;
    }
    return *panel;
}

void UiPins::startEditor() {
    if (!panel || editorStarted) return;
    editorStarted = true;
    panel->initialise();
}

void UiPins::report(std::int32_t pin) {
    if (!panel || !editorStarted || reportDepth >= maxReportDepth) return;
    ++reportDepth;
    panel->dispatch(VL_EDITOR_OP_PIN_CHANGED, pin, 0, nullptr, 0.0f);
    --reportDepth;
}

void UiPins::writePinText(std::int32_t pin, const std::string& text) {
    store.setText(pin, text);
    // Before the UI is live, the editor has not seen the plug-in's texts: nothing it writes may replace them.
    if (isLive) send(pin, text);
    report(pin);
}

void UiPins::receive(std::int32_t pin, const std::string& text) {
    store.setText(pin, text);
    report(pin);
}

} // namespace vl::lv2
