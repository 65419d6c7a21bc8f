// Samples through the processor: hostile values, noise and arbitrary bit patterns (also through one
// processor over a long run), every block size from 1 to 8192 (sampled) cut into random stretches. For any
// module every output sample of the stretch is written, and the input and everything outside the stretch
// stay untouched. The waveshaper's versions of the same checks hold each output sample to its table too (an
// entry or a blend of two neighbouring entries), and in countdown mode request 10 must follow exactly the
// stretches that reach a block's worth of samples.
#include "testkit/ShapeTexts.h"
#include "testkit/TransferOracle.h"
#include "validate/Checks.h"
#include "validate/CrashGuard.h"
#include "validate/CurveText.h"
#include "validate/Describe.h"
#include "validate/ModuleLayout.h"
#include "validate/ProcessorRig.h"
#include "validate/TestSignals.h"

#include <cmath>
#include <limits>

namespace vl::host::validate {
namespace {

const char* const flatTop = "(-5,5)(-4,5)(-3,5)(-2,5)(-1,5)(0,5)(1,5)(2,5)(3,5)(4,5)(5,5)";
const char* const leftHalf = "(-5.0,-5.0)(-4.0,-4.0)(-3.0,-3.0)(-2.0,-2.0)(-1.0,-1.0)(0.0,0.0)";

// Curves whose tables are finite: the straight line, a flat top, a partial text, random ones, and one far
// outside the grid in y.
std::vector<std::string> curves(Context& context) {
    std::vector<std::string> texts = {testkit::identityShape, flatTop, leftHalf};
    for (int k = 0; k < 3; ++k)
        texts.push_back(shapeText(randomCurve(context.random())));
    WholeCurve wild = randomCurve(context.random());
    for (auto& point : wild)
        point[1] = context.uniform(-10000, 10000);
    texts.push_back(shapeText(wild));
    return texts;
}

Problem stretchProblem(ProcessorRig& rig, std::int32_t offset, std::int32_t count) {
    return rig.processChecked(offset, count);
}

std::string modeName(std::int32_t state) {
    return state == VL_PLUG_STREAMING ? "continuous" : "countdown";
}

Outcome hostileInputs(Context& context, bool table) {
    if (!ModuleLayout::of(context.library()).audioInput) return skip(noAudioInput);
    Host host(context.library(), context.pinTexts());
    const std::vector<float> hostile = hostileSamples();
    const std::int32_t block = std::int32_t(hostile.size());
    const float after[] = {std::nanf(""), std::numeric_limits<float>::infinity(), 1.0e30f};
    for (const std::string& curve : curves(context)) {
        CrashGuard::doing("curve " + curve);
        ProcessorRig rig(host, block, curve);
        if (table) {
            rig.holdToTable();
            if (Problem p = rig.noTable()) return fail(*p);
            if (int n = firstNonFiniteEntry(rig.table()); n >= 0)
                return fail("the curve " + quoted(curve) + " built a non-finite entry " + std::to_string(n));
        }
        std::copy(hostile.begin(), hostile.end(), rig.input());
        for (std::int32_t state : {VL_PLUG_STREAMING, VL_PLUG_STEADY}) {
            rig.setInputState(state);
            for (float beyond : after) {
                if (table) // never written by the module, never to be read
                    rig.table()[transferTableLastEntry + 1] = beyond;
                if (Problem p = stretchProblem(rig, 0, block))
                    return fail(modeName(state) + " mode, curve " + quoted(curve) + ", entry " +
                                std::to_string(transferTableLastEntry + 1) + " " + number(beyond) + ": " +
                                *p);
            }
        }
    }
    return pass();
}

// A block cut into random stretches, one after the other, and a few more at random places.
Problem randomStretches(ProcessorRig& rig, Context& context, const std::string& where) {
    const std::int32_t block = rig.blockSize();
    for (std::int32_t offset = 0; offset < block;) {
        const std::int32_t rest = block - offset;
        const std::int32_t count =
            context.uniform(0, 3) == 0 ? rest : context.uniform(1, std::min(rest, 1 + block / 4));
        if (Problem p = stretchProblem(rig, offset, count))
            return where + ", stretch [" + std::to_string(offset) + ", " + std::to_string(offset + count) +
                   "): " + *p;
        offset += count;
    }
    for (int k = 0; k < 3; ++k) {
        const std::int32_t offset = context.uniform(0, block - 1);
        const std::int32_t count = context.uniform(1, block - offset);
        if (Problem p = stretchProblem(rig, offset, count))
            return where + ", stretch [" + std::to_string(offset) + ", " + std::to_string(offset + count) +
                   "): " + *p;
    }
    return std::nullopt;
}

Outcome noiseAndBitPatterns(Context& context, bool table) {
    if (!ModuleLayout::of(context.library()).audioInput) return skip(noAudioInput);
    Host host(context.library(), context.pinTexts());
    for (int round = 0; round < 48; ++round) {
        const std::string curve = shapeText(randomCurve(context.random()));
        ProcessorRig rig(host, 1024, curve);
        if (table) rig.holdToTable();
        if (Problem p = table ? rig.noTable() : std::nullopt) return fail(*p);
        fillMixed(rig.input(), 1024, context.random());
        for (std::int32_t state : {VL_PLUG_STEADY, VL_PLUG_STREAMING}) {
            rig.setInputState(state);
            CrashGuard::doing(modeName(state) + " mode, curve " + curve);
            if (Problem p = randomStretches(rig, context, modeName(state) + " mode, curve " + quoted(curve)))
                return fail(*p);
        }
    }
    // One processor through a long run, as in playback: a thousand stretches, new noise every block, the
    // input's state changing now and then. State that drifts or a counter that overflows shows here.
    ProcessorRig rig(host, 256, shapeText(randomCurve(context.random())));
    if (table) rig.holdToTable();
    for (int k = 0; k < 1000; ++k) {
        if (k % 64 == 0) rig.setInputState(k % 128 ? VL_PLUG_STEADY : VL_PLUG_STREAMING);
        if (k % 4 == 0) fillMixed(rig.input(), 256, context.random());
        const std::int32_t offset = 64 * (k % 4);
        if (Problem p = stretchProblem(rig, offset, 64))
            return fail("stretch " + std::to_string(k) + " of a long run: " + *p);
    }
    return pass();
}

std::vector<std::int32_t> sampledBlockSizes(Context& context) {
    std::vector<std::int32_t> sizes = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33};
    for (std::int32_t power = 64; power <= 8192; power *= 2) {
        sizes.push_back(power - 1);
        sizes.push_back(power);
        if (power < 8192) sizes.push_back(power + 1);
    }
    for (int k = 0; k < 8; ++k)
        sizes.push_back(context.uniform(1, 8192));
    return sizes;
}

Outcome blockSizes(Context& context, bool table) {
    const ModuleLayout layout = ModuleLayout::of(context.library());
    if (!layout.audioInput && !layout.audioOutput) return skip(noAudioPin);
    Host host(context.library(), context.pinTexts());
    for (std::int32_t block : sampledBlockSizes(context)) {
        const std::string curve = shapeText(randomCurve(context.random()));
        CrashGuard::doing("block size " + std::to_string(block) + ", curve " + curve);
        ProcessorRig rig(host, block, curve);
        if (table) rig.holdToTable();
        if (Problem p = table ? rig.noTable() : std::nullopt) return fail(*p);
        fillMixed(rig.input(), block, context.random());
        for (std::int32_t state : {VL_PLUG_STEADY, VL_PLUG_STREAMING}) {
            rig.setInputState(state);
            const std::string where =
                "block size " + std::to_string(block) + ", " + modeName(state) + " mode";
            if (Problem p = stretchProblem(rig, 0, block)) return fail(where + ", the whole block: " + *p);
            if (Problem p = randomStretches(rig, context, where)) return fail(*p);
        }
    }
    return pass();
}

// Request 10 after a stretch: exactly when the samples since the countdown was armed reach the block size.
Problem countdown(ProcessorRig& rig, Context& context, std::int64_t armed, const std::string& where) {
    RequestLog& log = rig.processor().log();
    std::int64_t since = armed;
    const std::int32_t block = rig.blockSize();
    for (int k = 0; since < 3 * std::int64_t(block) && k < 64; ++k) {
        const std::int32_t count = context.uniform(1, block);
        log.clear();
        rig.process(0, count);
        since += count;
        int settled = 0;
        for (const Request& r : log.all()) {
            if (r.opcode == VL_PROCESSOR_REQ_OUTPUT_SETTLED)
                ++settled;
            else
                return where + ": a stretch made request " + std::to_string(r.opcode);
        }
        const int expected = since >= block ? 1 : 0;
        if (settled != expected)
            return where + ": after " + std::to_string(since) + " samples of a block of " +
                   std::to_string(block) + " the stretch of " + std::to_string(count) + " made " +
                   std::to_string(settled) + " requests 10, expected " + std::to_string(expected);
    }
    return std::nullopt;
}

Outcome countdownSettles(Context& context) {
    Host host(context.library(), context.pinTexts());
    std::vector<std::int32_t> sizes = {1, 7, 64, 1024};
    for (int k = 0; k < 3; ++k)
        sizes.push_back(context.uniform(1, 4096));
    for (std::int32_t block : sizes) {
        ProcessorRig rig(host, block, shapeText(randomCurve(context.random())));
        fillMixed(rig.input(), block, context.random());
        rig.processor().log().enable();
        const std::string where = "block size " + std::to_string(block);
        rig.setInputState(VL_PLUG_STEADY);
        if (Problem p = countdown(rig, context, 0, where + ", after an input report")) return fail(*p);
        rig.setShape(shapeText(randomCurve(context.random()))); // re-arms the countdown
        if (Problem p = countdown(rig, context, 0, where + ", after a new curve")) return fail(*p);
        rig.setInputState(VL_PLUG_STREAMING);
        for (int k = 0; k < 8; ++k) {
            rig.processor().log().clear();
            rig.process(0, context.uniform(1, block));
            if (!rig.processor().log().all().empty())
                return fail(where + ", continuous mode: a stretch made request " +
                            std::to_string(rig.processor().log().all()[0].opcode));
        }
    }
    return pass();
}

// The same check on any module, or held to the waveshaper's table as well.
Check variant(const char* name, Outcome (*run)(Context&, bool), bool table) {
    return {name, [run, table](Context& context) { return run(context, table); }};
}

} // namespace

std::vector<Check> signalChecks() {
    return {variant("signals.hostileInputs", hostileInputs, false),
            variant("signals.noiseAndBitPatterns", noiseAndBitPatterns, false),
            variant("signals.blockSizes", blockSizes, false)};
}

std::vector<Check> waveshaperSignalChecks() {
    return {variant("waveshaper.hostileInputs", hostileInputs, true),
            variant("waveshaper.noiseAndBitPatterns", noiseAndBitPatterns, true),
            variant("waveshaper.blockSizes", blockSizes, true),
            {"waveshaper.countdownSettles", countdownSettles}};
}

} // namespace vl::host::validate
