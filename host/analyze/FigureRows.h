// The figures of one level as named rows: the terminal table prints them, the JSON output writes them
// under the same names and units, so that one reads back as the other.
#pragma once

#include "analyze/Figures.h"

#include <string>
#include <vector>

namespace vl::host::analyze {

struct FigureRow {
    const char* label; // in the table
    const char* unit;
    const char* key;     // in the JSON output
    int decimals;        // in the table
    bool perFundamental; // a ratio to the fundamental: no figure without one
    double (*value)(const Figures&);
};

// In table order.
const std::vector<FigureRow>& figureRows();

// Why f has no figure in row: "no fundamental" for a ratio to a fundamental that is not there, "not
// measured" for a figure left out; null when it has one (an infinity is a figure: -inf dB for zero).
const char* missingFigure(const FigureRow& row, const Figures& f);

} // namespace vl::host::analyze
