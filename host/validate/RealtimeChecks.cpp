// What the process routines may not do on the audio thread: allocate from the heap, leave the caller's
// floating-point control (rounding mode, flush-to-zero) changed, or call the host for anything but
// request 10.
#include "host/AllocationCounter.h"
#include "host/validate/Checks.h"
#include "host/validate/CurveText.h"
#include "host/validate/ProcessorRig.h"
#include "host/validate/TestSignals.h"

#include <cfenv>
#include <cstdio>

#if defined(__i386__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace vl::host::validate {
namespace {

constexpr std::int32_t block = 512;

Outcome noAllocationInRoutines(Context& context) {
#if defined(_WIN32)
    (void)context;
    return skip(
        "the module links its own runtime here, so its allocations never reach this host's operator new");
#else
    Host host(context.library());
    auto probe = host.newInstance();
    startCountingAllocations();
    probe->createProcessor(64);
    const AllocationCount making = stopCountingAllocations();
    if (making.allocations == 0)
        return fail("the counting operator new saw no allocation while the module made a processor: the hook "
                    "does not reach the module");

    ProcessorRig rig(host, block, shapeText(randomCurve(context.random())));
    fillMixed(rig.input(), block, context.random());
    for (std::int32_t state : {VL_PLUG_STEADY, VL_PLUG_STREAMING}) {
        rig.setInputState(state);
        for (int k = 0; k < 8; ++k) // past the countdown, so that request 10 is among the counted stretches
            rig.process(0, block);
        startCountingAllocations();
        for (int k = 0; k < 64; ++k) {
            const std::int32_t offset = context.uniform(0, block - 1);
            rig.process(offset, context.uniform(0, block - offset));
        }
        const AllocationCount during = stopCountingAllocations();
        if (during.allocations || during.releases)
            return fail(std::string(state == VL_PLUG_STREAMING ? "the continuous" : "the countdown") +
                        " routine made " + std::to_string(during.allocations) + " allocations and " +
                        std::to_string(during.releases) + " releases in 64 stretches");
    }
    return pass();
#endif
}

// The caller's floating-point control: the C rounding mode and, on x86, the x87 control word and the
// SSE control bits (status flags left out: a routine may raise them).
struct FloatControl {
    int rounding = 0;
    unsigned x87 = 0;
    unsigned sse = 0;

    bool operator==(const FloatControl& o) const {
        return rounding == o.rounding && x87 == o.x87 && sse == o.sse;
    }
};

FloatControl readControl() {
    FloatControl control;
    control.rounding = std::fegetround();
#if defined(__i386__) || defined(__x86_64__)
    unsigned short word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    control.x87 = word;
    control.sse = _mm_getcsr() & ~0x3Fu;
#endif
    return control;
}

std::string describe(const FloatControl& c) {
    char text[80];
    std::snprintf(text, sizeof text, "rounding %d, x87 control %#x, SSE control %#x", c.rounding, c.x87,
                  c.sse);
    return text;
}

Outcome roundingModeRestored(Context& context) {
    Host host(context.library());
    ProcessorRig rig(host, block, shapeText(randomCurve(context.random())));
    fillMixed(rig.input(), block, context.random());
    const FloatControl original = readControl();
    Problem problem;
    for (int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        for (bool flushToZero : {false, true}) {
            for (std::int32_t state : {VL_PLUG_STEADY, VL_PLUG_STREAMING}) {
                rig.setInputState(state);
                for (std::int32_t count : {block, 1, 0, -3}) {
                    std::fesetround(mode);
#if defined(__i386__) || defined(__x86_64__)
                    if (flushToZero)
                        _mm_setcsr(_mm_getcsr() | 0x8040u); // flush-to-zero and denormals-are-zero
#endif
                    const FloatControl before = readControl();
                    rig.process(0, count);
                    const FloatControl after = readControl();
                    std::fesetround(FE_TONEAREST);
#if defined(__i386__) || defined(__x86_64__)
                    _mm_setcsr(original.sse);
#endif
                    if (!problem && !(after == before))
                        problem =
                            std::string(state == VL_PLUG_STREAMING ? "the continuous" : "the countdown") +
                            " routine over " + std::to_string(count) + " samples was called with " +
                            describe(before) + " and returned with " + describe(after);
                }
            }
        }
    }
    return outcomeOf(problem);
}

Outcome routinesMakeOnlyRequest10(Context& context) {
    Host host(context.library());
    ProcessorRig rig(host, block, shapeText(randomCurve(context.random())));
    fillMixed(rig.input(), block, context.random());
    RequestLog& log = rig.processor().log();
    for (std::int32_t state : {VL_PLUG_STEADY, VL_PLUG_STREAMING}) {
        rig.setInputState(state);
        log.enable();
        log.clear();
        for (int k = 0; k < 16; ++k)
            rig.process(0, context.uniform(0, block));
        for (const Request& r : log.all())
            if (r.opcode != VL_PROCESSOR_REQ_OUTPUT_SETTLED || state == VL_PLUG_STREAMING)
                return fail(std::string(state == VL_PLUG_STREAMING ? "the continuous" : "the countdown") +
                            " routine made request " + std::to_string(r.opcode));
        log.enable(false);
    }
    return pass();
}

} // namespace

std::vector<Check> realtimeChecks() {
    return {{"realtime.noHeapAllocationInRoutines", noAllocationInRoutines},
            {"realtime.floatControlRestored", roundingModeRestored},
            {"realtime.routinesMakeOnlyRequest10", routinesMakeOnlyRequest10}};
}

} // namespace vl::host::validate
