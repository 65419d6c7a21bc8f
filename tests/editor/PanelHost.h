// A host for editor tests: keeps pin 0's text, answers the capture query as scripted and, when
// asked to, reports a pin write back to the editor from inside the write, as the reference host does.
#pragma once

#include "vl/vl_editor.h"

#include "support/RecordingHost.h"
#include <cstdint>

#include <string>
#include <vector>

namespace vl::test {

class PanelHost {
  public:
    PanelHost();

    RecordingHost recorder;
    std::string pinText;            // what request 7 answers; request 6 stores here
    bool captureHeld = true;        // request 20's answer
    bool reportDuringWrite = false; // request 6 calls the editor's dispatch 7 before returning
    EditorHostRecord* editor = nullptr;

    std::vector<std::int32_t> opcodes() const { return recorder.opcodes(); }
    const std::vector<HostRequest>& requests() const { return recorder.requests(); }
    void clear() { recorder.clear(); }
};

} // namespace vl::test
