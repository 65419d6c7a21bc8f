#include "processor/SampleMapping.h"

#include "processor/SampleMappers.h"

namespace vl {

namespace mappers {

// The processor's own answer: the instruction set and that the system saves its registers.
bool hasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

bool hasAvx512() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}

} // namespace mappers

namespace {

SampleMapper choose() {
    for (int which = sampleMapperCount - 1; which > 0; --which)
        if (const SampleMapper map = sampleMapper(which).map) return map;
    return &mappers::mapSse2;
}

const SampleMapper fastest = choose();

} // namespace

SampleMapperChoice sampleMapper(int which) {
    switch (which) {
    case 0: return {"SSE2", &mappers::mapSse2};
    case 1: return {"AVX2", mappers::hasAvx2() ? &mappers::mapAvx2 : nullptr};
    case 2: return {"AVX-512", mappers::hasAvx512() ? &mappers::mapAvx512 : nullptr};
    default: return {"", nullptr};
    }
}

SampleMapper fastestSampleMapper() {
    return fastest;
}

} // namespace vl
