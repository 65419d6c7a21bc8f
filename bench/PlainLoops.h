// Plain ways of mapping samples through a transfer table, written as anyone would write them for speed, to
// time the module's mappers against: position (s + 0.5) x 512 clamped to 0 .. 512, n its integer part (at
// most 511), f = position - n, output a + f (b - a) in 32 bits from entries a = n, b = n + 1. They make no
// promise of exactness (the step b - a may overflow, a NaN entry may leak into its neighbours): yardsticks
// only.
#pragma once

#include <cstdint>

namespace vl::host {

// The entries of the table that every plain loop (and the floor peer) reads: 0 .. 512, and 513 beside.
constexpr std::int32_t plainLoopTableLength = 514;

// [any thread] count samples of input through the 514-entry table into output.
using PlainLoop = void (*)(const float* table, const float* input, float* output, std::int32_t count);

struct PlainLoopChoice {
    const char* name;  // short, for a column heading
    const char* about; // what it is, for the legend
    PlainLoop loop;    // null where this processor lacks its instruction set
};

// Every plain loop, the scalar one first: the branch-free scalar loop; the same loop left to the compiler
// with AVX2 (-O3; GCC 12 keeps it scalar, its clamps being control flow to the vectorizer); AVX2 by hand,
// each pair of entries read by one 64-bit gather, blended with FMA as a + f (b - a); the same with the blend
// that cannot overflow, a - f a + f b.
constexpr int plainLoopCount = 4;
PlainLoopChoice plainLoop(int which);

} // namespace vl::host
