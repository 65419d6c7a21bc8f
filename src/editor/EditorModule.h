// Base of every editor panel: binds one editor object to the host. It fills the record the host
// holds, turns the host's dispatch opcodes into virtual operations that do nothing here, and offers
// typed requests back to the host. A derived editor overrides only what it needs.
#pragma once

#include "editor/Gdi.h"
#include "editor/PanelPoint.h"
#include "editor/PinAccessor.h"
#include "vl/vl_editor.h"
#include "vl/vl_module.h"

#include <cstdint>

namespace vl {

class EditorModule {
  public:
    // Stores the callback and fills the record; makes no host request.
    EditorModule(HostCallback callback, Word hostHandle);
    EditorModule(const EditorModule&) = delete;
    EditorModule& operator=(const EditorModule&) = delete;

    // The operations, in the order of their virtual slots. The host never calls them: it calls only the
    // dispatch entry in the record, which forwards here.
    virtual ~EditorModule();
    // [editor thread] host opcode to operation; opcode 1 closes and deletes this object.
    virtual SignedWord dispatch(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr,
                                float opt);
    virtual void initialise(bool flag);
    virtual void close();
    // [editor thread] device context and panel are the host's, valid for this call only.
    virtual void paint(HDC dc, PanelInfo* panel);
    virtual void onMouseDown(PanelInfo* panel, float opt, PanelPoint point);
    virtual void onMouseUp(PanelInfo* panel, float opt, PanelPoint point);
    virtual void onMouseMove(PanelInfo* panel, float opt, PanelPoint point);
    virtual void onOpcode8(void* ptr);
    virtual void onOpcode9(void* ptr);
    virtual bool queryOpcode10();
    virtual void onOpcode11(std::int32_t index);
    virtual void onOpcode12(std::int32_t index);
    virtual void onOpcode6(std::int32_t value, std::int32_t index, void* ptr);
    virtual void onPinChanged(PinAccessor& accessor);

    // The address the host knows this editor by.
    EditorHostRecord* hostRecord() { return &record; }

    // [editor thread] calls the host with this editor's record; 0 without a callback.
    SignedWord callHost(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr, float opt);

    // The host calls paint again after this; the editor never paints outside paint.
    void requestRepaint();
    SignedWord hostRequest1();
    SignedWord hostRequest2(SignedWord index, void* ptr);
    SignedWord hostRequest8(SignedWord index, std::int32_t value, void* ptr);
    // The capture requests pass the panel of the mouse call being handled.
    void setCapture(PanelInfo* panel);
    void releaseCapture(PanelInfo* panel);
    bool hasCapture(PanelInfo* panel);

    // Points this thread's one accessor at pin index of this editor and returns it: use it at once.
    PinAccessor& pin(std::int32_t index);

  private:
    HostCallback hostCallback;
    EditorHostRecord record;
};

} // namespace vl
