// The analysis as a table for people: one column of figures per curve, then the harmonics, then each
// curve's sweep. Numbers are written with "." whatever the locale.
#pragma once

#include "analyze/CurveAnalysis.h"

#include <ostream>
#include <vector>

namespace vl::host::analyze {

void writeTable(std::ostream& out, const AnalysisPlan& plan, const std::vector<CurveAnalysis>& curves);

} // namespace vl::host::analyze
