#include "cli/Verbs.h"

#include "analyze/CurveAnalysis.h"
#include "analyze/JsonReport.h"
#include "analyze/LevelSweep.h"
#include "analyze/TableReport.h"
#include "base/Format.h"
#include "cli/PinTexts.h"
#include "core/Host.h"
#include "core/ModuleLibrary.h"

#if defined(VL_HAVE_CAIRO)
#include "analyze/AnalysisPicture.h"
#endif

#include <chrono>
#include <iostream>

namespace vl::host::cli {
namespace {

using namespace vl::host::analyze;

struct NamedShape {
    std::string name;
    std::optional<std::string> shape; // none: the module as it is, for one that takes no curve
};

// A shape text begins with "("; anything else names a preset.
NamedShape shapeOrPreset(const std::string& text) {
    // A shape typed in directly has no name of its own, so its results go under "compare".
    if (!text.empty() && text.front() == '(') return {"compare", text};
    return {text, presetShape(text)};
}

} // namespace

int runAnalyze(const AnalyzeOptions& o) {
    auto plan = AnalysisPlan{};
    auto sine = CoherentSine::plan(o.frequency, o.rate);
    if (!sine) {
        std::cerr << "vlhost: --freq " << fixed(o.frequency, 3) << " Hz must be above 0 and below Nyquist ("
                  << fixed(o.rate / 2.0, 1) << " Hz at --rate " << fixed(o.rate, 0) << ")\n";
        return 2;
    }
    plan.sine = *sine;
    plan.level = o.level;
    plan.pictures = !o.picturePath.empty();
    // The THD plot draws the sweep: the default one unless another is asked for.
    if (o.sweepGiven || (plan.pictures && (o.plot == "all" || o.plot == "thd")))
        plan.sweepLevels = readSweep(o.sweep.empty() ? defaultSweep : o.sweep).levels;

    auto start = std::chrono::steady_clock::now();
    auto lib = ModuleLibrary::load(o.library);
    const std::string& moduleName = lib->description().name;
    const MeasuredPins measured = findMeasuredPins(*lib);
    if (!measured.takesCurve() && (o.curve.given() || !o.compare.empty())) {
        // Any module with one audio input and output is measured as it is; a curve is only for one that
        // takes it.
        std::cerr << "vlhost: analyze: '" << moduleName << "' takes no curve (it has no text pin '"
                  << curvePinName
                  << "'): --shape, --shape-file, --preset and --compare are for one that does\n";
        return 2;
    }
    std::vector<PinText> texts; // --pin's, and the curve where one is given
    {
        Host probe(*lib);
        if (!o.pins.resolve(modulePins(probe), o.curve, false, texts)) return 2;
    }
    // The curve pin's text is the measured curve's; the others go to every instance as they are.
    std::optional<std::string> givenCurve;
    std::vector<std::pair<std::int32_t, std::string>> otherTexts;
    for (const PinText& text : texts) {
        if (measured.takesCurve() && text.pin == measured.curve)
            givenCurve = text.text;
        else
            otherTexts.emplace_back(text.pin, text.text);
    }
    std::vector<NamedShape> shapes;
    if (!measured.takesCurve()) {
        shapes.push_back({moduleName, std::nullopt});
    } else {
        if (givenCurve)
            shapes.push_back({o.curve.given() ? o.curve.name() : std::string(curvePinName), *givenCurve});
        else if (std::optional<std::string> fallback = defaultCurveText())
            shapes.push_back({defaultCurvePreset, *fallback});
        else
            shapes.push_back({curvePinName, std::nullopt});
        if (!o.compare.empty()) shapes.push_back(shapeOrPreset(o.compare));
    }

    std::vector<CurveAnalysis> curves;
    for (const NamedShape& s : shapes) {
        ModuleCurve curve(*lib, s.shape);
        curve.setPinTexts(otherTexts);
        curves.push_back(analyzeCurve(curve, s.name, plan));
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    if (o.json)
        writeJson(std::cout, plan, curves);
    else
        writeTable(std::cout, plan, curves);
#if defined(VL_HAVE_CAIRO)
    if (!o.picturePath.empty()) {
        const Plot plots[] = {Plot::all, Plot::transfer, Plot::period, Plot::spectrum, Plot::thd};
        const char* names[] = {"all", "transfer", "period", "spectrum", "thd"};
        Plot chosen = Plot::all;
        for (int i = 0; i < 5; ++i)
            if (o.plot == names[i]) chosen = plots[i];
        drawAnalysis(o.picturePath, plan, curves, chosen);
        std::cerr << "vlhost: wrote " << o.picturePath << "\n";
    }
#endif
    std::cerr << "vlhost: measured in " << fixed(ms, 0) << " ms\n";
    return 0;
}

} // namespace vl::host::cli
