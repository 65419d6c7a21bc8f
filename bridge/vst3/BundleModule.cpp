/*
 * Loads the module once and remembers the outcome, success or failure, in two file-level
 * variables. get fills a local object and moves it into loaded as its last step, so a caller sees
 * a complete module or null.
 */
#include "BundleModule.h"

#include "bridgecore/BridgeLog.h"
#include "bridgecore/BundleModule.h"

#include <exception>
#include <stdexcept>

namespace vl::vst3 {
namespace {

std::unique_ptr<BundleModule> loaded;
bool tried = false;

} // namespace

void logLine(const std::string& text) {
    bridge::logLine("vl-vst3", text);
}

const BundleModule* BundleModule::get() {
    if (tried) return loaded.get();
    // Set before the attempt, so that a failed load is not repeated and logged again on later
    // calls.
    tried = true;
    try {
        auto module = std::make_unique<BundleModule>();
        module->library = bridge::loadBundleModule(bundleModuleFile);
        module->pins = bridge::modulePins(*module->library);
        for (const host::PinInfo& pin : module->pins)
            if (pin.isText()) {
                module->textPins.push_back(pin.index);
                module->textNames.push_back(pin.name);
            }
        module->channels = bridge::ChannelLayout::of(module->pins);
        if (!module->textPins.empty()) module->presets = bundlePresets(bridge::ownLibraryPath());
        if (module->channels.outputPins == 0) throw std::runtime_error("the module has no audio output pin");
        loaded = std::move(module);
    } catch (const std::exception& e) {
        logLine(std::string("no plug-in: cannot load the module '") + bundleModuleFile + "': " + e.what());
    }
    return loaded.get();
}

// Pointers returned by get dangle after this. Clearing tried lets a later get load again.
void BundleModule::release() {
    loaded.reset();
    tried = false;
}

} // namespace vl::vst3
