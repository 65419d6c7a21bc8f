/*
 * Prints the figures of one or more curves as padded text columns: the sine and level, a row per
 * figure, a row per harmonic, and a table for each curve that has a sweep. figureRows() supplies
 * label, unit, decimals and the function that picks a value, so the main table and the sweep
 * tables show the same figures.
 */
#include "analyze/TableReport.h"

#include "analyze/FigureRows.h"
#include "base/Format.h"

#include <algorithm>
#include <cmath>

namespace vl::host::analyze {
namespace {

// These are least widths: padded never cuts, so longer text pushes the rest of its row to the
// right.
constexpr std::size_t labelWidth = 20;
constexpr std::size_t unitWidth = 6;
constexpr std::size_t columnWidth = 18;

// NaN prints as "-", and infinities are spelled out here so that they do not depend on the
// stream's own wording.
std::string number(double value, int decimals) {
    if (std::isnan(value)) return "-";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return fixed(value, decimals);
}

void row(std::ostream& out, const std::string& label, const std::string& unit,
         const std::vector<std::string>& values) {
    out << padded(label, labelWidth) << padded(unit, unitWidth);
    for (const std::string& v : values)
        out << padded(v, columnWidth);
    out << "\n";
}

void sweepTable(std::ostream& out, const CurveAnalysis& curve) {
    out << "\nsweep of " << curve.name << "\n";
    std::vector<std::size_t> widths;
    for (const FigureRow& r : figureRows()) {
        std::string head = std::string(r.label) + " " + r.unit;
        // The two extra characters part neighbouring heads; the rows below reuse these widths by
        // index to stay aligned.
        widths.push_back(std::max<std::size_t>(head.size() + 2, 10));
        out << padded(head, widths.back());
    }
    out << "\n";
    for (const Figures& f : curve.sweep) {
        for (std::size_t i = 0; i < figureRows().size(); ++i) {
            const FigureRow& r = figureRows()[i];
            out << padded(number(r.value(f), r.decimals), widths[i]);
        }
        out << "\n";
    }
}

} // namespace

void writeTable(std::ostream& out, const AnalysisPlan& plan, const std::vector<CurveAnalysis>& curves) {
    const CoherentSine& sine = plan.sine;
    out << "sine " << fixed(sine.frequency(), 3) << " Hz (asked " << fixed(sine.requestedFrequency, 3)
        << " Hz) at " << fixed(sine.rate, 0) << " Hz: " << sine.cycles << " whole cycles in " << sine.samples
        << " samples, no window\n";
    out << "level " << fixed(plan.level, 2) << " dB: amplitude " << fixed(amplitudeOfLevel(plan.level), 6)
        << " (" << fixed(10.0 * amplitudeOfLevel(plan.level), 4) << " V); 0 dB and 0 dBFS are 5 V\n\n";

    std::vector<std::string> names;
    for (const CurveAnalysis& c : curves)
        names.push_back(c.name);
    row(out, "curve", "", names);
    for (const FigureRow& r : figureRows()) {
        std::vector<std::string> values;
        for (const CurveAnalysis& c : curves)
            values.push_back(number(r.value(c.figures), r.decimals));
        row(out, r.label, r.unit, values);
    }
    // The first curve sets the harmonic rows, so curves must not be empty and every curve needs at
    // least as many harmonics as the first.
    const std::vector<Harmonic>& first = curves.front().figures.harmonics;
    for (std::size_t h = 0; h < first.size(); ++h) {
        std::vector<std::string> values;
        for (const CurveAnalysis& c : curves)
            values.push_back(number(c.figures.harmonics[h].dbc, 2));
        // The frequency is taken from the first curve and stands after the last curve's value, in
        // a column without a title.
        values.push_back(fixed(first[h].frequency, 1) + " Hz");
        row(out, "harmonic " + std::to_string(first[h].order), "dBc", values);
    }
    for (const CurveAnalysis& c : curves)
        if (!c.sweep.empty()) sweepTable(out, c);
}

} // namespace vl::host::analyze
