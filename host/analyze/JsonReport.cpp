/*
 * Writes the plan and the measured curves as one JSON text straight to a stream, with no document
 * built in between. writeJson() lays out braces and indentation by hand, rowsOf() fills in the
 * table figures for both the main level and each sweep level, and number() and quoted() make valid
 * JSON tokens. List elements write their separator before themselves, so no comma trails the last
 * one.
 */
#include "analyze/JsonReport.h"

#include "analyze/FigureRows.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vl::host::analyze {
namespace {

// The shortest text that reads back as the same double; null for what JSON cannot hold.
std::string number(double value) {
    if (!std::isfinite(value)) return "null";
    char text[32];
    // to_chars ignores the locale, so the decimal point is always a dot. It writes no terminator,
    // hence the end pointer below; 32 characters hold any double in shortest form.
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    // Unsigned, so that bytes of UTF-8 text above 0x7f do not turn negative and pass for control
    // characters.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// Ends without a comma or newline, so the caller can either add more members or close the object.
void rowsOf(std::ostream& out, const Figures& f, const char* indent) {
    bool first = true;
    for (const FigureRow& r : figureRows()) {
        out << (first ? "" : ",\n") << indent << quoted(r.key) << ": " << number(r.value(f));
        first = false;
    }
}

} // namespace

void writeJson(std::ostream& out, const AnalysisPlan& plan, const std::vector<CurveAnalysis>& curves) {
    const CoherentSine& s = plan.sine;
    out << "{\n  \"format\": \"vlhost-analysis\",\n  \"version\": 1,\n"
        << "  \"sine\": {\"rate_hz\": " << number(s.rate) << ", \"frequency_hz\": " << number(s.frequency())
        << ", \"requested_frequency_hz\": " << number(s.requestedFrequency) << ", \"samples\": " << s.samples
        << ", \"cycles\": " << s.cycles << ", \"oversampling\": " << oversampling
        << ", \"window\": \"none\"},\n"
        << "  \"level_db\": " << number(plan.level) << ",\n  \"curves\": [";
    for (std::size_t c = 0; c < curves.size(); ++c) {
        const CurveAnalysis& curve = curves[c];
        const Figures& f = curve.figures;
        out << (c ? ",\n" : "\n") << "    {\n      \"name\": " << quoted(curve.name)
            << ",\n      \"shape\": " << quoted(curve.shape) << ",\n      \"figures\": {\n";
        rowsOf(out, f, "        ");
        // Continues the object rowsOf() left open. These values are linear, beside the dB and volt
        // forms from the table.
        out << ",\n        \"peak\": " << number(f.peak) << ",\n        \"rms\": " << number(f.rms)
            << ",\n        \"dc_offset\": " << number(f.dc)
            << ",\n        \"fundamental\": " << number(f.fundamental) << ",\n        \"harmonics\": [";
        for (std::size_t h = 0; h < f.harmonics.size(); ++h) {
            const Harmonic& x = f.harmonics[h];
            out << (h ? ",\n" : "\n") << "          {\"order\": " << x.order
                << ", \"frequency_hz\": " << number(x.frequency) << ", \"amplitude\": " << number(x.amplitude)
                << ", \"dbc\": " << number(x.dbc) << ", \"dbfs\": " << number(x.dbfs) << "}";
        }
        out << "\n        ]\n      },\n      \"sweep\": [";
        for (std::size_t i = 0; i < curve.sweep.size(); ++i) {
            out << (i ? ",\n" : "\n") << "        {\n";
            rowsOf(out, curve.sweep[i], "          ");
            out << "\n        }";
        }
        // An empty sweep closes on the same line as [].
        out << (curve.sweep.empty() ? "]" : "\n      ]") << "\n    }";
    }
    out << "\n  ]\n}\n";
}

} // namespace vl::host::analyze
