// What a process routine may write for one input sample: the table entry at the input's position, or a
// blend of the two entries around it, and a finite value whenever the table is finite.
#pragma once

#include "FuzzCheck.h"
#include "processor/TransferTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace vl::fuzz {

// Entries 0 to 512 all finite: the only entries any output depends on.
inline bool isFiniteTable(const float* entries) {
    return std::all_of(entries, entries + transferTableLastEntry + 1,
                       [](float e) { return std::isfinite(e); });
}

inline void checkOutputSample(float in, float out, const float* entries, bool finiteTable) {
    // The input's table position (in + 0.5) x 512 = in x 512 + 256, taken exactly: in x 512 is exact in
    // double, and so is its distance to the whole number below it. Positions below 0 (and NaN) and from 512
    // up clamp to entries 0 and 512.
    const double t = double(in) * 512.0;
    std::int32_t n = 0;
    double f = 0.0;
    if (t >= 256.0) {
        n = transferTableLastEntry;
    } else if (t >= -256.0) {
        const double whole = std::floor(t);
        n = std::int32_t(whole) + 256;
        f = t - whole;
    }
    const float low = entries[n];
    if (f == 0.0) {
        // Equal as numbers: the routine works rounding toward minus infinity, where entry + 0 x step can give
        // -0 for an entry of +0.
        const bool same = out == low || (std::isnan(out) && std::isnan(low));
        if (!same)
            std::fprintf(stderr, "input %.9g gives %.9g, entry %d is %.9g\n", double(in), double(out), int(n),
                         double(low));
        require(same, "an input on an entry's position gives that entry");
        return;
    }
    const float high = entries[n + 1];
    if (finiteTable) require(std::isfinite(out), "output is finite when the table is");
    if (!std::isfinite(low) || !std::isfinite(high)) return;
    // One rounding to float of a blend formed in double: a few units in the last place at most.
    const double slack = 4.0 * double(std::numeric_limits<float>::epsilon()) *
                             std::max(std::fabs(double(low)), std::fabs(double(high))) +
                         double(std::numeric_limits<float>::denorm_min());
    require(double(out) >= std::min(double(low), double(high)) - slack &&
                double(out) <= std::max(double(low), double(high)) + slack,
            "output blends the two entries around its input");
}

} // namespace vl::fuzz
