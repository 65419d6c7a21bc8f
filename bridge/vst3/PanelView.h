// The module's own panel as the plug-in's view: its editor (on the controller's pins) in a child window of
// the host's, of the panel's size. On Linux the window's connection and a repaint timer are driven by the
// host's run loop (IRunLoop, asked of the plug frame); on Windows the window's own messages drive it.
// [the host's UI thread]
#pragma once

#include "bridgecore/EditorPins.h"
#include "bridgecore/PanelWindow.h"

#include "pluginterfaces/base/funknownimpl.h"
#include "pluginterfaces/gui/iplugview.h"
#include "public.sdk/source/common/pluginview.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vl::vst3 {

class Controller;

class PanelView : public Steinberg::CPluginView {
  public:
    // Throws std::runtime_error when the module's editor cannot be made.
    explicit PanelView(Controller& controller);
    ~PanelView() override;

    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;

    // A text from the component's state (a preset, a restored project): the editor hears it.
    void receive(std::int32_t pin, const std::string& text);
    // The controller goes: the view is left without it.
    void forget() { controller = nullptr; }

  private:
    class RunLoopHandler;
    void detach();

    Controller* controller;
    std::unique_ptr<bridge::EditorPins> pins;
    std::unique_ptr<bridge::PanelWindow> window;
    Steinberg::IPtr<RunLoopHandler> handler;
    Steinberg::IPtr<Steinberg::FUnknown> runLoop;
};

} // namespace vl::vst3
