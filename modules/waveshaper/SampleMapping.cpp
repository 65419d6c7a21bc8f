#include "waveshaper/SampleMapping.h"

#include "waveshaper/SampleMappers.h"

#include <atomic>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace vl {

namespace mappers {

namespace {

// The register state the system saves on a thread switch (XCR0): bits 1 and 2 for the 128- and 256-bit
// registers, 5 to 7 for the mask registers and the upper halves of the 512-bit ones.
constexpr unsigned vectorState = 0x06, wideVectorState = 0xE6;

// CPUID leaf 7's EBX where the processor and the system both have the registers of mask, else 0.
unsigned extendedFeatures(unsigned stateMask) {
#if defined(__i386__) || defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return 0;
    constexpr unsigned osxsave = 1u << 27, avx = 1u << 28;
    if ((ecx & (osxsave | avx)) != (osxsave | avx)) return 0;
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if ((low & stateMask) != stateMask) return 0;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return 0;
    return ebx;
#else
    (void)stateMask;
    return 0;
#endif
}

} // namespace

// The processor's own answer: the instruction set and that the system saves its registers. The AVX2 mapper
// uses FMA too, which every processor with AVX2 has but that CPUID names apart.
bool hasAvx2() {
#if defined(__i386__) || defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & (1u << 12))) return false;
#endif
    return extendedFeatures(vectorState) & (1u << 5);
}

bool hasAvx512() {
    return extendedFeatures(wideVectorState) & (1u << 16);
}

} // namespace mappers

SampleMapperChoice sampleMapper(int which) {
    switch (which) {
    case 0: return {"SSE2", &mappers::mapSse2, &mappers::processSse2};
    case 1:
        if (!mappers::hasAvx2()) return {"AVX2", nullptr, nullptr};
        return {"AVX2", &mappers::mapAvx2, &mappers::processAvx2};
    case 2:
        if (!mappers::hasAvx512()) return {"AVX-512", nullptr, nullptr};
        return {"AVX-512", &mappers::mapAvx512, &mappers::processAvx512};
    default: return {"", nullptr, nullptr};
    }
}

namespace {

// The index forceSampleMapper set, or -1 for the fastest.
std::atomic<int> forced{-1};

// The highest index from which down that this processor runs.
int runnableFrom(int which) {
    for (; which > 0; --which)
        if (sampleMapper(which).map) return which;
    return 0;
}

} // namespace

SampleMapperChoice fastestSampleMapper() {
    return sampleMapper(runnableFrom(sampleMapperCount - 1));
}

SampleMapperChoice chosenSampleMapper() {
    const int which = forced.load(std::memory_order_relaxed);
    return which < 0 ? fastestSampleMapper() : sampleMapper(which);
}

int forceSampleMapper(int which) {
    const int chosen =
        which < 0 ? -1 : runnableFrom(which < sampleMapperCount ? which : sampleMapperCount - 1);
    forced.store(chosen, std::memory_order_relaxed);
    return chosen < 0 ? runnableFrom(sampleMapperCount - 1) : chosen;
}

} // namespace vl
