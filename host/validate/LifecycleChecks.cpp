// Objects through their whole life in every order the host may take: many create/open/close cycles, calls
// before the rate is set, before the first pin report, stretches of no samples, events outside the plugs,
// for any module. The waveshaper's own: after a block size change, editors used before they are
// initialised, many instances at once and the tables they share.
#include "testkit/ShapeTexts.h"
#include "validate/Checks.h"
#include "validate/CrashGuard.h"
#include "validate/CurveText.h"
#include "validate/Describe.h"
#include "validate/DragSession.h"
#include "validate/HeapCount.h"
#include "validate/ProcessorRig.h"
#include "validate/TestSignals.h"
#include "validate/WaveshaperExpectations.h"

#include "testkit/TransferOracle.h"

#include "core/PanelCanvas.h"
#include "validate/LibraryDriver.h"
#include "validate/ModuleLayout.h"
#include "validate/RecordWords.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>

namespace vl::host::validate {
namespace {

// Input reports in every state a host may send, repeated, and two it should not (7 and -1).
constexpr std::int32_t inputReportStates[] = {
    VL_PLUG_STREAMING, VL_PLUG_CHANGED, VL_PLUG_STEADY, VL_PLUG_STREAMING, VL_PLUG_STREAMING, 7, -1};

// Sample rates a host should never send, then block sizes of -1, 2^30 and last 0: the processor lives on.
void tellOddRatesAndSizes(ProcessorRig& rig) {
    for (float rate : {0.0f, -1.0f, std::nanf(""), std::numeric_limits<float>::infinity(), 1.0e9f})
        rig.processor().dispatch(VL_PROCESSOR_OP_SET_SAMPLE_RATE, 0, 0, nullptr, rate);
    // Size 0 has to stay last, because the order "block size 0 settles every stretch" calls this
    // and then expects request 10 after each stretch.
    for (std::int32_t size : {-1, 1 << 30, 0})
        rig.processor().dispatch(VL_PROCESSOR_OP_SET_BLOCK_SIZE, 0, size, nullptr, 0.0f);
}

constexpr int cycles = 1000;
constexpr int warmCycles = 10; // the host's own one-off allocations settle in these
// The net count allowed over the 990 counted cycles. A block lost in each cycle would net 990, and
// one lost just in the editor cycles that paint (k = 50, 100, up to 950) would still net 19, so
// both are caught.
constexpr long leakAllowance = 10;

// A stretch through the current routine, with guards and blends checked.
Problem processBlock(ProcessorRig& rig, std::int32_t offset, std::int32_t count) {
    return rig.processChecked(offset, count);
}

// How many of the stretches ended with request 10, as a pattern of 0 and 1.
std::string settledPattern(ProcessorRig& rig, std::int32_t stretch, int stretches) {
    std::string pattern;
    // The log is cleared before each stretch, so each character speaks for its own stretch alone:
    // "0001" means that request 10 first came with the fourth. The log is left disabled and empty
    // for the caller.
    RequestLog& log = rig.processor().log();
    log.enable();
    for (int k = 0; k < stretches; ++k) {
        log.clear();
        rig.process(0, stretch);
        bool settled = false;
        for (const Request& r : log.all())
            settled = settled || r.opcode == VL_PROCESSOR_REQ_OUTPUT_SETTLED;
        pattern += settled ? '1' : '0';
    }
    log.enable(false);
    log.clear();
    return pattern;
}

Problem leakCheck(const AllocationCount& count, const char* what) {
    // More releases than allocations gives a negative net, which passes: a cycle begun before the
    // count may free its blocks within it.
    long net = count.allocations - count.releases;
    if (net <= leakAllowance) return std::nullopt;
    return std::to_string(count.allocations) + " allocations against " + std::to_string(count.releases) +
           " releases over " + std::to_string(cycles - warmCycles) + " " + what + " cycles: memory is lost";
}

Outcome processorCycles(Context& context) {
    // Has to come first: if the module's allocations cannot be counted, the net would be 0
    // whatever the module loses, and the check would pass for no reason.
    if (auto why = countTheModuleHeap(context.library()))
        return fail("the count cannot see the module: " + *why);
    Host host(context.library(), context.pinTexts());
    auto instance = host.newInstance();
    AllocationCount count;
    for (int k = 0; k < cycles; ++k) {
        // Counting starts ahead of the work of cycle 10, so cycles 10 to 999 are counted, which is
        // the 990 that leakCheck names in its message.
        if (k == warmCycles) startCountingHeap();
        // The text changes with every cycle, so a processor does not find the same curve in the
        // pin as the one before it did.
        instance->writePinText(0, k % 2 ? testkit::identityShape : "(-5,0)(5,1)");
        // Every third cycle (k = 2, 5, 8 and so on) takes the short life, to show whether closing
        // also frees what was made without open.
        if (k % 3 == 2) { // made and closed without being opened
            instance->removeProcessor(instance->createProcessor(64));
            continue;
        }
        Processor& processor = instance->addProcessor(44100.0f, 64);
        if (processor.recordWord(VL_WORD_INDEX(ProcessorHostRecord, magic)) != VL_PROCESSOR_MAGIC) {
            // Counting is switched on for the whole process, so it must be stopped before an early
            // return, or it would run on into the next check.
            stopCountingHeap();
            return fail("cycle " + std::to_string(k) + ": the record lost its magic after open");
        }
        if (k % 10 == 0) {
            // A module may have no audio input, in which case input() is null and the routine is
            // still called.
            if (float* input = processor.input()) std::fill_n(input, 64, 0.25f);
            callRoutine(processor, 0, 64);
        }
        instance->removeProcessor(processor);
    }
    // Stopped before leakCheck runs, so that the strings of its message are not counted.
    count = stopCountingHeap();
    return outcomeOf(leakCheck(count, "processor"));
}

Outcome editorCycles(Context& context) {
    if (!makesEditors(context.library())) return skip(noEditor);
    if (auto why = countTheModuleHeap(context.library()))
        return fail("the count cannot see the module: " + *why);
    Host host(context.library(), context.pinTexts());
    auto instance = host.newInstance();
    // This processor stays for the whole check and is made before counting starts, so the net
    // shows just what the editors leave behind, with a processor present on the same instance.
    instance->addProcessor(44100.0f, 64);
    AllocationCount count;
    for (int k = 0; k < cycles; ++k) {
        if (k == warmCycles) startCountingHeap();
        Editor& editor = instance->createEditor();
        if (k % 4 != 3) editor.initialise(); // now and then closed without initialise
        // A multiple of 50 leaves 0 or 2 when divided by 4, never 3, so the editor that is dragged
        // and painted here has been initialised by the line above. Keep that in mind when changing
        // either number.
        if (k % 50 == 0) {
            editor.mouseDown(50, 50);
            editor.mouseMove(52, 47);
            paintPanel(editor);
            editor.mouseUp(52, 47);
        }
        instance->closeEditor();
    }
    count = stopCountingHeap();
    return outcomeOf(leakCheck(count, "editor"));
}

// A plug-state event with state 1 for every text pin with a plug, as the host sends after a write.
void reportTextPins(Processor& processor) {
    for (const PinInfo& pin : processor.pins())
        if (pin.isText()) processor.reportPin(pin.index, VL_PLUG_CHANGED);
}

// Call orders for one processor; each returns what went wrong.
struct Order {
    // The name goes to the crash guard before the run and in front of the problem after it, so it
    // should read well in both places. An empty Problem means that the order passed.
    const char* name;
    std::function<Problem(Host&, Context&)> run;
};

// Call orders for any module.
const Order processorOrders[] = {
    {"a stretch before open",
     [](Host& host, Context& context) -> Problem {
         // RigStart::made leaves out open, so the routine runs on a processor that has been made
         // and no more.
         ProcessorRig rig(host, 128, std::string(), RigStart::made);
         fillMixed(rig.input(), 128, context.random());
         std::vector<float> copy = rig.inputCopy();
         rig.clearOutput();
         rig.process(0, 128);
         // The range 0, 0 is empty, so no output sample may have been written and the input must
         // still equal the copy taken before the call.
         return rig.untouchedOutside(0, 0, copy);
     }},
    {"open with no rate or block size, stretches before the first text pin report",
     [](Host& host, Context& context) -> Problem {
         ProcessorRig rig(host, 256, std::string(), RigStart::opened);
         fillMixed(rig.input(), 256, context.random());
         // This first stretch runs before any text pin has been reported, so the routine has to
         // manage with whatever it holds after open; the same stretch is repeated once the reports
         // have come.
         if (Problem p = processBlock(rig, 0, 256)) return p;
         reportTextPins(rig.processor());
         return processBlock(rig, 0, 256);
     }},
    {"stretches of no samples",
     [](Host& host, Context& context) -> Problem {
         ProcessorRig rig(host, 64);
         fillMixed(rig.input(), 64, context.random());
         // Both states are tried because a module may use a different routine for a steady input
         // than for a streaming one, and each has to cope with an empty count.
         for (std::int32_t state : {VL_PLUG_STEADY, VL_PLUG_STREAMING}) {
             rig.setInputState(state);
             for (std::int32_t count : {0, -1, -64}) {
                 std::vector<float> copy = rig.inputCopy();
                 rig.clearOutput();
                 // Starting at 8 leaves samples on both sides, so a routine that ran backwards on
                 // -1 or -64, or took them as huge counts, would spoil something that the next
                 // check sees.
                 rig.process(8, count);
                 if (Problem p = rig.untouchedOutside(0, 0, copy))
                     return "a stretch of " + std::to_string(count) + " samples: " + *p;
             }
         }
         return std::nullopt;
     }},
    {"input reports in every state",
     [](Host& host, Context& context) -> Problem {
         ProcessorRig rig(host, 64);
         fillMixed(rig.input(), 64, context.random());
         for (std::int32_t state : inputReportStates) {
             rig.setInputState(state);
             if (Problem p = processBlock(rig, 0, 64)) return p;
         }
         return std::nullopt;
     }},
    {"odd sample rates and block sizes",
     [](Host& host, Context& context) -> Problem {
         ProcessorRig rig(host, 64);
         fillMixed(rig.input(), 64, context.random());
         tellOddRatesAndSizes(rig);
         rig.setInputState(VL_PLUG_STEADY);
         // The last block size told is 0, yet 64 samples are asked for: the count of the call
         // decides how much is written, not the block size.
         return processBlock(rig, 0, 64);
     }},
    {"the routine in the record at every stage",
     [](Host& host, Context&) -> Problem {
         ProcessorRig rig(host, 64, std::string(), RigStart::made);
         // Compares three views of the routine at one moment: the one that opcode 13 leads to,
         // word 6 of the record, and the one the host goes by. It is called after every step of
         // the processor's life, since each step may make the module choose another routine.
         auto consistent = [&](const char* stage) -> Problem {
             Processor& p = rig.processor();
             const auto* reply =
                 reinterpret_cast<const Word*>(p.dispatch(VL_PROCESSOR_OP_GET_ROUTINE, 0, 0, nullptr, 0.0f));
             const Word word6 = p.recordWord(VL_WORD_INDEX(ProcessorHostRecord, currentRoutine));
             // The third word of the reply is itself a pointer, and the first word behind it is
             // the routine. Both pointers are tested before they are followed, so a module that
             // answers null fails the check instead of crashing it.
             if (!reply || !reply[2] || reinterpret_cast<const Word*>(reply[2])[0] != word6)
                 return std::string(stage) + ": opcode 13 does not name the routine in word 6";
             // The host's own routine follows the module's requests, so a difference here means
             // that the record was changed and the host was not told.
             if (Word(p.routine()) != word6)
                 return std::string(stage) + ": word 6 changed without request 22";
             return std::nullopt;
         };
         if (Problem p = consistent("made")) return p;
         rig.processor().open();
         if (Problem p = consistent("opened")) return p;
         reportTextPins(rig.processor());
         if (Problem p = consistent("after the text pin reports")) return p;
         rig.setInputState(VL_PLUG_STREAMING);
         if (Problem p = consistent("streaming")) return p;
         rig.setInputState(VL_PLUG_STEADY);
         return consistent("steady again");
     }},
};

// The waveshaper's own: its table, its countdown and its output's state.
const Order waveshaperOrders[] = {
    {"an empty pin builds the straight line",
     [](Host& host, Context&) -> Problem {
         Host emptyPins(host.library()); // an empty pin's curve, whatever texts the run gives
         ProcessorRig rig(emptyPins, 256, std::string(), RigStart::opened);
         // The rig is opened without a text report, so this event is what has the curve built from
         // the empty pin.
         rig.processor().reportPin(waveshaper::shapePin, VL_PLUG_CHANGED);
         if (Problem p = rig.noTable()) return p;
         for (int n = 0; n <= transferTableLastEntry; ++n) {
             // The line runs from -0.5 at entry 0 to 0.5 at the last entry, and each entry may
             // differ from it by 1.0e-6 at most.
             const float line = float(n) / float(transferTableLastEntry) - 0.5f;
             if (std::fabs(rig.table()[n] - line) > 1.0e-6f)
                 return "the empty pin built entry " + std::to_string(n) + " = " + number(rig.table()[n]) +
                        ", not the straight line";
         }
         return std::nullopt;
     }},
    {"a block size change after open",
     [](Host& host, Context&) -> Problem {
         ProcessorRig rig(host, 256);
         rig.processor().dispatch(VL_PROCESSOR_OP_SET_BLOCK_SIZE, 0, 64, nullptr, 0.0f);
         rig.setInputState(VL_PLUG_STEADY);
         std::string pattern = settledPattern(rig, 16, 6);
         // Four stretches of 16 make up the 64 samples of a block, so after three (48 samples) the
         // output is not yet settled, and from the fourth on request 10 follows every stretch.
         if (pattern != "000111")
             return "block size 64, stretches of 16: request 10 followed the stretches " + pattern +
                    ", expected 000111";
         rig.processor().dispatch(VL_PROCESSOR_OP_SET_BLOCK_SIZE, 0, 200, nullptr, 0.0f);
         // The steady report is repeated after the new size, so that the countdown begins again
         // under 200 samples instead of carrying on from the settled state.
         rig.setInputState(VL_PLUG_STEADY);
         pattern = settledPattern(rig, 64, 5);
         // 200 is no multiple of 64: three stretches give 192 samples, which is too few, and the
         // fourth passes the mark with 256. The countdown therefore has to cope with going below
         // zero.
         if (pattern != "00011")
             return "block size 200, stretches of 64: request 10 followed the stretches " + pattern +
                    ", expected 00011";
         return std::nullopt;
     }},
    {"a pin-0 report while the input streams",
     [](Host& host, Context& context) -> Problem {
         ProcessorRig rig(host, 64);
         rig.setInputState(VL_PLUG_STREAMING);
         const std::string shape = shapeText(randomCurve(context.random()));
         // Enabled after the streaming report, so the requests which that report itself causes are
         // not held against the new curve.
         rig.processor().log().enable();
         rig.setShape(shape);
         for (const Request& r : rig.processor().log().all())
             if (r.opcode == VL_PROCESSOR_REQ_PLUG_STATE || r.opcode == VL_PROCESSOR_REQ_ROUTINE_CHANGED)
                 return "the report made request " + std::to_string(r.opcode) + " while the input streams";
         // A second processor that had the same text from its start serves as the measure:
         // building the table in the middle of a stream must give the same bytes.
         ProcessorRig fresh(host, 64, shape);
         if (Problem p = rig.noTable() ? rig.noTable() : fresh.noTable()) return p;
         if (std::memcmp(rig.table(), fresh.table(), sizeof(float) * waveshaper::tableEntriesWritten) != 0)
             return "the table built while streaming differs from a fresh processor's for " + quoted(shape);
         return processBlock(rig, 0, 64);
     }},
    {"the output reports the input's state",
     [](Host& host, Context& context) -> Problem {
         ProcessorRig rig(host, 64);
         fillMixed(rig.input(), 64, context.random());
         for (std::int32_t state : inputReportStates) {
             rig.setInputState(state);
             // The state is passed on unchanged, even for 7 and -1, which a host should not send;
             // the module must not correct or drop them.
             if (rig.processor().reportedState(2) != state)
                 return "after an input report with state " + std::to_string(state) +
                        " the output reported " + std::to_string(rig.processor().reportedState(2));
         }
         return std::nullopt;
     }},
    {"block size 0 settles every stretch",
     [](Host& host, Context& context) -> Problem {
         ProcessorRig rig(host, 64);
         fillMixed(rig.input(), 64, context.random());
         tellOddRatesAndSizes(rig);
         rig.setInputState(VL_PLUG_STEADY);
         std::string pattern = settledPattern(rig, 16, 2);
         // With a block size of 0 there is nothing to count down, so the very first stretch
         // already settles and so does the next.
         if (pattern != "11")
             return "block size 0: request 10 followed the stretches " + pattern +
                    ", expected 11 (every one)";
         return processBlock(rig, 0, 64);
     }},
};

template <std::size_t n> Outcome inEveryOrder(Context& context, const Order (&orders)[n]) {
    // One host serves all the orders of a list, but each order makes a rig of its own, so a
    // processor left in an odd state does not reach the next order. The first problem ends the
    // list.
    Host host(context.library(), context.pinTexts());
    for (const Order& order : orders) {
        CrashGuard::doing(order.name);
        if (Problem p = order.run(host, context)) return fail(std::string(order.name) + ": " + *p);
    }
    return pass();
}

Outcome processorCallOrders(Context& context) {
    return inEveryOrder(context, processorOrders);
}

Outcome waveshaperCallOrders(Context& context) {
    return inEveryOrder(context, waveshaperOrders);
}

// Hosts that count more or fewer plugs than there are pins, give no shared array, or leave a text pin's
// variable unset: every plug-state event (and a null event) and stretch is taken without harm.
Problem rawHostOddities(Context& context) {
    struct Oddity {
        SignedWord plugs;
        bool arrays;
        bool textVariables;
    };
    // Events go to every position a host counts, and a few past it.
    const SignedWord pinPlugs = ModuleLayout::of(context.library()).plugs;
    // Covers the largest host below and one more: with 3 plugs that host counts 8, at positions 0
    // to 7, and events go to 0 to 8. Hosts that count fewer get the same events, most of them
    // beyond their count.
    const Word positions = Word(std::max<SignedWord>(6, pinPlugs + 6));
    for (Oddity odd : {Oddity{pinPlugs + 5, true, true}, Oddity{5, true, true}, Oddity{2, true, true},
                       Oddity{1, true, true}, Oddity{0, true, true}, Oddity{-1, true, true},
                       Oddity{3, false, true}, Oddity{3, true, false}}) {
        const std::string which = "a host counting " + std::to_string(odd.plugs) + " plugs" +
                                  (odd.arrays ? "" : ", giving no shared array") +
                                  (odd.textVariables ? "" : ", leaving the text pins' variables unset");
        CrashGuard::doing(which);
        // A new driver for every oddity, because the answers set on it stay. They are set before
        // the processor is made, so the module gets them from its first request on.
        LibraryDriver raw(context.library(), context.pinTexts());
        raw.answer(VL_PROCESSOR_REQ_PLUG_COUNT, odd.plugs);
        if (!odd.arrays) raw.answer(VL_PROCESSOR_REQ_SHARED_ARRAY, 0);
        raw.blockFill = 0.0f;
        ProcessorDriver processor = raw.makeProcessor();
        if (!processor.record()) return "makeModule(0, 1) answered null";
        std::vector<float> in(64), out(64);
        fillMixed(in.data(), 64, context.random());
        const char* text = "(-5,5)(5,-5)";
        for (std::int32_t pin = 0; pin < 256; ++pin) {
            PinProperties properties = {};
            // Pins are asked for in order until one is not answered with 1, which marks the end of
            // the table; 256 is just a bound for a module that never stops answering.
            if (processor.dispatch(VL_PROCESSOR_OP_GET_PIN_PROPERTIES, pin, 0, &properties) != 1) break;
            if (!properties.variable) continue;
            // With textVariables off, a text pin falls through to the audio test, which it fails,
            // so its variable keeps what the module put there.
            if (properties.datatype == VL_PIN_TEXT && odd.textVariables)
                *static_cast<const void**>(properties.variable) = text;
            else if (properties.datatype == VL_PIN_AUDIO)
                *static_cast<const void**>(properties.variable) =
                    properties.direction == VL_PIN_IN ? in.data() : out.data();
        }
        processor.open();
        processor.deliver(nullptr); // no event at all: nothing to read
        for (Word position = 0; position < positions; ++position) {
            for (std::int32_t state : {VL_PLUG_CHANGED, VL_PLUG_STREAMING, VL_PLUG_STEADY}) {
                processor.deliver(HostEvent{0, VL_EVENT_PLUG_STATE, state, 0, position, 0});
                processor.process(0, 64);
            }
        }
        // Closed by hand while in and out still exist: they are declared after the driver and
        // would be destroyed before it, leaving the module with pointers to freed buffers.
        processor.close();
    }
    return std::nullopt;
}

Outcome eventsOutsideThePlugs(Context& context) {
    Host host(context.library(), context.pinTexts());
    // For a plug-state event intValue carries the state and pointer carries the plug's position;
    // the other event types get arbitrary words in the same places.
    auto post = [](Processor& processor, Word type, Word intValue, Word extra, Word pointer) {
        processor.post(HostEvent{0, type, SignedWord(intValue), extra, pointer, 0});
    };
    {
        // Plug-state events before open, when there are no plugs yet.
        ProcessorRig rig(host, 64, std::string(), RigStart::made);
        // The events must be ignored or kept without harm: after open and the usual text reports,
        // the processor has to work as if they had not come.
        for (Word position : {Word(0), Word(1), Word(2)})
            post(rig.processor(), VL_EVENT_PLUG_STATE, 1, 0, position);
        rig.processor().open();
        reportTextPins(rig.processor());
        if (Problem p = processBlock(rig, 0, 64)) return fail("after events before open: " + *p);
    }
    if (Problem p = rawHostOddities(context)) return fail(*p);
    ProcessorRig rig(host, 64, shapeText(randomCurve(context.random())));
    fillMixed(rig.input(), 64, context.random());
    // The module's shared array, where it has one, is left as it was: all of it, at the length it asked for.
    std::int32_t length = 0;
    // Answers null for a module without a shared array; the copy is then empty and the comparison
    // further down is left out.
    const float* array = host.sharedArrays().find(rig.processor().sharedArrayName(), &length);
    const std::vector<float> table =
        array ? std::vector<float>(array, array + std::max(length, 0)) : std::vector<float>();
    const Word routine = rig.processor().recordWord(VL_WORD_INDEX(ProcessorHostRecord, currentRoutine));
    RequestLog& log = rig.processor().log();
    // Enabled once the rig is complete, so the log is empty at this point and any entry found
    // later was made by one of the events below.
    log.enable();
    // Outside the plugs: at or past the module's own plug count, or negative.
    const SignedWord plugs = rig.processor().plugCount();
    // For a module with 3 plugs these are 3, 4, 1003, the largest 32-bit value, -1, -4 and the
    // smallest 32-bit value. They catch a bound that is off by one and a test that forgets
    // negative positions.
    const SignedWord nowhere[] = {plugs,
                                  plugs + 1,
                                  plugs + 1000,
                                  std::numeric_limits<std::int32_t>::max(),
                                  -1,
                                  -plugs - 1,
                                  std::numeric_limits<std::int32_t>::min()};
    for (SignedWord position : nowhere) {
        // The position travels as a Word, so -1 arrives with every bit set; a module has to refuse
        // it whether it compares signed or unsigned.
        post(rig.processor(), VL_EVENT_PLUG_STATE, VL_PLUG_CHANGED, 0, Word(position));
        if (!log.all().empty())
            return fail("an event for position " + std::to_string(position) + ", outside the " +
                        std::to_string(plugs) + " plugs, made request " +
                        std::to_string(log.all()[0].opcode));
    }
    // The payload is random, so a module that followed the pointer of an event type it does not
    // handle would most likely crash here instead of passing by luck.
    for (Word type : {Word(1), Word(3), Word(7), Word(99), Word(-1)})
        post(rig.processor(), type, context.bits(), context.bits(), Word(context.bits()));
    post(rig.processor(), 2, context.bits(), context.bits(), Word(context.bits()));
    if (!log.all().empty())
        return fail("an event of another type made request " + std::to_string(log.all()[0].opcode));
    if (array && std::memcmp(table.data(), array, sizeof(float) * table.size()) != 0)
        return fail("an event outside the plugs or of another type changed the shared array");
    if (rig.processor().recordWord(VL_WORD_INDEX(ProcessorHostRecord, currentRoutine)) != routine)
        return fail("an event outside the plugs or of another type changed the routine");
    // A last stretch shows that the processor still works after all these events, beyond having
    // kept its array and routine.
    return outcomeOf(processBlock(rig, 0, 64));
}

Outcome editorCallOrders(Context& context) {
    Host host(context.library()); // what the editor does on empty pins: the run's texts stay out

    const GridCurve zeros{};
    {
        auto instance = host.newInstance();
        Editor& editor = instance->createEditor();
        editor.setPanelSize(100, 100);
        // The log is enabled after the panel size is set, so just the requests of the paint are
        // judged.
        editor.log().enable();
        paintPanel(editor);
        if (!editor.log().all().empty()) return fail("a paint before initialise made host requests");
        // Mouse calls before initialise drag the points the editor was made with, all at (0, 0).
        DragSession session(*instance, editor, zeros, Fidelity::exact);
        // The calls in the braces run from left to right and all of them run before the loop looks
        // at the first answer, so the whole sequence is played even when an early step fails, and
        // the earliest problem is reported. It starts with a move and a release that no press came
        // before.
        for (Problem p : {session.move({5, 5}), session.release({5, 5}), session.press({0, 0}),
                          session.move({30, 20}), session.move({-40, 300}), session.release({0, 0})})
            if (p) return fail("before initialise: " + *p);
        instance->closeEditor();
    }
    {
        auto instance = host.newInstance();
        Editor& editor = instance->createEditor();
        editor.setPanelSize(100, 100);
        // On an empty pin this report makes the editor write the identity shape into the pin, even
        // though it has not been initialised yet.
        editor.dispatch(VL_EDITOR_OP_PIN_CHANGED, 0, 0, nullptr, 0.0f);
        if (instance->pins().text(0) != testkit::identityShape)
            return fail("a pin report before initialise on an empty pin left it " +
                        quoted(instance->pins().text(0)));
        editor.initialise();
        // The second call must change nothing: a repeated initialise may not add to or reset the
        // text that the first one left.
        editor.initialise();
        if (instance->pins().text(0) != testkit::identityShape)
            return fail("initialising twice changed pin 0 to " + quoted(instance->pins().text(0)));
        DragSession session(*instance, editor, *readWrittenShape(testkit::identityShape), Fidelity::exact);
        const WholeCurve other = randomCurve(context.random());
        const Pixel five = handlePixel(session.curve()[5], editor.panel());
        // Because the list is evaluated in order, the later press looks up point 5 in the
        // session's curve after the earlier moves, so it takes hold of the point where the drag
        // left it and not at the pixel in five.
        for (Problem p :
             {session.press(five), session.move({five.x + 3, five.y - 7}),
              session.press({-50, -50}), // a press that misses ends the drag, not the capture
              session.move({five.x + 9, five.y}), session.release({0, 0}),
              session.press(handlePixel(session.curve()[5], editor.panel())), session.move({60, 40})})
            if (p) return fail("after initialise: " + *p);
        instance->writePinText(0, shapeText(other)); // someone else writes the pin in the middle of a drag
        // The session keeps its own copy of the curve to compare with, so it has to take in the
        // new text before the drag goes on; otherwise the following moves would be judged against
        // the old curve.
        if (Problem p = session.reload()) return fail(*p);
        for (Problem p : {session.move({62, 45}), session.move({10, 90})})
            if (p) return fail("after the host wrote the pin during a drag: " + *p);
        instance->closeEditor(); // closed in the middle of a drag
    }
    return pass();
}

Outcome manyInstances(Context& context) {
    constexpr int count = 64;
    constexpr std::int32_t block = 256;
    Host host(context.library(), context.pinTexts());
    std::vector<std::unique_ptr<ProcessorRig>> rigs;
    std::vector<std::string> shapes;
    std::vector<float> input(block);
    fillMixed(input.data(), block, context.random());
    for (int i = 0; i < count; ++i) {
        shapes.push_back(shapeText(randomCurve(context.random())));
        // Each rig brings an instance of its own, and holding it by pointer keeps its address when
        // the vector grows. An editor is opened on every one, so 64 processors and 64 editors are
        // alive at the same time.
        rigs.push_back(std::make_unique<ProcessorRig>(host, block, shapes.back()));
        Editor& editor = rigs.back()->instance().openEditor();
        editor.setPanelSize(100, 100);
    }
    // Compares every pair once, 2016 pairs for 64 instances. Two instances with one table would
    // overwrite each other's curve.
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < i; ++j)
            if (rigs[std::size_t(i)]->table() == rigs[std::size_t(j)]->table())
                return fail("instances " + std::to_string(j) + " and " + std::to_string(i) +
                            " share a table");
    // Each processor against a fresh one on the same text, made after all the others.
    auto compare = [&](int i) -> Problem {
        ProcessorRig& rig = *rigs[std::size_t(i)];
        // Built from the pin's present text, not from the list of shapes, so the same comparison
        // also holds after the drags have changed some texts.
        ProcessorRig alone(host, block, rig.instance().pins().text(0));
        if (Problem p = rig.noTable() ? rig.noTable() : alone.noTable()) return p;
        if (std::memcmp(rig.table(), alone.table(), sizeof(float) * waveshaper::tableEntriesWritten) != 0)
            return "instance " + std::to_string(i) +
                   " holds another table than a lone processor on its text " +
                   quoted(rig.instance().pins().text(0));
        for (ProcessorRig* r : {&rig, &alone}) {
            // Both processors get the same input again before every run, so nothing from an
            // earlier comparison can make their outputs differ.
            std::copy(input.begin(), input.end(), r->input());
            if (Problem p = processBlock(*r, 0, block)) return "instance " + std::to_string(i) + ": " + *p;
        }
        // Compared bit for bit, without tolerance: the same table and the same input must give the
        // same samples however many other instances exist.
        if (std::memcmp(rig.output(), alone.output(), sizeof(float) * block) != 0)
            return "instance " + std::to_string(i) + " processes otherwise than a lone processor on its text";
        return std::nullopt;
    };
    for (int i = 0; i < count; ++i)
        if (Problem p = compare(i)) return fail(*p);
    // Drags in some editors reach their own processor only.
    for (int round = 0; round < 8; ++round) {
        const int i = context.uniform(0, count - 1);
        ProcessorRig& rig = *rigs[std::size_t(i)];
        Editor& editor = *rig.instance().editor();
        // The session starts from what the pin holds now, because the same instance may be drawn
        // in more than one round.
        DragSession session(rig.instance(), editor, *readWrittenShape(rig.instance().pins().text(0)),
                            Fidelity::exact);
        const int point = context.uniform(0, 10);
        const Pixel at = handlePixel(session.curve()[std::size_t(point)], editor.panel());
        for (Problem p : {session.press(at),
                          session.move({at.x + context.uniform(-20, 20), at.y + context.uniform(-20, 20)}),
                          session.release({0, 0})})
            if (p) return fail("instance " + std::to_string(i) + ": " + *p);
        // The text that the drag wrote becomes the expected one for this instance, while those not
        // dragged keep the text they were made with.
        shapes[std::size_t(i)] = rig.instance().pins().text(0);
    }
    for (int i = 0; i < count; ++i) {
        if (rigs[std::size_t(i)]->instance().pins().text(0) != shapes[std::size_t(i)])
            return fail("a drag in another instance changed pin 0 of instance " + std::to_string(i));
        // For a dragged instance this shows that the new text reached its processor and rebuilt
        // the table; for the rest it shows that their tables stayed as they were.
        if (Problem p = compare(i)) return fail("after drags: " + *p);
    }
    return pass();
}

Outcome oneNameOneTable(Context& context) {
    constexpr std::int32_t block = 128;
    Host host(context.library(), context.pinTexts());
    std::unique_ptr<Instance> instance;
    // Makes instances until the number reaches 26, which is 1a in hexadecimal. With a number below
    // 10, a name written in decimal or with capital letters would look the same and go unnoticed.
    while (!instance || instance->number() < 0x1a) // a number with a letter in hexadecimal
        instance = host.newInstance();
    instance->writePinText(0, shapeText(randomCurve(context.random())));
    Processor& a = instance->addProcessor(44100.0f, block);
    Processor& b = instance->addProcessor(44100.0f, block);
    std::ostringstream expected;
    expected << waveshaper::tableNamePrefix << std::hex << instance->number();
    // The first test matters as much as the second: two null arrays would be equal and would pass
    // as one shared table.
    if (!a.sharedArray() || a.sharedArray() != b.sharedArray())
        return fail("two processors of one instance hold different tables");
    if (a.sharedArrayName() != expected.str())
        return fail("the table is named \"" + a.sharedArrayName() + "\", expected \"" + expected.str() +
                    "\"");
    auto other = host.newInstance();
    Processor& c = other->addProcessor(44100.0f, block);
    // The other instance has another number and so another name, which must lead to another array.
    if (c.sharedArray() == a.sharedArray()) return fail("two instances share one table");

    // Draws new random input on every call and feeds it to both processors. It holds a and b by
    // reference, so it must not be called once a has been removed.
    auto sameOutput = [&](const char* when) -> Problem {
        std::vector<float> input(block);
        fillMixed(input.data(), block, context.random());
        std::copy(input.begin(), input.end(), a.input());
        std::copy(input.begin(), input.end(), b.input());
        callRoutine(a, 0, block);
        callRoutine(b, 0, block);
        if (std::memcmp(a.output(), b.output(), sizeof(float) * block) != 0)
            return std::string(when) + ": two processors of one table give different output";
        return std::nullopt;
    };
    if (Problem p = sameOutput("after open")) return fail(*p);
    // Both processors hear of this write and build into the same array, so the table must end up
    // right for both whichever of them is told last.
    instance->writePinText(0, shapeText(randomCurve(context.random())));
    if (Problem p = sameOutput("after a new curve")) return fail(*p);
    // Kept before the removal, because a refers to a processor that no longer exists after it.
    const float* shared = a.sharedArray();
    instance->removeProcessor(a);
    if (b.sharedArray() != shared) return fail("closing one processor took the table from the other");
    const std::string shape = shapeText(randomCurve(context.random()));
    // A new curve is written after the partner has gone, to show that the remaining processor can
    // still write to the table and has not merely kept its address.
    instance->writePinText(0, shape);
    ProcessorRig alone(host, block, shape);
    if (Problem p = alone.noTable()) return fail(*p);
    if (std::memcmp(b.sharedArray(), alone.table(), sizeof(float) * waveshaper::tableEntriesWritten) != 0)
        return fail("after its partner closed, a processor builds another table than a lone one for " +
                    quoted(shape));
    return pass();
}

} // namespace

// These four ask for nothing that belongs to one module: they take plug counts and pins from the
// module itself, and skip the editor cycles when it makes no editor.
std::vector<Check> lifecycleChecks() {
    return {{"lifecycle.thousandProcessorCycles", processorCycles},
            {"lifecycle.thousandEditorCycles", editorCycles},
            {"lifecycle.processorCallOrders", processorCallOrders},
            {"lifecycle.eventsOutsideThePlugs", eventsOutsideThePlugs}};
}

// These rely on a curve text in pin 0, the transfer table built from it and an editor that drags
// its points, so they make sense for the waveshaper alone.
std::vector<Check> waveshaperLifecycleChecks() {
    return {{"waveshaper.processorCallOrders", waveshaperCallOrders},
            {"waveshaper.editorCallOrders", editorCallOrders},
            {"waveshaper.sixtyFourInstances", manyInstances},
            {"waveshaper.oneNameOneTable", oneNameOneTable}};
}

} // namespace vl::host::validate
