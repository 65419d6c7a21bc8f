/*
 * Scripts the recorder's answers so that the text an editor writes is the text it reads next.
 */
#include "editor/PanelHost.h"

#include "editor/HostCall.h"

namespace vl::test {

PanelHost::PanelHost() {
    recorder.answerWith([this](const HostRequest& request) -> SignedWord {
        switch (request.opcode) {
        case VL_EDITOR_REQ_GET_PIN_TEXT: return reinterpret_cast<SignedWord>(pinText.c_str());
        case VL_EDITOR_REQ_SET_PIN_TEXT:
            // Stored before the report, so an editor reading the pin inside that call sees the new
            // text.
            pinText = static_cast<const char*>(request.ptr);
            if (reportDuringWrite && editor) hostCall(editor, VL_EDITOR_OP_PIN_CHANGED, 0);
            return 0;
        case VL_EDITOR_REQ_HAS_CAPTURE: return captureHeld ? 1 : 0;
        default: return 0;
        }
    });
}

} // namespace vl::test
