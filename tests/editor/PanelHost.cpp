#include "editor/PanelHost.h"

#include "editor/HostCall.h"

namespace vl::test {

PanelHost::PanelHost() {
    recorder.answerWith([this](const HostRequest& request) -> SignedWord {
        switch (request.opcode) {
        case editor_request::getPinText: return reinterpret_cast<SignedWord>(pinText.c_str());
        case editor_request::setPinText:
            pinText = static_cast<const char*>(request.ptr);
            if (reportDuringWrite && editor) hostCall(editor, editor_op::pinChanged, 0);
            return 0;
        case editor_request::hasCapture: return captureHeld ? 1 : 0;
        default: return 0;
        }
    });
}

} // namespace vl::test
