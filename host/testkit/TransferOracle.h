// What a process routine may write for one input sample, for every program that checks one: vlhost
// validate, the fuzzers and the tests.
//
// The table is 514 floats, entry n the output for the input n / 512 - 0.5. A sample s stands for the position
// (s + 0.5) x 512, and the output is entry n of its integer part n blended with entry n + 1 by the fraction
// f: entry n + f x (entry n+1 - entry n). Below position 0, and for a sample that is not a number, entry 0;
// at 512 and above, entry 512 (entry 513 is never read).
#pragma once

#include <optional>
#include <string>

namespace vl::host {

constexpr int transferTableLength = 514;
constexpr int transferTableLastEntry = 512; // the highest entry the module writes

// The position as exact parts: (s + 0.5) x 512 = 256 + t with t = 512 s exact in double, n = 256 + k for the
// integer k = floor(t), and f = t - k. f itself needs more bits than a double has for t just below 0.
struct TablePosition {
    int entry = 0;      // n
    double t = 0.0;     // 512 s; 0 and k 0 at both clamps
    double whole = 0.0; // k
    bool onEntry() const { return t == whole; }
};

TablePosition tablePosition(float sample);

// The formula's value for sample, rounded to double (the exact value is summed without rounding first);
// NaN or an infinity where an entry it takes is not finite.
double formulaValue(const float* table, float sample);

// How far output lies from the formula's exact value, in units of the last place of a 32-bit float there
// (2^-149 below the normal range): 0 where they are equal, infinite where output is not finite but the value
// is. Where f is 0 the distance is 0 only for the entry's own bits.
double ulpsFromFormula(const float* table, float sample, float output);

// Why output breaks the contract for sample; nothing when it keeps it:
// - where f is 0, the output is entry n bit for bit (+0 and -0 apart, a NaN entry's own NaN);
// - elsewhere, with both entries finite, it lies within one 32-bit unit of the formula's exact value, and
//   so is finite: no step between finite entries overflows;
// - where an entry it blends is not finite, it is not finite either.
std::optional<std::string> blendProblem(const float* table, float sample, float output);

// The first entry of 0 to 512 that is not finite, or -1.
int firstNonFiniteEntry(const float* table);

} // namespace vl::host
