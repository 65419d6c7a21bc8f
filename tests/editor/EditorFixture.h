// A waveshaper editor on a scripted host, called the way the host calls it.
#pragma once

#include "curve/ShapeText.h"
#include "editor/HostCall.h"
#include "editor/PanelHost.h"
#include "editor/WaveshaperEditor.h"

#include <gtest/gtest.h>

#include <string>

namespace vl::test {

class EditorFixture : public ::testing::Test {
  protected:
    EditorFixture() {
        editor = new WaveshaperEditor(RecordingHost::callback(), 0x5150);
        host.editor = editor->hostRecord();
        host.clear();
    }
    ~EditorFixture() override { hostCall(editor->hostRecord(), VL_EDITOR_OP_CLOSE); }

    // Puts text on pin 0 and lets the editor load it; clears the request log.
    void load(const std::string& text) {
        host.pinText = text;
        hostCall(editor->hostRecord(), VL_EDITOR_OP_INITIALISE, 0);
        host.clear();
    }
    void press(int x, int y, PanelInfo* on) {
        hostCall(editor->hostRecord(), VL_EDITOR_OP_MOUSE_DOWN, x, y, on, 0.0f);
    }
    void move(int x, int y, PanelInfo* on) {
        hostCall(editor->hostRecord(), VL_EDITOR_OP_MOUSE_MOVE, x, y, on, 0.0f);
    }
    void release(int x, int y, PanelInfo* on) {
        hostCall(editor->hostRecord(), VL_EDITOR_OP_MOUSE_UP, x, y, on, 0.0f);
    }
    void press(int x, int y) { press(x, y, &panel); }
    void move(int x, int y) { move(x, y, &panel); }
    void release(int x, int y) { release(x, y, &panel); }

    const CurvePoint& point(int i) const { return editor->curve()[i]; }

    PanelHost host;
    WaveshaperEditor* editor;
    PanelInfo panel{200, 100}; // 2 pixels per grid unit across, 1 down
};

} // namespace vl::test
