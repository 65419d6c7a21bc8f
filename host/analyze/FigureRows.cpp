/*
 * Defines the figures once as a fixed table of label, unit, key, decimals and a function that
 * computes the value from a Figures.
 */
#include "analyze/FigureRows.h"

namespace vl::host::analyze {

const std::vector<FigureRow>& figureRows() {
    // Built on the first call and kept, so the returned reference stays valid. Two rows may share
    // a label, but their keys differ: a thd of 0.01 shows as 1 % and as -40 dB.
    static const std::vector<FigureRow> rows = {
        {"input level", "dB", "input_level_db", 2, [](const Figures& f) { return f.inputLevel; }},
        {"peak", "dBFS", "peak_dbfs", 3, [](const Figures& f) { return f.peakDbfs(); }},
        {"rms", "dBFS", "rms_dbfs", 3, [](const Figures& f) { return f.rmsDbfs(); }},
        {"dc offset", "V", "dc_offset_v", 5, [](const Figures& f) { return 10.0 * f.dc; }},
        {"gain", "dB", "gain_db", 3, [](const Figures& f) { return f.gainDb(); }},
        {"thd", "%", "thd_percent", 5, [](const Figures& f) { return 100.0 * f.thd; }},
        {"thd", "dB", "thd_db", 2, [](const Figures& f) { return toDb(f.thd); }},
        {"thd+n", "%", "thdn_percent", 5, [](const Figures& f) { return 100.0 * f.thdPlusNoise; }},
        {"thd+n", "dB", "thdn_db", 2, [](const Figures& f) { return toDb(f.thdPlusNoise); }},
        {"aliasing", "dB", "aliasing_db", 2, [](const Figures& f) { return toDb(f.aliasing); }},
        {"folding harmonics", "dB", "folding_db", 2,
         [](const Figures& f) { return toDb(f.foldingHarmonics); }},
    };
    return rows;
}

} // namespace vl::host::analyze
