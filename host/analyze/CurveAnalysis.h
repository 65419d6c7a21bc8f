// Everything measured of one curve: the figures at the chosen level, the sweep, and what the pictures
// draw (the transfer curve read back, one period of input and output, the spectrum at the base rate).
#pragma once

#include "analyze/CoherentSine.h"
#include "analyze/Figures.h"
#include "analyze/ModuleCurve.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vl::host::analyze {

// A component at the base rate that is the folded image of a harmonic above Nyquist.
struct FoldedImage {
    std::int64_t order = 0;
    double frequency = 0.0; // where it lands, Hz
    double dbfs = 0.0;
};

struct CurveAnalysis {
    std::string name; // the preset's name, or "shape"
    std::string shape;
    Figures figures;
    std::vector<Figures> sweep;

    // For the pictures; empty unless asked for.
    TransferCurve transfer;
    std::vector<float> periodInput, periodOutput; // one period at oversampling x the rate
    double periodRate = 0.0;
    std::vector<FoldedImage> folded; // the strongest images, where the build has an FFT
};

// One level: the base record and the oversampled one, both through the module.
Figures measureLevel(ModuleCurve& curve, const CoherentSine& sine, double level);

struct AnalysisPlan {
    CoherentSine sine;
    double level = -6.0;
    std::vector<double> sweepLevels; // empty: no sweep
    bool pictures = false;
};

CurveAnalysis analyzeCurve(ModuleCurve& curve, const std::string& name, const AnalysisPlan& plan);

} // namespace vl::host::analyze
