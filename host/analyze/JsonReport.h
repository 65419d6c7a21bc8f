// The analysis for machines, a stable layout (version 1):
// { "format": "vlhost-analysis", "version": 1,
//   "sine": { "rate_hz", "frequency_hz", "requested_frequency_hz", "samples", "cycles", "oversampling",
//             "window": "none" },
//   "level_db": L,
//   "curves": [ { "name", "shape",
//                 "figures": { <every figureRows() key>, "peak", "rms", "dc_offset", "fundamental",
//                              "harmonics": [ { "order", "frequency_hz", "amplitude", "dbc", "dbfs" } ] },
//                 "sweep": [ { <every figureRows() key> } ] } ] }
// Amplitudes are in samples (1.0 = 10 V); a figure that is not finite (no fundamental) is null.
#pragma once

#include "analyze/CurveAnalysis.h"

#include <ostream>
#include <vector>

namespace vl::host::analyze {

void writeJson(std::ostream& out, const AnalysisPlan& plan, const std::vector<CurveAnalysis>& curves);

} // namespace vl::host::analyze
