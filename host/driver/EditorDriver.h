// Calls one editor the way a host does: through the dispatch entry in its record, with the record's
// address. A driver is a view: it owns nothing, and copies call the same editor.
#pragma once

#include "vl/vl_editor.h"

#include <cstdint>

namespace vl::host {

class ModuleDriver;

class EditorDriver {
  public:
    EditorDriver(ModuleDriver& host, EditorHostRecord* record) : host(&host), rec(record) {}

    EditorHostRecord* record() const { return rec; }
    void* object() const { return rec->object; }

    // Dispatch with any opcode and arguments; the host's editorCallPointer names ptr during the call. After
    // close (opcode 1) the record is gone.
    SignedWord dispatch(std::int32_t opcode, SignedWord index = 0, std::int32_t value = 0,
                        void* ptr = nullptr, float opt = 0.0f) const;
    SignedWord initialise(bool flag) const { return dispatch(VL_EDITOR_OP_INITIALISE, flag ? 1 : 0); }
    SignedWord close() const { return dispatch(VL_EDITOR_OP_CLOSE); }
    SignedWord paint(SignedWord deviceContext, PanelInfo* panel) const {
        return dispatch(VL_EDITOR_OP_PAINT, deviceContext, 0, panel);
    }
    SignedWord pinChanged(std::int32_t pin) const { return dispatch(VL_EDITOR_OP_PIN_CHANGED, pin); }
    void press(std::int32_t x, std::int32_t y, PanelInfo* panel, float opt = 0.0f) const {
        dispatch(VL_EDITOR_OP_MOUSE_DOWN, x, y, panel, opt);
    }
    void move(std::int32_t x, std::int32_t y, PanelInfo* panel, float opt = 0.0f) const {
        dispatch(VL_EDITOR_OP_MOUSE_MOVE, x, y, panel, opt);
    }
    void release(std::int32_t x, std::int32_t y, PanelInfo* panel, float opt = 0.0f) const {
        dispatch(VL_EDITOR_OP_MOUSE_UP, x, y, panel, opt);
    }

  private:
    ModuleDriver* host;
    EditorHostRecord* rec;
};

} // namespace vl::host
