/*
 * Brings a bundle's component and controller up in order (load, create, initialise, connect) and
 * takes the links and both objects down again in the destructor. A constructor that returns has
 * set the component, so the other methods use it unchecked, while the controller and the proxies
 * may be null. State passes through as raw bytes that only the component interprets on saving.
 */
#include "HostedPlugin.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "public.sdk/source/common/memorystream.h"

#include <stdexcept>

using namespace Steinberg;
using namespace Steinberg::Vst;

HostedPlugin::HostedPlugin(const std::string& bundle) {
    std::string error;
    module = VST3::Hosting::Module::create(bundle, error);
    if (!module) throw std::runtime_error("cannot load " + bundle + ": " + error);
    for (const auto& info : module->getFactory().classInfos())
        if (info.category() == kVstAudioEffectClass) {
            classId = info.ID();
            component = module->getFactory().createInstance<IComponent>(classId);
            break;
        }
    if (!component) throw std::runtime_error("the bundle offers no audio effect");
    if (component->initialize(&host) != kResultOk)
        throw std::runtime_error("the component does not initialise");
    TUID controllerId;
    // No class id, or no object made from it, leaves the controller null without an error; only
    // one that exists and refuses to initialise throws.
    if (component->getControllerClassId(controllerId) == kResultOk)
        controller = module->getFactory().createInstance<IEditController>(VST3::UID(controllerId));
    if (controller && controller->initialize(&host) != kResultOk)
        throw std::runtime_error("the controller does not initialise");
    // Either query gives null when its object is null or lacks the interface, and then no link is
    // made.
    FUnknownPtr<IConnectionPoint> componentPoint(component), controllerPoint(controller);
    if (componentPoint && controllerPoint) {
        // owned() takes over the reference that new starts with; a plain IPtr would add a second
        // and leak the proxy.
        componentProxy = owned(new ConnectionProxy(componentPoint));
        controllerProxy = owned(new ConnectionProxy(controllerPoint));
        componentProxy->connect(controllerPoint);
        controllerProxy->connect(componentPoint);
    }
}

HostedPlugin::~HostedPlugin() {
    // The links go first, so that neither side can message a terminated one.
    if (componentProxy) componentProxy->disconnect();
    if (controllerProxy) controllerProxy->disconnect();
    if (controller) controller->terminate();
    component->terminate();
}

bool HostedPlugin::setState(const std::string& bytes) {
    MemoryStream stream(const_cast<char*>(bytes.data()), TSize(bytes.size()));
    if (component->setState(&stream) != kResultOk) return false;
    // A fresh stream, because the component's reading has moved the first one's position.
    MemoryStream again(const_cast<char*>(bytes.data()), TSize(bytes.size()));
    if (controller) controller->setComponentState(&again);
    return true;
}

std::string HostedPlugin::state() {
    MemoryStream stream;
    if (component->getState(&stream) != kResultOk) throw std::runtime_error("the component gives no state");
    // The explicit size keeps zero bytes inside the state.
    return std::string(stream.getData(), std::size_t(stream.getSize()));
}
