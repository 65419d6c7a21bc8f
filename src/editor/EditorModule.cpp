#include "editor/EditorModule.h"

#include "editor/EditorEntry.h"
#include "editor/HandleWord.h"

namespace vl {

namespace {

// One accessor for the whole library: it describes the last pin call of any editor.
PinAccessor libraryPinAccessor;

} // namespace

EditorModule::EditorModule(HostCallback callback, Word hostHandle) : hostCallback(callback), record{} {
    record.magic = editorMagic;
    record.version = recordVersion;
    record.dispatchEntry = reinterpret_cast<Word>(editorDispatchEntry());
    record.hostHandle = hostHandle;
    record.object = reinterpret_cast<Word>(this);
}

EditorModule::~EditorModule() = default;

SignedWord EditorModule::dispatch(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr,
                                  float opt) {
    auto* panel = static_cast<PanelInfo*>(ptr);
    const PanelPoint point{static_cast<std::int32_t>(index), value};
    switch (opcode) {
    case editor_op::initialise: initialise(index == 1); return 0;
    case editor_op::close:
        close();
        delete this;
        return 1;
    case editor_op::paint: paint(handleFromWord<HDC>(index), panel); return 0;
    case editor_op::mouseDown: onMouseDown(panel, opt, point); return 0;
    case editor_op::mouseUp: onMouseUp(panel, opt, point); return 0;
    case editor_op::mouseMove: onMouseMove(panel, opt, point); return 0;
    case editor_op::opcode6: onOpcode6(value, static_cast<std::int32_t>(index), ptr); return 0;
    case editor_op::pinChanged: onPinChanged(pin(static_cast<std::int32_t>(index))); return 0;
    case editor_op::opcode8: onOpcode8(ptr); return 0;
    case editor_op::opcode9: onOpcode9(ptr); return 0;
    case editor_op::query10: return queryOpcode10() ? 1 : 0;
    case editor_op::opcode11: onOpcode11(static_cast<std::int32_t>(index)); return 0;
    case editor_op::opcode12: onOpcode12(static_cast<std::int32_t>(index)); return 0;
    default: return 0;
    }
}

void EditorModule::initialise(bool) {}
void EditorModule::close() {}
void EditorModule::paint(HDC, PanelInfo*) {}
void EditorModule::onMouseDown(PanelInfo*, float, PanelPoint) {}
void EditorModule::onMouseUp(PanelInfo*, float, PanelPoint) {}
void EditorModule::onMouseMove(PanelInfo*, float, PanelPoint) {}
void EditorModule::onOpcode8(void*) {}
void EditorModule::onOpcode9(void*) {}
bool EditorModule::queryOpcode10() {
    return false;
}
void EditorModule::onOpcode11(std::int32_t) {}
void EditorModule::onOpcode12(std::int32_t) {}
void EditorModule::onOpcode6(std::int32_t, std::int32_t, void*) {}
void EditorModule::onPinChanged(PinAccessor&) {}

SignedWord EditorModule::callHost(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr,
                                  float opt) {
    if (!hostCallback) return 0;
    return hostCallback(&record, opcode, index, value, ptr, opt);
}

void EditorModule::requestRepaint() {
    callHost(editor_request::repaint, 0, 0, nullptr, 0.0f);
}

SignedWord EditorModule::hostRequest1() {
    return callHost(editor_request::request1, 0, 0, nullptr, 0.0f);
}

SignedWord EditorModule::hostRequest2(SignedWord index, void* ptr) {
    return callHost(editor_request::request2, index, 0, ptr, 0.0f);
}

SignedWord EditorModule::hostRequest8(SignedWord index, std::int32_t value, void* ptr) {
    return callHost(editor_request::request8, index, value, ptr, 0.0f);
}

void EditorModule::setCapture(PanelInfo* panel) {
    callHost(editor_request::setCapture, 0, 0, panel, 0.0f);
}

void EditorModule::releaseCapture(PanelInfo* panel) {
    callHost(editor_request::releaseCapture, 0, 0, panel, 0.0f);
}

bool EditorModule::hasCapture(PanelInfo* panel) {
    return callHost(editor_request::hasCapture, 0, 0, panel, 0.0f) != 0;
}

PinAccessor& EditorModule::pin(std::int32_t index) {
    libraryPinAccessor.pinIndex = index;
    libraryPinAccessor.editor = this;
    return libraryPinAccessor;
}

} // namespace vl
