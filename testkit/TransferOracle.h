// What a process routine may write for one input sample, for every program that checks one: vlhost
// validate, the fuzzers and the tests.
//
// The table is 514 floats, entry n the output for the input n / 512 - 0.5. A sample s stands for the position
// (s + 0.5) x 512, and the output is entry n of its integer part n blended with entry n + 1 by the fraction.
// Below position 0, and for a sample that is not a number, entry 0 exactly; at 512 and above, entry 512
// exactly (entry 513 is never read).
#pragma once

#include <optional>
#include <string>

namespace vl::host {

constexpr int transferTableLength = 514;
constexpr int transferTableLastEntry = 512; // the highest entry the module writes

struct TablePosition {
    int entry = 0;         // n
    double fraction = 0.0; // f, 0 <= f < 1; 0 at both clamps
    bool exact = true;     // false when s + 0.5 needs more bits than a double has (|s| below about 2^-30)
};

TablePosition tablePosition(float sample);

// Why output is not entry n or a blend of entries n and n + 1 for sample; nothing when it is. On its entry's
// position (f = 0) the output is that entry exactly (+0 and -0 alike, any NaN for a NaN entry). A blend is
// finite, lies between the two entries and within a few units of float rounding of the exact blend (the
// routine may run in any rounding mode): 4 float epsilons of the larger entry, plus the smallest subnormal.
// Where the position is not exact in double precision, n may be one less with f just below 1. Where an
// entry involved is not finite, any output is taken.
std::optional<std::string> blendProblem(const float* table, float sample, float output);

// The first entry of 0 to 512 that is not finite, or -1.
int firstNonFiniteEntry(const float* table);

} // namespace vl::host
