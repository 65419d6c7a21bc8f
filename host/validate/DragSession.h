// An editor driven through presses, drag steps and releases, with every text it writes to pin 0 held
// against the drag model.
#pragma once

#include "core/Instance.h"
#include "validate/Check.h"
#include "validate/DragModel.h"

namespace vl::host::validate {

// How closely a written text must follow the model.
enum class Fidelity {
    exact,   // pixel steps are whole grid units: each point reads back as the model's, up to float rounding
    rounded, // the text's one decimal in volts may differ from the model's unrounded point by half a unit
    limits,  // a panel of width or height 0, where the step is the editor's own: the point only stays in
             // its limits, and the others where they were
};

class DragSession {
  public:
    // The editor must show shown (loaded from a text in the module's own form) and be in no drag.
    DragSession(Instance& instance, Editor& editor, const GridCurve& shown, Fidelity fidelity);

    Problem press(Pixel at);
    Problem move(Pixel to);
    Problem release(Pixel at);
    // The host reports pin 0 as changed (dispatch 7), as after a write by someone else: the editor takes the
    // points of the text.
    Problem reload();

    const GridCurve& curve() const { return shown; }
    int dragging() const { return index; }
    int steps() const { return written; }

  private:
    Problem writtenMatches(const std::string& step);

    Instance& instance;
    Editor& editor;
    GridCurve shown;
    Fidelity fidelity;
    int index = -1;
    bool capture = false;
    Pixel last;
    int written = 0;
};

} // namespace vl::host::validate
