// The picture of an analysis, drawn with cairo: four plots in a 2 x 2 grid (the transfer curve read back
// through the module on the panel's volt axes, one period of input and output, the spectrum with the
// harmonics as bars and the folded components marked, THD against input level), every curve in each.
#pragma once

#include "analyze/CurveAnalysis.h"

#include <string>
#include <vector>

namespace vl::host::analyze {

constexpr int pictureWidth = 1200;
constexpr int pictureHeight = 900;
// One plot alone, as the gallery shows the spectrum.
constexpr int singlePlotWidth = 600;
constexpr int singlePlotHeight = 450;

enum class Plot { all, transfer, period, spectrum, thd };

struct PlotFrame {
    double x, y, width, height; // the plotting area inside the axes, in pixels
};

// The four plotting areas, in the order above (top left, top right, bottom left, bottom right).
std::vector<PlotFrame> plotFrames(int width, int height);

// The one plotting area of a picture with a single plot.
PlotFrame singlePlotFrame(int width, int height);

// Writes a PNG, or an SVG when path ends in ".svg"; throws std::runtime_error when it cannot. The THD
// plot needs the analysis's sweep.
void drawAnalysis(const std::string& path, const AnalysisPlan& plan, const std::vector<CurveAnalysis>& curves,
                  Plot plot = Plot::all);

} // namespace vl::host::analyze
