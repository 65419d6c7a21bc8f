/*
 * Carries calls both ways between the host and one editor object. Host actions go through dispatch
 * to the record's entry, while the module's requests arrive in request, which logs them, updates
 * the panel, capture and repaint state, or passes pin access to the owner. The record decides
 * whether calls out happen: without one, dispatch answers 0.
 */
#include "core/Editor.h"

#include "core/InstanceServices.h"
#include "core/PinStore.h"

#include <cstring>
#include <stdexcept>

namespace vl::host {

Editor::Editor(InstanceServices& owner) : owner(owner) {}

Editor::~Editor() {
    if (record) close();
}

void Editor::create() {
    // Passing this as the handle lets requests made during construction reach this object,
    // possibly while record is still null.
    void* made = owner.makeModule(VL_MODULE_EDITOR, Word(this));
    if (!made) throw std::runtime_error("the module refuses to create an editor");
    attach(static_cast<EditorHostRecord*>(made));
}

void Editor::attach(EditorHostRecord* made) {
    if (made->magic != VL_EDITOR_MAGIC || !made->dispatchEntry)
        throw std::runtime_error("makeModule type 2 answered a record that is not an editor's");
    // Stored only after the check, so a record refused here is not kept by this call and the
    // destructor will not call it on that account.
    record = made;
}

void Editor::detach() {
    record = nullptr;
    capture = false;
}

void Editor::initialise() {
    dispatch(VL_EDITOR_OP_INITIALISE, 1, 0, nullptr, 0.0f);
}

void Editor::close() {
    if (!record) return;
    // The close must go out before detach, since dispatch does nothing once the record is null.
    dispatch(VL_EDITOR_OP_CLOSE, 0, 0, nullptr, 0.0f);
    detach();
}

SignedWord Editor::dispatch(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr, float opt) {
    return record ? record->dispatchEntry(record, opcode, index, value, ptr, opt) : 0;
}

void Editor::setPanelSize(std::int32_t width, std::int32_t height) {
    info.width = width;
    info.height = height;
    sizeSet = true;
}

void Editor::mouseDown(std::int32_t x, std::int32_t y) {
    dispatch(VL_EDITOR_OP_MOUSE_DOWN, x, y, &info, 0.0f);
}
void Editor::mouseMove(std::int32_t x, std::int32_t y) {
    dispatch(VL_EDITOR_OP_MOUSE_MOVE, x, y, &info, 0.0f);
}
void Editor::mouseUp(std::int32_t x, std::int32_t y) {
    dispatch(VL_EDITOR_OP_MOUSE_UP, x, y, &info, 0.0f);
}

void Editor::paint(SignedWord deviceContext) {
    // Cleared before the call, so a repaint the editor asks for while painting stays marked for
    // the next round.
    repaint = false;
    dispatch(VL_EDITOR_OP_PAINT, deviceContext, 0, &info, 0.0f);
}

SignedWord Editor::request(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr, float opt) {
    requests.add({record, opcode, index, value, ptr, opt});
    switch (opcode) {
    case VL_EDITOR_REQ_REPAINT: repaint = true; return 0;
    case VL_EDITOR_REQ_PREFERRED_SIZE:
        askedWidth = std::int32_t(index);
        askedHeight = value;
        // A size set by the host wins, and a zero or negative request leaves the panel alone; the
        // asked numbers are kept either way.
        if (!sizeSet && askedWidth > 0 && askedHeight > 0) {
            info.width = askedWidth;
            info.height = askedHeight;
        }
        return 0;
    case VL_EDITOR_REQ_PANEL_OPTIONS: askedOptions = index; return 0;
    case VL_EDITOR_REQ_SET_PIN_TEXT:
        // Can re-enter the editor: the instance reports the new text back through dispatch before
        // this returns.
        owner.writePinText(std::int32_t(index), ptr ? static_cast<const char*>(ptr) : "");
        return 0;
    case VL_EDITOR_REQ_GET_PIN_TEXT: return SignedWord(owner.pins().text(std::int32_t(index)).c_str());
    case VL_EDITOR_REQ_GET_PIN_VALUE:
        if (ptr) {
            std::uint32_t bits = owner.pins().value(std::int32_t(index));
            std::memcpy(ptr, &bits, sizeof bits);
        }
        return 0;
    case VL_EDITOR_REQ_SET_PIN_VALUE: {
        // An integer comes in value, a float in opt with value 0.
        std::uint32_t bits = std::uint32_t(value);
        // Value 5 is stored as the integer 5; value 0 with opt 1.0 stores the float's bits,
        // 0x3F800000.
        if (value == 0 && opt != 0.0f) std::memcpy(&bits, &opt, sizeof bits);
        owner.pins().setValue(std::int32_t(index), bits);
        return 0;
    }
    case VL_EDITOR_REQ_SET_CAPTURE: capture = true; return 0;
    case VL_EDITOR_REQ_RELEASE_CAPTURE: capture = false; return 0;
    case VL_EDITOR_REQ_HAS_CAPTURE: return capture ? 1 : 0;
    default: return 0; // recorded only
    }
}

} // namespace vl::host
