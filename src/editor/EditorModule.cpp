/*
 * Carries calls both ways between the host and one editor object. Host calls arrive at dispatch,
 * which reads the shared argument slots according to the opcode and runs a virtual operation; the
 * defaults here do nothing, so a derived editor can leave an opcode alone. Requests to the host
 * all pass through callHost, which identifies the editor by the address of the record that the
 * constructor fills.
 */
#include "editor/EditorModule.h"

#include "editor/EditorEntry.h"
#include "editor/HandleWord.h"

namespace vl {

namespace {

// One accessor per thread: on a thread it describes the last pin call of any editor there, a pin-change
// report from inside a write included. A host that drives editors from several threads keeps each
// editor's requests on that editor's own record; a single library-wide accessor let another thread's
// pin call redirect a request between pin() and its use.
thread_local PinAccessor threadPinAccessor;

} // namespace

// Value-initialising the record zeroes every word not assigned below. The record stores this
// object's address, so the object must stay where it was built.
EditorModule::EditorModule(HostCallback callback, Word hostHandle) : hostCallback(callback), record{} {
    record.magic = VL_EDITOR_MAGIC;
    record.version = VL_EDITOR_VERSION;
    record.dispatchEntry = editorDispatchEntry();
    record.hostHandle = hostHandle;
    record.object = this;
}

EditorModule::~EditorModule() = default;

SignedWord EditorModule::dispatch(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr,
                                  float opt) {
    auto* panel = static_cast<PanelInfo*>(ptr);
    // Mouse calls carry x in index and y in value: index 40 with value 12 is the point (40, 12).
    // Other opcodes ignore it.
    const PanelPoint point{static_cast<std::int32_t>(index), value};
    switch (opcode) {
    case VL_EDITOR_OP_INITIALISE: initialise(index == 1); return 0;
    case VL_EDITOR_OP_CLOSE:
        close();
        // close() runs first, while the derived object is still whole. After the delete no member
        // may be touched, so the answer is a constant.
        delete this;
        return 1;
    // The index stays at full width here, because a device context can be a pointer.
    case VL_EDITOR_OP_PAINT: paint(handleFromWord<HDC>(index), panel); return 0;
    case VL_EDITOR_OP_MOUSE_DOWN: onMouseDown(panel, opt, point); return 0;
    case VL_EDITOR_OP_MOUSE_UP: onMouseUp(panel, opt, point); return 0;
    case VL_EDITOR_OP_MOUSE_MOVE: onMouseMove(panel, opt, point); return 0;
    case VL_EDITOR_OP_OPCODE_6: onOpcode6(value, static_cast<std::int32_t>(index), ptr); return 0;
    // The handler gets the thread's shared accessor: if it is called for pin 3 and itself calls
    // pin(5), its argument then means pin 5.
    case VL_EDITOR_OP_PIN_CHANGED: onPinChanged(pin(static_cast<std::int32_t>(index))); return 0;
    case VL_EDITOR_OP_OPCODE_8: onOpcode8(ptr); return 0;
    case VL_EDITOR_OP_OPCODE_9: onOpcode9(ptr); return 0;
    case VL_EDITOR_OP_QUERY_10: return queryOpcode10() ? 1 : 0;
    case VL_EDITOR_OP_OPCODE_11: onOpcode11(static_cast<std::int32_t>(index)); return 0;
    case VL_EDITOR_OP_OPCODE_12: onOpcode12(static_cast<std::int32_t>(index)); return 0;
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
    // Without a callback, requests do nothing and hasCapture answers false.
    if (!hostCallback) return 0;
    return hostCallback(&record, opcode, index, value, ptr, opt);
}

void EditorModule::requestRepaint() {
    callHost(VL_EDITOR_REQ_REPAINT, 0, 0, nullptr, 0.0f);
}

SignedWord EditorModule::hostRequest1() {
    return callHost(VL_EDITOR_REQ_REQUEST_1, 0, 0, nullptr, 0.0f);
}

SignedWord EditorModule::hostRequest2(SignedWord index, void* ptr) {
    return callHost(VL_EDITOR_REQ_REQUEST_2, index, 0, ptr, 0.0f);
}

SignedWord EditorModule::hostRequest8(SignedWord index, std::int32_t value, void* ptr) {
    return callHost(VL_EDITOR_REQ_REQUEST_8, index, value, ptr, 0.0f);
}

void EditorModule::setCapture(PanelInfo* panel) {
    callHost(VL_EDITOR_REQ_SET_CAPTURE, 0, 0, panel, 0.0f);
}

void EditorModule::releaseCapture(PanelInfo* panel) {
    callHost(VL_EDITOR_REQ_RELEASE_CAPTURE, 0, 0, panel, 0.0f);
}

bool EditorModule::hasCapture(PanelInfo* panel) {
    return callHost(VL_EDITOR_REQ_HAS_CAPTURE, 0, 0, panel, 0.0f) != 0;
}

PinAccessor& EditorModule::pin(std::int32_t index) {
    // Both fields are set each time, since the accessor may last have served another editor.
    threadPinAccessor.pinIndex = index;
    threadPinAccessor.editor = this;
    return threadPinAccessor;
}

} // namespace vl
