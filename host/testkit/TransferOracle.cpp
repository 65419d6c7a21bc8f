#include "testkit/TransferOracle.h"

#include "base/Format.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace vl::host {
namespace {

// A sum of doubles kept without rounding, as non-overlapping parts in rising magnitude (an expansion in the
// sense of Shewchuk's adaptive arithmetic): each term added with Knuth's two-sum, whose error is exact in
// round-to-nearest. A handful of terms, so a fixed array is enough.
class ExactSum {
  public:
    void add(double x) {
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            const double sum = x + parts[i];
            const double virtualPart = sum - x;
            const double error = (x - (sum - virtualPart)) + (parts[i] - virtualPart);
            x = sum;
            if (error != 0.0) parts[kept++] = error;
        }
        parts[kept++] = x;
        count = kept;
    }
    // Within a unit of the last place of a double: the smaller parts are far below the largest one.
    double value() const {
        double sum = 0.0;
        for (int i = 0; i < count; ++i)
            sum += parts[i];
        return sum;
    }

  private:
    double parts[16] = {};
    int count = 0;
};

// The formula's terms: entry n + (t - k)(entry n+1 - entry n) = a + tb - ta - kb + ka. Each product of a
// 24-bit t or a 9-bit k with a 24-bit entry is exact in double.
ExactSum formulaSum(double a, double b, const TablePosition& at) {
    ExactSum sum;
    sum.add(a);
    sum.add(at.t * b);
    sum.add(-(at.t * a));
    sum.add(-(at.whole * b));
    sum.add(at.whole * a);
    return sum;
}

// The spacing of 32-bit floats at x.
double floatUlp(double x) {
    const double magnitude = std::fabs(x);
    if (magnitude < 0x1p-126) return 0x1p-149;
    return std::ldexp(1.0, std::ilogb(magnitude) - 23);
}

bool sameBits(float x, float y) {
    return std::memcmp(&x, &y, sizeof x) == 0;
}

} // namespace

TablePosition tablePosition(float sample) {
    const double t = double(sample) * 512.0; // exact: a float times a power of two
    const double whole = std::floor(t);
    if (!(whole >= -256.0)) return {0, 0.0, 0.0}; // below position 0, or not a number
    if (whole >= 256.0) return {transferTableLastEntry, 0.0, 0.0};
    return {256 + int(whole), t, whole};
}

double formulaValue(const float* table, float sample) {
    const TablePosition at = tablePosition(sample);
    const double a = table[at.entry];
    if (at.onEntry()) return a;
    const double b = table[at.entry + 1];
    if (!std::isfinite(a) || !std::isfinite(b)) return a + (at.t - at.whole) * (b - a);
    return formulaSum(a, b, at).value();
}

double ulpsFromFormula(const float* table, float sample, float output) {
    const TablePosition at = tablePosition(sample);
    const float a = table[at.entry];
    if (at.onEntry()) return sameBits(output, a) ? 0.0 : std::numeric_limits<double>::infinity();
    const float b = table[at.entry + 1];
    if (!std::isfinite(a) || !std::isfinite(b))
        return std::isfinite(output) ? std::numeric_limits<double>::infinity() : 0.0;
    if (!std::isfinite(output)) return std::numeric_limits<double>::infinity();
    ExactSum distance = formulaSum(a, b, at);
    const double value = distance.value();
    distance.add(-double(output));
    return std::fabs(distance.value()) / floatUlp(value);
}

std::optional<std::string> blendProblem(const float* table, float sample, float output) {
    const double ulps = ulpsFromFormula(table, sample, output);
    if (ulps <= 1.0) return std::nullopt;
    const TablePosition at = tablePosition(sample);
    const float a = table[at.entry];
    std::string what = "input " + shortest(sample) + " (" + bitsOf(sample) + ") gave " + shortest(output) +
                       " (" + bitsOf(output) + "), ";
    if (at.onEntry())
        return what + "expected entry " + std::to_string(at.entry) + " = " + shortest(a) + " (" + bitsOf(a) +
               ")";
    const float b = table[at.entry + 1];
    const std::string entries = " of entries " + std::to_string(at.entry) + " = " + shortest(a) + " and " +
                                std::to_string(at.entry + 1) + " = " + shortest(b) + " by " +
                                shortest(at.t - at.whole);
    if (!std::isfinite(a) || !std::isfinite(b))
        return what + "expected no finite value as the blend" + entries;
    return what + "expected the blend " + shortest(formulaValue(table, sample)) + entries + ", " +
           shortest(ulps) + " units of the last place away";
}

int firstNonFiniteEntry(const float* table) {
    for (int n = 0; n <= transferTableLastEntry; ++n)
        if (!std::isfinite(table[n])) return n;
    return -1;
}

} // namespace vl::host
