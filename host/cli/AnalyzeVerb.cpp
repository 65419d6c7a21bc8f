#include "cli/Verbs.h"

#include "analyze/CurveAnalysis.h"
#include "analyze/JsonReport.h"
#include "analyze/LevelSweep.h"
#include "analyze/TableReport.h"
#include "base/Format.h"
#include "cli/CurveOptions.h"
#include "cli/NumberCheck.h"
#include "cli/PinTexts.h"
#include "core/Host.h"
#include "core/ModuleLibrary.h"
#include "testkit/ShapeTexts.h"

#if defined(VL_HAVE_CAIRO)
#include "analyze/AnalysisPicture.h"
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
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
    if (!text.empty() && text.front() == '(') return {"compare", text};
    return {text, presetShape(text)};
}

// Sample rates the module is told, up to the oversampled run's 16 times the highest: a float holds them
// exactly. Frequencies up to the highest Nyquist; below the rate's is checked with the rate.
constexpr double lowestRate = 1000.0;
constexpr double highestRate = 768000.0;

#if defined(VL_HAVE_CAIRO)
// The picture's kind by its name's extension, in any case.
std::string checkPictureName(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".png" || ext == ".svg" ? std::string() : "the picture's name must end in .png or .svg";
}
#else
std::string checkPictureName(const std::string&) {
    return "this build draws no pictures: they need the native build of vlhost (cairo and its fonts are not "
           "packaged for Windows)";
}
#endif

constexpr const char* description =
    "Measure what a curve does to a sine, through the module's own process routine. Any module with one\n"
    "audio input and one audio output is measured; the curve options are for one with a text pin 'shape'\n"
    "(the waveshaper), and the transfer plot is drawn where the output depends on the present input alone.\n"
    "The sine has a whole, odd number of cycles in 16384 samples, so the spectrum is exact without a\n"
    "window: the frequency moves to the nearest such one (the table says which), every harmonic lies on\n"
    "a bin of its own and the images of the harmonics above Nyquist on bins between them. Level 0 dB\n"
    "and 0 dBFS are a sine of amplitude 0.5 (5 V, the curve's full span). 'folding harmonics' is what\n"
    "the curve folds back at this rate: its harmonics above Nyquist, measured at 16 times the rate."
#if defined(_WIN32)
    "\nThis build reads the bins by exact projection and draws no pictures (--out): the FFT and plotting\n"
    "libraries are not packaged for Windows."
#endif
    ;

} // namespace

void AnalyzeVerb::add(CLI::App& app) {
    CLI::App* verb = addCommand(app, "analyze", description);
    curveOptions.add(verb,
                     "Curve as shape text (default: the soft saturation; empty text is the straight line)");
    pinOptions.add(verb);
    verb->add_option("--compare", compare, "Second curve, a shape text or a preset name, measured beside")
        ->check([](const std::string& value) {
            if (!value.empty() && value.front() == '(') return std::string();
            return installedPresets().whyUnknown(value);
        });
    verb->add_option("--freq", frequency, "Sine frequency in Hz, below Nyquist")
        ->check(numberIn(0.0, highestRate / 2.0))
        ->capture_default_str();
    verb->add_option("--level", level, "Input level in dB (0 dB = amplitude 0.5, 5 V)")
        ->check(numberIn(lowestLevel, highestLevel))
        ->capture_default_str();
    sweepOption =
        verb->add_option("--sweep", sweep,
                         std::string("Also measure at each input level FROM:TO:STEP in dB (alone: ") +
                             defaultSweep + "), at most " + std::to_string(maxSweepLevels) + " levels")
            ->expected(0, 1)
            ->check([](const std::string& value) {
                return value.empty() ? std::string() : readSweep(value).problem;
            });
    verb->add_option("--rate", rate, "Sample rate in Hz")
        ->check(numberIn(lowestRate, highestRate))
        ->capture_default_str();
    verb->add_flag("--json", json, "Write the figures as JSON (layout version 1) instead of the table");
    // Offered by both builds, so that the Windows one says why it draws no picture.
    CLI::Option* out = verb->add_option("--out", picturePath, "Picture of four plots to write, .png or .svg")
                           ->check(checkPictureName);
    verb->add_option("--plot", plot, "The picture's plots: all four, or one of them alone")
        ->check(CLI::IsMember({"all", "transfer", "period", "spectrum", "thd"}))
        ->needs(out)
        ->capture_default_str();
}

int AnalyzeVerb::run() {
    auto plan = AnalysisPlan{};
    auto sine = CoherentSine::plan(frequency, rate);
    if (!sine) {
        std::cerr << "vlhost: --freq " << fixed(frequency, 3) << " Hz must be above 0 and below Nyquist ("
                  << fixed(rate / 2.0, 1) << " Hz at --rate " << fixed(rate, 0) << ")\n";
        return 2;
    }
    plan.sine = *sine;
    plan.level = level;
    plan.pictures = !picturePath.empty();
    // The THD plot draws the sweep: the default one unless another is asked for.
    if (sweepOption->count() > 0 || (plan.pictures && (plot == "all" || plot == "thd")))
        plan.sweepLevels = readSweep(sweep.empty() ? defaultSweep : sweep).levels;

    auto start = std::chrono::steady_clock::now();
    auto lib = ModuleLibrary::load(library);
    const std::string& moduleName = lib->description().name;
    const MeasuredPins measured = findMeasuredPins(*lib);
    if (!measured.takesCurve() && (curveOptions.given() || !compare.empty())) {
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
        if (!pinOptions.resolve(modulePins(probe), curveOptions, nullptr, texts)) return 2;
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
            shapes.push_back(
                {curveOptions.given() ? curveOptions.name() : std::string(curvePinName), *givenCurve});
        else
            shapes.push_back({"soft-saturation", testkit::softSaturationShape});
        if (!compare.empty()) shapes.push_back(shapeOrPreset(compare));
    }

    std::vector<CurveAnalysis> curves;
    for (const NamedShape& s : shapes) {
        ModuleCurve curve(*lib, s.shape);
        curve.setPinTexts(otherTexts);
        curves.push_back(analyzeCurve(curve, s.name, plan));
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    if (json)
        writeJson(std::cout, plan, curves);
    else
        writeTable(std::cout, plan, curves);
#if defined(VL_HAVE_CAIRO)
    if (!picturePath.empty()) {
        const Plot plots[] = {Plot::all, Plot::transfer, Plot::period, Plot::spectrum, Plot::thd};
        const char* names[] = {"all", "transfer", "period", "spectrum", "thd"};
        Plot chosen = Plot::all;
        for (int i = 0; i < 5; ++i)
            if (plot == names[i]) chosen = plots[i];
        drawAnalysis(picturePath, plan, curves, chosen);
        std::cerr << "vlhost: wrote " << picturePath << "\n";
    }
#endif
    std::cerr << "vlhost: measured in " << fixed(ms, 0) << " ms\n";
    return 0;
}

} // namespace vl::host::cli
