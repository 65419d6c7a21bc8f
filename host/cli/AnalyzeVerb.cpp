/*
 * Declares the options of the analyze command and carries it out. add() binds the options to
 * members and checks what can be judged from one value alone; run() then tests the frequency
 * against the rate, builds the plan, measures each curve through the module and writes the report.
 * The report goes to standard output, while the timing and other messages go to standard error, so
 * JSON can be piped on. A frequency that cannot be used returns 2 before the module is loaded, and
 * a finished run returns 0.
 */
#include "cli/Verbs.h"

#include "analyze/CurveAnalysis.h"
#include "analyze/JsonReport.h"
#include "analyze/LevelSweep.h"
#include "analyze/TableReport.h"
#include "base/Format.h"
#include "cli/CurveOptions.h"
#include "core/ModuleLibrary.h"
#include "testkit/ShapeTexts.h"

#if defined(VL_HAVE_CAIRO)
#include "analyze/AnalysisPicture.h"
#endif

#include <chrono>
#include <filesystem>
#include <iostream>

namespace vl::host::cli {
namespace {

using namespace vl::host::analyze;

// A curve to measure, with the name handed to analyzeCurve beside it.
struct NamedShape {
    std::string name;
    std::string shape;
};

// A shape text begins with "("; anything else names a preset.
NamedShape shapeOrPreset(const std::string& text) {
    // A shape typed in directly has no name of its own, so its results go under "compare".
    if (!text.empty() && text.front() == '(') return {"compare", text};
    return {text, presetShape(text)};
}

constexpr const char* description =
    "Measure what a curve does to a sine, through the module's own process routine.\n"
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
    verb->add_option("--compare", compare, "Second curve, a shape text or a preset name, measured beside")
        ->check([](const std::string& value) {
            // A check answers an empty string to accept a value and a message to refuse it.
            if (!value.empty() && value.front() == '(') return std::string();
            try {
                // Called only to see whether it throws; the shape is dropped here and looked up
                // again in shapeOrPreset.
                installedPresets().shape(value);
                return std::string();
            } catch (const std::exception& e) {
                return std::string(e.what());
            }
        });
    // No range is set here, since Nyquist depends on --rate, which may come later on the command
    // line; run() tests the two together.
    verb->add_option("--freq", frequency, "Sine frequency in Hz, below Nyquist")->capture_default_str();
    verb->add_option("--level", level, "Input level in dB (0 dB = amplitude 0.5, 5 V)")
        ->check(CLI::Range(-200.0, 60.0))
        ->capture_default_str();
    // The value is optional, so a bare --sweep leaves sweep empty and only the option's count
    // tells that it was given. run() parses the text again without testing the result, which
    // relies on this check having accepted it.
    sweepOption =
        verb->add_option("--sweep", sweep,
                         std::string("Also measure at each input level FROM:TO:STEP in dB (alone: ") +
                             defaultSweep + ")")
            ->expected(0, 1)
            ->check([](const std::string& value) {
                return value.empty() || parseSweep(value)
                           ? std::string()
                           : "expected FROM:TO:STEP in dB with at least one level, e.g. -48:12:3";
            });
    verb->add_option("--rate", rate, "Sample rate in Hz")->check(CLI::PositiveNumber)->capture_default_str();
    verb->add_flag("--json", json, "Write the figures as JSON (layout version 1) instead of the table");
#if defined(VL_HAVE_CAIRO)
    verb->add_option("--out", picturePath, "Picture of four plots to write, .png or .svg")
        ->check([](const std::string& path) {
            // The comparison is exact, so "plot.PNG" is refused.
            std::string ext = std::filesystem::path(path).extension().string();
            return ext == ".png" || ext == ".svg" ? std::string()
                                                  : "the picture's name must end in .png or .svg";
        });
    verb->add_option("--plot", plot, "The picture's plots: all four, or one of them alone")
        ->check(CLI::IsMember({"all", "transfer", "period", "spectrum", "thd"}))
        ->capture_default_str();
#endif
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
    // Set before the sweep is chosen, as a picture with the thd plot needs levels even without
    // --sweep; the default then gives 21 of them.
    plan.pictures = !picturePath.empty();
    // The THD plot draws the sweep: the default one unless another is asked for.
    if (sweepOption->count() > 0 || (plan.pictures && (plot == "all" || plot == "thd")))
        plan.sweepLevels = *parseSweep(sweep.empty() ? defaultSweep : sweep);

    std::vector<NamedShape> shapes;
    // The optional keeps an empty text, which is a curve in its own right, apart from no text at
    // all, which selects the soft saturation.
    if (std::optional<std::string> given = curveOptions.text())
        shapes.push_back({curveOptions.name(), *given});
    else
        shapes.push_back({"soft-saturation", testkit::softSaturationShape});
    if (!compare.empty()) shapes.push_back(shapeOrPreset(compare));

    // The time covers loading the module and measuring the curves, not writing the reports.
    auto start = std::chrono::steady_clock::now();
    auto lib = ModuleLibrary::load(library);
    std::vector<CurveAnalysis> curves;
    for (const NamedShape& s : shapes) {
        // Each shape needs a ModuleCurve of its own, since the text is fixed at construction; it
        // is gone at the end of the pass, while lib outlives them all.
        ModuleCurve curve(*lib, s.shape);
        curves.push_back(analyzeCurve(curve, s.name, plan));
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    if (json)
        writeJson(std::cout, plan, curves);
    else
        writeTable(std::cout, plan, curves);
#if defined(VL_HAVE_CAIRO)
    if (!picturePath.empty()) {
        // The two arrays pair up by index and must stay in step with the names --plot accepts; a
        // name missing here would draw all four plots.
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
