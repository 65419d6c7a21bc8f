// The analysis for machines, a stable layout (version 1):
// { "format": "vlhost-analysis", "version": 1,
//   "sine": { "rate_hz", "frequency_hz", "requested_frequency_hz", "samples", "cycles", "oversampling",
//             "window": "none" },
//   "level_db": L,
//   "curves": [ { "name", "shape",
//                 "figures": { <every figureRows() key>, "peak", "rms", "dc_offset", "fundamental",
//                              "harmonics": [ { "order", "frequency_hz", "amplitude", "dbc", "dbfs" } ],
//                              "null_reasons": { <key>: <reason> } },
//                 "sweep": [ { <every figureRows() key>, "null_reasons" } ] } ] }
// Amplitudes are in samples (1.0 = 10 V). A figure that JSON cannot hold is null, and null_reasons says
// why under the figure's key: "no fundamental" for the ratios to a fundamental that is not there (and
// "harmonics.dbc" for the harmonics' dbc), "-infinity dB: nothing there" for the level of a zero, "not
// measured". "shape" is null for a module that takes no curve.
#pragma once

#include "analyze/CurveAnalysis.h"

#include <ostream>
#include <vector>

namespace vl::host::analyze {

void writeJson(std::ostream& out, const AnalysisPlan& plan, const std::vector<CurveAnalysis>& curves);

} // namespace vl::host::analyze
