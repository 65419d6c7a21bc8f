// The module of this bundle, loaded once per process when the host first asks for the factory: its library,
// its description, its pins as a processor answers them, how its channels lie on a bus and the bundle's
// presets (read once: hosts make and drop many controllers). Null, with a log
// line, when the module library is missing or refuses; the factory then offers no class.
#pragma once

#include "BundlePresets.h"
#include "bridgecore/ChannelLayout.h"
#include "core/ModuleLibrary.h"
#include "core/PinInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace vl::vst3 {

struct BundleModule {
    std::unique_ptr<host::ModuleLibrary> library;
    std::vector<host::PinInfo> pins;
    std::vector<std::int32_t> textPins; // in pin order
    std::vector<std::string> textNames; // the text pins' names, in the same order
    bridge::ChannelLayout channels;
    std::vector<Preset> presets; // the bundle's, read once with the module

    // [main thread] the module, loading it on first use; null when it cannot be loaded.
    static const BundleModule* get();
    // [main thread] unloads it (when the host unloads the plug-in's library).
    static void release();
};

// The module library's file name in the bundle's "module" folder, compiled into each bundle's plug-in.
extern const char* const bundleModuleFile;

// Log lines of the bridge (never from the audio thread).
void logLine(const std::string& text);

} // namespace vl::vst3
