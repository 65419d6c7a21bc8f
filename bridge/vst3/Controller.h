// The edit side of a module's plug-in: the bypass parameter, the component's state read back so that the
// host's view of the parameters and the panel match it, the module's panel as the plug-in's view, whose
// texts go to the component as messages, and the bundle's presets as a program list with its program-change
// parameter. [host's main thread, which is its UI thread]
#pragma once

#include "public.sdk/source/vst/vsteditcontroller.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vl::vst3 {

class Controller : public Steinberg::Vst::EditControllerEx1 {
  public:
    static Steinberg::FUnknown* create(void*);
    static Steinberg::FUID classId;

    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;
    // The program parameter's change applies the preset: its text goes to the component and the panel.
    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID tag,
                                                     Steinberg::Vst::ParamValue value) override;

    // The text of the kth text pin as the component last said it (empty before any state).
    const std::string& text(std::size_t k) const { return texts[k]; }
    // [from the view] the editor wrote pin's text: kept, and sent to the component.
    void editorWrote(std::int32_t pin, const std::string& text);
    void viewClosed(class PanelView* view);

  private:
    // The kth text pin's text set from here (a preset): kept, sent, shown in the panel.
    void setText(std::size_t k, const std::string& text);
    void sendText(std::size_t k, const std::string& text);

    std::vector<std::string> texts;
    std::vector<std::string> presetTexts; // by program, for the first text pin
    class PanelView* view = nullptr;
};

} // namespace vl::vst3
