/*
 * Judges a routine's output for one sample against its own calculation in double precision.
 * tablePosition turns the sample into an entry, a fraction and a mark of exactness; blendProblem
 * uses them to demand the entry itself or to allow a blend within a tolerance, and words any
 * mismatch as a message. firstNonFiniteEntry stands apart and looks at the table alone.
 */
#include "testkit/TransferOracle.h"

#include "base/Format.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace vl::host {

TablePosition tablePosition(float sample) {
    const double sum = double(sample) + 0.5;
    const double position = sum * 512.0;
    // Written as a negation so that NaN, for which the comparison is false, also lands on entry 0.
    if (!(position >= 0.0)) return {0, 0.0, true};
    if (position >= double(transferTableLastEntry)) return {transferTableLastEntry, 0.0, true};
    const double whole = std::floor(position);
    // For a sample of -2^-60 the sum rounds to 0.5, and taking 0.5 off again gives 0, not the
    // sample: entry 256, fraction 0, not exact. The true position lies just below 256.
    return {int(whole), position - whole, sum - 0.5 == double(sample)};
}

std::optional<std::string> blendProblem(const float* table, float sample, float output) {
    const TablePosition at = tablePosition(sample);
    const float a = table[at.entry];
    auto said = [&](const std::string& what) {
        return "input " + shortest(sample) + " (" + bitsOf(sample) + ") gave " + shortest(output) + " (" +
               bitsOf(output) + "), " + what;
    };
    if (at.fraction == 0.0 && at.exact) {
        if (output == a || (std::isnan(a) && std::isnan(output))) return std::nullopt;
        return said("expected entry " + std::to_string(at.entry) + " = " + shortest(a));
    }
    // The entries the output may lie between: n and n + 1, and n - 1 where the position is not exact.
    const int first = at.exact || at.entry == 0 ? at.entry : at.entry - 1;
    const int last = std::min(at.entry + 1, transferTableLastEntry);
    double low = double(a), high = double(a), largest = 0.0;
    for (int n = first; n <= last; ++n) {
        if (!std::isfinite(table[n])) return std::nullopt;
        low = std::min(low, double(table[n]));
        high = std::max(high, double(table[n]));
        largest = std::max(largest, std::fabs(double(table[n])));
    }
    const float b = table[std::min(at.entry + 1, transferTableLastEntry)];
    // With f just below 1 the blend of entries n - 1 and n comes out next to entry n, so this
    // value serves an inexact position too.
    const double exact = double(a) + at.fraction * (double(b) - double(a));
    const double tolerance = 4.0 * double(FLT_EPSILON) * largest + double(FLT_TRUE_MIN);
    if (std::isfinite(output) && std::fabs(double(output) - exact) <= tolerance &&
        output >= low - tolerance && output <= high + tolerance)
        return std::nullopt;
    return said("expected the blend " + shortest(exact) + " of entries " + std::to_string(at.entry) + " = " +
                shortest(a) + " and " + std::to_string(at.entry + 1) + " = " + shortest(b) + " by " +
                shortest(at.fraction));
}

int firstNonFiniteEntry(const float* table) {
    for (int n = 0; n <= transferTableLastEntry; ++n)
        if (!std::isfinite(table[n])) return n;
    return -1;
}

} // namespace vl::host
