// What the processor may write for one input sample: the table is 514 floats, entry n the output for the
// input n / 512 - 0.5; a sample s stands for the position (s + 0.5) x 512, and the output is entry n of its
// integer part n blended with entry n + 1 by the fraction. Below position 0, and for a sample that is not a
// number, entry 0 exactly; at 512 and above, entry 512 exactly (entry 513 is never read).
#pragma once

#include "host/validate/Check.h"

#include <cstdint>

namespace vl::host::validate {

constexpr int tableLength = 514;
constexpr int lastEntry = 512; // the highest entry the module writes

struct Lookup {
    int entry = 0;         // n
    double fraction = 0.0; // f, 0 <= f < 1; 0 at both clamps
    bool exact = true;     // false when s + 0.5 needs more bits than a double has (|s| below about 2^-30)
};

Lookup lookup(float sample);

// Why output is not entry n or a blend of entries n and n + 1 for sample; nothing when it is. A blend may
// differ from the exact one by a few units of float rounding (the routine may run in any rounding mode).
// Where the position is not exact in double precision, n may be one less with f just below 1. Where an
// entry involved is not finite, any output is taken.
Problem blendProblem(const float* table, float sample, float output);

// The first entry of 0 to 512 that is not finite, or -1.
int firstNonFiniteEntry(const float* table);

} // namespace vl::host::validate
