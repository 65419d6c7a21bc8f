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
    const char* key; // in the JSON output
    int decimals;    // in the table
    double (*value)(const Figures&);
};

// In table order.
const std::vector<FigureRow>& figureRows();

} // namespace vl::host::analyze
