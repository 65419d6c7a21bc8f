// Mapping a stretch of samples through the transfer table, the work of the process routines.
//
// A sample s stands for the table position (s + 0.5) x 512 = 256 + t with t = 512 s, exact in 32 bits. With
// n its integer part and f = position - n, the output is entry n + f x (entry n+1 - entry n):
// - below position 0, and for a sample that is not a number, entry 0; at 512 and above, entry 512;
// - where f is 0, entry n itself, bit for bit (a -0 or a NaN entry included);
// - elsewhere the blend within one 32-bit unit of its exact value, finite wherever that value is (the step
//   between two finite entries is never formed in 32 bits, so it cannot overflow).
// Every mapper below gives the same bits for the same sample, wherever in a stretch it falls, under any
// control setting of the caller (rounding, flushing of subnormals, exception masks), which it leaves as it
// found it.
#pragma once

#include "vl/vl_processor.h"

#include <cstdint>

namespace vl {

// [audio thread] count samples of in through the 514-entry table into out; no allocation, no calls. in and
// out may be the same buffer.
using SampleMapper = void (*)(const float* in, float* out, std::int32_t count, const float* entries);

struct SampleMapperChoice {
    const char* name; // the instruction set it is written for
    SampleMapper map; // null where this processor lacks that instruction set
    // The waveshaper's continuous process routine with the same steps written out in it, for an object
    // whose record it stands in; null with map. One call fewer per stretch than a routine calling map,
    // which a 32-bit build feels: about 2.5 ns of a 16-sample stretch's 7.
    ProcessRoutineEntry process;
};

// Every mapper of the library, the plainest (SSE2) first; for tests and benchmarks. Asks the processor
// (CPUID) each time.
constexpr int sampleMapperCount = 3;
SampleMapperChoice sampleMapper(int which);

// The fastest mapper this processor runs: a CPU feature test, cheap enough for each object's construction.
SampleMapperChoice fastestSampleMapper();

// The mapper a processor made from now on runs: the fastest one, unless a program that links the module's
// code has forced another. Never exported: the shipped library reads no setting of its own (no file, no
// registry, no environment) and always runs the fastest mapper, while the programs that link these objects
// (tests, benchmarks, fuzzers, vlhost bench) may force one to run every path on one machine.
SampleMapperChoice chosenSampleMapper();

// Forces which (0 SSE2, 1 AVX2, 2 AVX-512) or, where this processor lacks it, the fastest below it; a
// negative which goes back to the fastest. Answers the index now in force. For a program's set-up, before
// it makes processors: a processor keeps the mapper it was made with.
int forceSampleMapper(int which);

} // namespace vl
