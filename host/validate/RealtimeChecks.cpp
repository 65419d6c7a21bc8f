// What the process routines and the event entry may not do on the audio thread: allocate from the heap; and
// what the routines may not do besides: leave the caller's floating-point control (rounding mode,
// flush-to-zero) changed, or call the host for anything but request 10.
#include "testkit/ShapeTexts.h"
#include "validate/Checks.h"
#include "validate/CurveText.h"
#include "validate/Describe.h"
#include "validate/HeapCount.h"
#include "validate/ProcessorRig.h"
#include "validate/TestSignals.h"

#include <cfenv>
#include <cstdio>

#if defined(__i386__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace vl::host::validate {
namespace {

constexpr std::int32_t block = 512;

// Why the allocation count would not see the module's allocations; nothing when it does.
Problem countReachesTheModule(Host& host) {
    if (auto why = countTheModuleHeap(host.library()))
        return "the count cannot see the module's heap: " + *why;
    auto probe = host.newInstance();
    startCountingHeap();
    probe->createProcessor(64);
    const AllocationCount making = stopCountingHeap();
    if (making.allocations == 0)
        return std::string("the count saw no allocation while the module made a processor: the hook does not "
                           "reach the module");
    return std::nullopt;
}

Outcome noAllocationInRoutines(Context& context) {
    Host host(context.library(), context.pinTexts());
    if (Problem p = countReachesTheModule(host)) return fail(*p);

    ProcessorRig rig(host, block, shapeText(randomCurve(context.random())));
    fillMixed(rig.input(), block, context.random());
    for (std::int32_t state : {VL_PLUG_STEADY, VL_PLUG_STREAMING}) {
        rig.setInputState(state);
        for (int k = 0; k < 8; ++k) // past the countdown, so that request 10 is among the counted stretches
            rig.process(0, block);
        startCountingHeap();
        for (int k = 0; k < 64; ++k) {
            const std::int32_t offset = context.uniform(0, block - 1);
            rig.process(offset, context.uniform(0, block - offset));
        }
        const AllocationCount during = stopCountingHeap();
        if (during.allocations || during.releases)
            return fail(std::string(state == VL_PLUG_STREAMING ? "the continuous" : "the countdown") +
                        " routine made " + std::to_string(during.allocations) + " allocations and " +
                        std::to_string(during.releases) + " releases in 64 stretches");
    }
    return pass();
}

// Events reach the processor on the audio thread, between stretches: a report of the first text pin (the
// waveshaper rebuilds its table from the new text), input reports that switch the routine, and the types 2
// and 21, through the event entry as the host delivers them. The host's own part (texts, pin variables) is
// done before counting.
Outcome noAllocationInEvents(Context& context) {
    Host host(context.library(), context.pinTexts());
    if (Problem p = countReachesTheModule(host)) return fail(*p);

    ProcessorRig rig(host, block, shapeText(randomCurve(context.random())));
    Processor& processor = rig.processor();
    // The first text pin and the first audio input, each with its plug.
    const PinInfo* shape = nullptr;
    const PinInfo* input = nullptr;
    for (const PinInfo& pin : processor.pins()) {
        if (!shape && pin.isText() && pin.plug >= 0) shape = &pin;
        if (!input && pin.isAudio() && pin.direction == VL_PIN_IN && pin.plug >= 0) input = &pin;
    }
    if (!shape && !input) return skip("the module has neither a text pin nor an audio input with a plug");
    const std::vector<std::string> texts = {shapeText(randomCurve(context.random())),
                                            testkit::identityShape,
                                            shapeText(randomCurve(context.random())),
                                            "",
                                            "(-5,-5)(0,1)(5,5)",
                                            shapeText(randomCurve(context.random()))};
    // Warmed up once, so that what the host sizes on a first request is not counted.
    if (shape) processor.setPlugState(shape->plug, VL_PLUG_CHANGED);

    auto counted = [&](const HostEvent& event, const std::string& what) -> Problem {
        startCountingHeap();
        processor.post(event);
        const AllocationCount during = stopCountingHeap();
        if (during.allocations || during.releases)
            return what + " made " + std::to_string(during.allocations) + " allocations and " +
                   std::to_string(during.releases) + " releases in the event entry";
        return std::nullopt;
    };
    HostEvent event = {};
    for (const std::string& text : texts) {
        if (!shape) break;
        rig.instance().pins().setText(shape->index, text);
        processor.pointTextPin(shape->index);
        Processor::makePlugStateEvent(event, shape->plug, VL_PLUG_CHANGED);
        if (Problem p = counted(event, "a report of pin " + std::to_string(shape->index) + " holding " +
                                           quoted(text)))
            return fail(*p);
    }
    for (std::int32_t state : {VL_PLUG_STREAMING, VL_PLUG_STEADY, VL_PLUG_CHANGED, VL_PLUG_STREAMING}) {
        if (!input) break;
        Processor::makePlugStateEvent(event, input->plug, state);
        if (Problem p = counted(event, "an input report of state " + std::to_string(state))) return fail(*p);
    }
    for (int k = 0; k < 4; ++k) {
        if (Problem p = counted(HostEvent{context.bits(), VL_EVENT_TYPE_2, SignedWord(context.bits()),
                                          context.bits(), Word(context.bits()), 0},
                                "an event of type 2"))
            return fail(*p);
        // A routine the processor never scheduled: the processor finds it is not its own and runs nothing.
        if (Problem p = counted(
                HostEvent{context.bits(), VL_EVENT_SCHEDULED_CALL, 0, 0, Word(&noAllocationInEvents), 0},
                "an event of type 21"))
            return fail(*p);
    }
    return pass();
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
    Host host(context.library(), context.pinTexts());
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
    Host host(context.library(), context.pinTexts());
    ProcessorRig rig(host, block, shapeText(randomCurve(context.random())));
    fillMixed(rig.input(), block, context.random());
    RequestLog& log = rig.processor().log();
    for (std::int32_t state : {VL_PLUG_STEADY, VL_PLUG_STREAMING}) {
        rig.setInputState(state);
        log.enable();
        log.clear();
        for (int k = 0; k < 16; ++k) // an empty stretch and a one-sample one among them
            rig.process(0, k == 0 ? 0 : k == 1 ? 1 : context.uniform(0, block));
        // "Output settled" is the one request a routine may make.
        for (const Request& r : log.all())
            if (r.opcode != VL_PROCESSOR_REQ_OUTPUT_SETTLED)
                return fail(std::string(state == VL_PLUG_STREAMING ? "the continuous" : "the countdown") +
                            " routine made request " + std::to_string(r.opcode));
        log.enable(false);
    }
    return pass();
}

} // namespace

std::vector<Check> realtimeChecks() {
    return {{"realtime.noHeapAllocationInRoutines", noAllocationInRoutines},
            {"realtime.noHeapAllocationInEvents", noAllocationInEvents},
            {"realtime.floatControlRestored", roundingModeRestored},
            {"realtime.routinesMakeOnlyRequest10", routinesMakeOnlyRequest10}};
}

} // namespace vl::host::validate
