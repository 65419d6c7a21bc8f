// The plug-in library's factory: the module's component and controller classes, described from the module's
// own properties, or no class at all when the module library cannot be loaded from the bundle.
#include "BundleModule.h"
#include "ClassIds.h"
#include "Component.h"
#include "Controller.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/main/moduleinit.h"
#include "public.sdk/source/main/pluginfactory.h"

#include <string>

using namespace Steinberg;

namespace vl::vst3 {

static FUID fuidOf(const ClassId& id) {
    uint32 words[4] = {};
    for (std::size_t i = 0; i < id.size(); ++i)
        words[i / 4] = (words[i / 4] << 8) | id[i];
    return FUID(words[0], words[1], words[2], words[3]);
}

// The vendor: the first word of the module's identifier ("Velarion" of "Velarion Waveshaper"), which names
// who made it; the whole identifier when it is one word. The format's properties have no vendor of their own.
static std::string vendorOf(const host::ModuleDescription& description) {
    const std::string& id = description.id;
    const std::size_t space = id.find(' ');
    const std::string vendor = space == std::string::npos || space == 0 ? id : id.substr(0, space);
    return vendor.empty() ? std::string("vl-vst3") : vendor.substr(0, 63);
}

namespace {
ModuleTerminator unloadModule([] { BundleModule::release(); });
} // namespace

FUID Component::classId;
FUID Controller::classId;

} // namespace vl::vst3

using namespace vl::vst3;

SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory() {
    if (gPluginFactory) {
        gPluginFactory->addRef();
        return gPluginFactory;
    }
    const BundleModule* module = BundleModule::get();
    const std::string vendor = module ? vendorOf(module->library->description()) : std::string("vl-vst3");
    gPluginFactory = new CPluginFactory(PFactoryInfo(vendor.c_str(), "", "", PFactoryInfo::kUnicode));
    if (!module) return gPluginFactory; // no class: the log says why
    const vl::host::ModuleDescription& description = module->library->description();
    Component::classId = fuidOf(uuid5(componentNameFor(description.id)));
    Controller::classId = fuidOf(uuid5(controllerNameFor(description.id)));
    const std::string name = description.name.substr(0, 63);
    TUID component, controller;
    Component::classId.toTUID(component);
    Controller::classId.toTUID(controller);
    const PClassInfo2 componentInfo(component, PClassInfo::kManyInstances, kVstAudioEffectClass, name.c_str(),
                                    Vst::kDistributable, Vst::PlugType::kFx, vendor.c_str(), VL_VST3_VERSION,
                                    kVstVersionString);
    const PClassInfo2 controllerInfo(controller, PClassInfo::kManyInstances, kVstComponentControllerClass,
                                     name.c_str(), 0, "", vendor.c_str(), VL_VST3_VERSION, kVstVersionString);
    gPluginFactory->registerClass(&componentInfo, Component::create);
    gPluginFactory->registerClass(&controllerInfo, Controller::create);
    return gPluginFactory;
}
