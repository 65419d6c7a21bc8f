#include "cli/Verbs.h"

#include "analyze/CurveAnalysis.h"
#include "base/Format.h"
#include "cli/CurveOptions.h"
#include "core/ModuleLibrary.h"

#include <iostream>

namespace vl::host::cli {

using namespace vl::host::analyze;

namespace {
constexpr double listingLevel = -6.0;
constexpr double listingFrequency = 1000.0;
constexpr double listingRate = 48000.0;

// The two figure columns, or one text across both where there is no figure.
std::string thdColumns(const Figures& f) {
    if (!f.fundamentalFound) return padded("no fundamental ", 22);
    // A column wider than its room still ends in a space, so that the words stay apart.
    return padded(fixed(toDb(f.thd), 1) + " ", 10) + padded(fixed(100.0 * f.thd, 4) + " ", 12);
}
} // namespace

int runPresets(const PresetsOptions& options) {
    PresetLibrary presets = installedPresets();
    if (presets.list().empty()) {
        std::cerr << "vlhost: no presets in " << presets.folder() << "\n";
        return 1;
    }
    auto lib = ModuleLibrary::load(options.library);
    if (!findMeasuredPins(*lib).takesCurve()) {
        std::cerr << "vlhost: presets: '" << lib->description().name
                  << "' takes no curve (it has no text pin '" << curvePinName
                  << "'): the presets are curves for one that does, such as the waveshaper\n";
        return 2;
    }
    CoherentSine sine = *CoherentSine::plan(listingFrequency, listingRate);
    std::cout << padded("name", 18) << padded("THD dB", 10) << padded("THD %", 12) << "description\n";
    int broken = 0;
    for (const PresetEntry& entry : presets.readAll()) {
        if (!entry.preset) {
            // In its place in the list, and its reason where a failure is looked for.
            std::cout << padded(entry.name + " ", 18) << "not read\n";
            std::cerr << "vlhost: " << entry.problem << "\n";
            ++broken;
            continue;
        }
        const Preset& preset = *entry.preset;
        ModuleCurve curve(*lib, preset.shape);
        Figures f = measureLevel(curve, sine, listingLevel);
        std::cout << padded(preset.name + " ", 18) << thdColumns(f) << preset.description << "\n";
    }
    if (broken == 0) return 0;
    std::cout.flush();
    std::cerr << "vlhost: presets: " << broken << " of " << presets.list().size() << " files in "
              << presets.folder() << " are no presets\n";
    return 1;
}

} // namespace vl::host::cli
