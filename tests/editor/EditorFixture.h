// A waveshaper editor made through makeModule on a module driver, called the way the host calls it.
#pragma once

#include "support/ModuleDriver.h"
#include "waveshaper/ShapeText.h"
#include "waveshaper/WaveshaperEditor.h"

#include <gtest/gtest.h>

#include <string>

namespace vl::test {

class EditorFixture : public ::testing::Test {
  protected:
    EditorFixture()
        : driver(host.makeEditor()),
          editor(static_cast<WaveshaperEditor*>(static_cast<EditorModule*>(driver.object()))) {
        host.clear();
    }

    // Puts text on pin 0 and lets the editor load it; clears the request log.
    void load(const std::string& text) {
        host.setPinText(text);
        driver.dispatch(VL_EDITOR_OP_INITIALISE, 0);
        host.clear();
    }
    void press(int x, int y, PanelInfo* on) { driver.press(x, y, on); }
    void move(int x, int y, PanelInfo* on) { driver.move(x, y, on); }
    void release(int x, int y, PanelInfo* on) { driver.release(x, y, on); }
    void press(int x, int y) { press(x, y, &panel); }
    void move(int x, int y) { move(x, y, &panel); }
    void release(int x, int y) { release(x, y, &panel); }

    const CurvePoint& point(int i) const { return editor->curve()[i]; }

    ModuleDriver host; // closes the editor
    EditorDriver driver;
    WaveshaperEditor* editor;
    PanelInfo panel{200, 100}; // 2 pixels per grid unit across, 1 down
};

} // namespace vl::test
