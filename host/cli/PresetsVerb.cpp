/*
 * Prints a table of the installed presets, measuring each curve through the module as its row is
 * made. The module is loaded once and one planned sine serves all rows, so the figures differ by
 * the curve alone. An empty preset list ends with exit code 1 before the module is loaded.
 */
#include "cli/Verbs.h"

#include "analyze/CurveAnalysis.h"
#include "base/Format.h"
#include "cli/CurveOptions.h"
#include "core/ModuleLibrary.h"

#include <iostream>

namespace vl::host::cli {

using namespace vl::host::analyze;

namespace {
// The help text in add() spells out these three values, so they have to change together.
constexpr double listingLevel = -6.0;
constexpr double listingFrequency = 1000.0;
constexpr double listingRate = 48000.0;
} // namespace

void PresetsVerb::add(CLI::App& app) {
    addCommand(app, "presets",
               "List the named curves beside vlhost with their description and THD of a 1 kHz sine at -6 dB "
               "(48 kHz), measured through the module");
}

int PresetsVerb::run() {
    PresetLibrary presets = installedPresets();
    if (presets.all().empty()) {
        std::cerr << "vlhost: no presets in " << presets.folder() << "\n";
        return 1;
    }
    auto lib = ModuleLibrary::load(library);
    // The planned sine is dereferenced directly, so the constants must stay a pair that plan()
    // accepts.
    CoherentSine sine = *CoherentSine::plan(listingFrequency, listingRate);
    std::cout << padded("name", 18) << padded("THD dB", 10) << padded("THD %", 12) << "description\n";
    for (const Preset& preset : presets.all()) {
        ModuleCurve curve(*lib, preset.shape);
        // thd is a ratio, not a percentage: 0.01 prints as 1.0000 in the percent column.
        Figures f = measureLevel(curve, sine, listingLevel);
        // A column wider than its room still ends in a space, so that the words stay apart.
        std::cout << padded(preset.name + " ", 18) << padded(fixed(toDb(f.thd), 1) + " ", 10)
                  << padded(fixed(100.0 * f.thd, 4) + " ", 12) << preset.description << "\n";
    }
    return 0;
}

} // namespace vl::host::cli
