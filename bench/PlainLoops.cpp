/*
 * Holds the scalar mapping loop and a lookup that hands out each plain loop by index. The lookup
 * queries the processor on each call and leaves the address null for the AVX2 loops where their
 * instructions cannot run, so a caller tests it before calling.
 */
#include "bench/PlainLoops.h"

#include "bench/PlainLoopsAvx2.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace vl::host {
namespace {

// AVX2 and FMA, and a system that saves the 256-bit registers (XCR0 bits 1 and 2).
bool hasAvx2AndFma() {
#if defined(__i386__) || defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    constexpr unsigned fma = 1u << 12, osxsave = 1u << 27, avx = 1u << 28;
    if ((ecx & (fma | osxsave | avx)) != (fma | osxsave | avx)) return false;
    unsigned low = 0, high = 0;
    // xgetbv is an invalid instruction unless the system has set OSXSAVE, so the test above must
    // come first.
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if ((low & 0x06) != 0x06) return false;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
    // Leaf 1 vouches only for AVX and FMA; AVX2 is bit 5 of EBX in leaf 7.
    return ebx & (1u << 5);
#else
    return false;
#endif
}

} // namespace

void plainScalar(const float* table, const float* input, float* output, std::int32_t count) {
    for (std::int32_t j = 0; j < count; ++j) {
        float position = input[j] * 512.0f + 256.0f;
        position = position > 0.0f ? position : 0.0f; // NaN too
        position = position < 512.0f ? position : 512.0f;
        std::int32_t n = std::int32_t(position);
        // Input 0.5 gives position 512: n is held at 511 and f becomes 1, so the blend uses entry
        // 512 without reading 513.
        n = n < 511 ? n : 511;
        const float f = position - float(n);
        const float a = table[n], b = table[n + 1];
        output[j] = a + f * (b - a);
    }
}

PlainLoopChoice plainLoop(int which) {
    const bool avx2 = hasAvx2AndFma();
    switch (which) {
    case 0: return {"scalar", "plain scalar loop, branch-free", &plainScalar};
    case 1:
        return {"gcc-avx2", "the same loop left to the compiler, -O3 -mavx2 -mfma",
                avx2 ? &plainScalarAvx2 : nullptr};
    case 2:
        return {"gather", "AVX2 by hand: one 64-bit gather per pair of entries, a + f (b - a) by FMA",
                avx2 ? &plainGatherAvx2 : nullptr};
    case 3:
        return {"gather-safe", "the same with the blend that cannot overflow, a - f a + f b",
                avx2 ? &plainGatherSafeAvx2 : nullptr};
    default: return {"", "", nullptr};
    }
}

} // namespace vl::host
