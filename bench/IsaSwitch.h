// The switch that programs linking the module's code (tests, benchmarks, fuzzers, vlhost bench) read to run
// one instruction set's mapper on any processor: VL_ISA=sse2, avx2 or avx512, capped by what the processor
// has. The shipped library never reads it: a module reads no setting of its own.
#pragma once

namespace vl::host {

// The environment variable's name.
constexpr const char* isaSwitchVariable = "VL_ISA";

// The index of a mapper (0 SSE2, 1 AVX2, 2 AVX-512) by its name as VL_ISA spells it (sse2, avx2, avx512, in
// any case), or -1.
int isaNamed(const char* name);

// Reads VL_ISA once and forces its mapper for the processors made from now on. Answers the index in force
// (0 SSE2, 1 AVX2, 2 AVX-512); unset or empty leaves the fastest. Throws std::invalid_argument naming the
// variable for any other text.
int applyIsaSwitch();

} // namespace vl::host
