// The real module and the source tree's presets, for measuring curves in process.
#pragma once

#include "analyze/CurveAnalysis.h"
#include "core/ModuleLibrary.h"
#include "presets/PresetLibrary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vl::host::analyze::test {

inline const ModuleLibrary& loadedModule() {
    static std::unique_ptr<ModuleLibrary> library = ModuleLibrary::load(VL_MODULE_PATH);
    return *library;
}

inline const PresetLibrary& sourcePresets() {
    static PresetLibrary presets = PresetLibrary::at(VL_PRESETS_DIR);
    return presets;
}

// Every preset of the source tree, read.
inline const std::vector<Preset>& allSourcePresets() {
    static const std::vector<Preset> all = [] {
        std::vector<Preset> presets;
        for (const std::string& name : sourcePresets().list())
            presets.push_back(sourcePresets().read(name));
        return presets;
    }();
    return all;
}

inline CoherentSine defaultSine() {
    return *CoherentSine::plan(1000.0, 48000.0);
}

// The figures of a preset through the module at one level of the default sine.
inline Figures presetFigures(const std::string& name, double level) {
    ModuleCurve curve(loadedModule(), sourcePresets().shape(name));
    return measureLevel(curve, defaultSine(), level);
}

} // namespace vl::host::analyze::test
