// A plug-in of a bundle as a host holds it, on the SDK's hosting classes: the bundle's first audio effect,
// its component and its controller initialised and connected as hosts connect them. The test hosts' shared
// start; each adds what it does with the plug-in (offline processing, the view). Throws std::runtime_error
// when the bundle or the plug-in refuses.
#pragma once

#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/hosting/connectionproxy.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/hosting/module.h"

#include <string>

class HostedPlugin {
  public:
    explicit HostedPlugin(const std::string& bundle);
    ~HostedPlugin();
    HostedPlugin(const HostedPlugin&) = delete;
    HostedPlugin& operator=(const HostedPlugin&) = delete;

    // The state into component and controller, as a host restores a project; false when refused.
    bool setState(const std::string& bytes);
    // The component's state, as a host saves it with a project.
    std::string state();

    Steinberg::Vst::HostApplication host;
    VST3::Hosting::Module::Ptr module;
    VST3::UID classId;
    Steinberg::IPtr<Steinberg::Vst::IComponent> component;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controller; // null where the plug-in has none

  private:
    Steinberg::IPtr<Steinberg::Vst::ConnectionProxy> componentProxy, controllerProxy;
};
