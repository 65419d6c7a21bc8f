// One module instance, a processor and an editor made through makeModule, driven by a host whose every
// move comes from the input: dispatch calls with any opcode and arguments, events of any type, mouse calls
// on panels of any size, pin writes, paints and stretches of samples. The host plays fair where the module
// relies on it (real records, buffers that hold every stretch, a 514-float block) and nowhere else.
//
// Properties, checked after every step: the records keep their words; the processor writes only inside the
// stretch, leaves its input alone and outputs table entries or blends of neighbouring ones; the editor's text
// after a drag step is the text of the points it shows, and the dragged point stays within its limits; paint
// leaves no pen, brush or font behind and writes inside its bitmap only; a type-21 event never runs a routine
// the processor did not schedule; the module makes only the requests it is meant to.
//
// Input layout (ByteReader, see make-corpus.py): one byte for the host's plug count, one byte of set-up
// flags, then operations, each a byte naming it followed by its arguments.
#include "ByteReader.h"
#include "FuzzCheck.h"
#include "editor/HandleWord.h"
#include "support/ModuleDriver.h"
#include "testkit/TransferOracle.h"
#include "vl/vl_editor.h"
#include "vl/vl_processor.h"
#include "waveshaper/ShapeText.h"
#include "waveshaper/WaveshaperEditor.h"
#include "waveshaper/WaveshaperProcessor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using vl::SignedWord;
using vl::Word;
using vl::fuzz::ByteReader;
using vl::fuzz::require;
using vl::test::HostRequest;

constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();

// Each sample buffer is 16 guard floats, 4096 samples and 16 more guard floats, 4128 in all. The
// module is given the address just past the front guard, so a write up to 16 floats off either end
// lands in memory that process() compares.
constexpr std::size_t bufferSamples = 4096;
constexpr std::size_t guardSamples = 16;
// This is only the output's starting value. process() compares with a snapshot, because earlier
// stretches may already have replaced it.
constexpr float outputSentinel = 4321.5f;
// Paint and processing are the slow steps; past these budgets a session paints small and processes short.
constexpr int paintLimit = 512;
constexpr int paintsAtFullSize = 8;
// The total is tested before the current stretch is added, so the stretch that crosses 65536 still
// runs at its full length and only later ones are cut to 64 samples.
constexpr std::size_t samplesAtFullLength = 1 << 16;
constexpr std::size_t pixelGuard = 64;
constexpr std::uint32_t pixelGuardPattern = 0xA5C3E187u;

// Takes one byte, so a table may hold at most 256 entries for all of them to be reachable. Listing
// an entry several times raises its share.
template <typename T, std::size_t N> T pick(ByteReader& in, const T (&values)[N]) {
    return values[in.u8() % N];
}

// A value from the table of interesting ones, or, for one byte in four, any 32-bit value.
template <std::size_t N> std::int32_t anyOr(ByteReader& in, const std::int32_t (&values)[N]) {
    // The same byte decides the route and the index: 7 reads a raw value, while 18 goes to the
    // table and with 15 entries gives index 3. Keep table lengths off multiples of four, or the
    // entries at 3, 7, 11 and so on could never be chosen.
    const std::uint8_t choice = in.u8();
    if (choice % 4 == 3) return in.i32();
    return values[choice % N];
}

const std::int32_t panelSizes[] = {0,   1,   -1,  2,    30,    31,       100,     101,
                                   150, 200, 512, 4000, -4000, int32Max, int32Min};
const std::int32_t blockSizes[] = {1024, 1, 0, -1, 64, 256, 8192, int32Max, int32Min};
const float sampleRates[] = {44100.0f,
                             48000.0f,
                             0.0f,
                             -1.0f,
                             1e30f,
                             std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN()};
const float specialSamples[] = {0.0f,
                                -0.0f,
                                0.5f,
                                -0.5f,
                                0.25f,
                                1.0f,
                                -1.0f,
                                10.0f,
                                -10.0f,
                                0.49999997f,
                                -0.50000006f,
                                1e10f,
                                std::numeric_limits<float>::denorm_min(),
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::max()};
const std::int32_t plugCounts[] = {3, 3, 3, 0, 1, 2, 4, -1, 100};

// A routine the processor never scheduled: a type-21 event naming it must not run it.
bool strayRoutineRan = false;
// The routine receives nothing that leads back to the session, so it reports through a flag
// outside it.
void strayRoutine(vl::ProcessorModule&) {
    strayRoutineRan = true;
}

// The module receives the address of the whole struct where it expects the panel, so info has to
// stay the first member.
struct HostPanel {
    vl::PanelInfo info;
    std::int32_t hostWords[14]; // the host's own words after width and height
};

// One session lasts for one input: the constructor builds and sets up both objects, run() plays
// the operations and then closes them. The answering lambda holds this, so a session must not be
// copied or moved.
class Session {
  public:
    // Uses two bytes, the plug count and the flags. A clear flag bit is the ordinary host, and a
    // set bit takes one thing away: 1 the pin text, 2 the capture, 4 the reports during a write, 8
    // the processor's open, 16 the editor's initialise. Flags 10, for instance, give a host that
    // refuses the capture and a processor that starts unopened.
    explicit Session(ByteReader& in) : in(in) {
        plugCount = pick(in, plugCounts);
        const std::uint8_t flags = in.u8();
        pinHasText = !(flags & 1);
        honoursCapture = !(flags & 2);
        const bool reportsDuringWrite = !(flags & 4);
        input.assign(bufferSamples + 2 * guardSamples, 0.0f);
        output.assign(input.size(), outputSentinel);
        // Room for the largest bitmap, 512 by 512 words, with 64 guard words at each end: 262272
        // words, allocated once and reused by every paint.
        pixels.assign(std::size_t(paintLimit) * paintLimit + 2 * pixelGuard, pixelGuardPattern);
        panel.info = {100, 100};
        // Both counters are shared by the whole process, so the session judges only how they
        // change from here. They must be read before the objects are made.
        liveObjectsAtStart = vlLiveObjectCount();
        straysAtStart = vl::test::ModuleDriver::strayRequests();

        host.keepsLog = false;
        host.tableNumber = 0x7e;
        host.sampleClock = 0;
        host.blockFill = 0.0f;
        host.reportsDuringWrite = reportsDuringWrite;
        // Installed before the objects are made, so that a request sent during their creation is
        // already checked and answered by this session.
        host.answerWith([this](const HostRequest& request) { return answer(request); });
        processor = host.makeProcessor();
        editor = host.makeEditor();
        require(processor.record() && editor.record(), "makeModule creates both objects");
        // Snapshots taken before the first dispatch; checkRecords() holds both records to them
        // after every step.
        processorBefore = *processor.record();
        editorBefore = *editor.record();
        learnPinVariables();
        // Must follow learnPinVariables(): it writes through the two variable addresses, which are
        // null until then.
        attachBuffers(true);
        // A skipped open or initialise can still come later through operations 15 and 14, so the
        // other calls also get to run before set-up.
        if (!(flags & 8)) processorDispatch(vl::VL_PROCESSOR_OP_OPEN);
        if (!(flags & 16)) editorDispatch(vl::VL_EDITOR_OP_INITIALISE, 1, 0, nullptr, 0.0f);
    }

    // step() reads at least its operation byte, so each turn uses up input and the loop ends with
    // it. The checks come after every step, which ties a failure to the operation that caused it.
    void run() {
        while (!in.empty()) {
            step();
            checkRecords();
            require(vl::test::ModuleDriver::strayRequests() == straysAtStart,
                    "every request passes the object's own record");
        }
        // Each object is closed here and nowhere else in the session, since both dispatch
        // operations divert the close opcode. The live count is compared only afterwards, when the
        // objects have had their chance to release what they hold.
        require(editor.close() == 1, "the editor's close answers 1");
        require(processor.close() == 1, "the processor's close answers 1");
        require(vlLiveObjectCount() == liveObjectsAtStart, "no drawing object outlives the session");
        require(!strayRoutineRan, "no event runs a routine the processor did not schedule");
    }

  private:
    void step() {
        // The remainder gives each operation 16 of the 256 byte values. The case numbers are part
        // of the input format, so renumbering them changes what existing inputs do.
        switch (in.u8() % 16) {
        case 0: fuzzProcessorDispatch(); break;
        case 1: fuzzEvent(); break;
        case 2: process(); break;
        case 3: fillInput(); break;
        case 4: writePin(); break;
        case 5: fuzzEditorDispatch(); break;
        case 6: resizePanel(); break;
        case 7: mouse(); break;
        case 8: paint(); break;
        case 9: host.setCaptured(in.u8() & 1); break; // the host takes or grants the capture on its own
        case 10: processorDispatch(vl::VL_PROCESSOR_OP_SET_BLOCK_SIZE, 0, anyOr(in, blockSizes)); break;
        case 11: processorDispatch(vl::VL_PROCESSOR_OP_SET_SAMPLE_RATE, 0, 0, nullptr, pickRate()); break;
        case 12: attachBuffers(in.u8() & 1); break;
        // Indices 0 to 3 cover the three pins and one that does not exist.
        case 13: editorDispatch(vl::VL_EDITOR_OP_PIN_CHANGED, in.u8() % 4, 0, nullptr, 0.0f); break;
        case 14: editorDispatch(vl::VL_EDITOR_OP_INITIALISE, in.u8() % 3, 0, nullptr, 0.0f); break;
        case 15: processorDispatch(vl::VL_PROCESSOR_OP_OPEN); break;
        }
    }

    // One byte picks the route. Three values in four then use a second byte to index the table;
    // the fourth reads any float, whatever its bits.
    float pickRate() { return in.u8() % 4 == 3 ? in.f32() : pick(in, sampleRates); }

    // --- the host's side of the requests -------------------------------------------------------------

    // The driver answers as a host does, but for the plug count, a pin text and the capture, which this
    // session's host may give otherwise; every request is first held to what the module may ask.
    SignedWord answer(const HostRequest& request) {
        // The record's first word tells the two objects apart. Whatever lacks the processor's
        // magic is held to the editor's rules.
        if (*static_cast<Word*>(request.record) != VL_PROCESSOR_MAGIC) {
            checkEditorRequest(request);
            if (request.opcode == vl::VL_EDITOR_REQ_GET_PIN_TEXT && !pinHasText) return 0;
            // Set before the driver handles the write, so that a text request arriving while the
            // write is still under way is passed on rather than answered with 0.
            if (request.opcode == vl::VL_EDITOR_REQ_SET_PIN_TEXT) pinHasText = true; // written, it has one
            // The driver is not told of a refused capture, so its own capture state stays as it
            // was.
            if (request.opcode == vl::VL_EDITOR_REQ_SET_CAPTURE && !honoursCapture) return 0;
            return host.standardAnswer(request);
        }
        checkProcessorRequest(request);
        if (request.opcode == vl::VL_PROCESSOR_REQ_PLUG_COUNT) return plugCount;
        const SignedWord result = host.standardAnswer(request);
        // Read only after the driver has answered, as the array is the result of that answer. From
        // then on process() can check output samples against it; until then it skips the check.
        if (request.opcode == vl::VL_PROCESSOR_REQ_SHARED_ARRAY) table = host.lastArray;
        return result;
    }

    // This is a closed list: a request without a case fails the run. A module that gains a request
    // needs a case here before the driver may answer it.
    void checkProcessorRequest(const HostRequest& request) {
        switch (request.opcode) {
        case vl::VL_PROCESSOR_REQ_PLUG_STATE:
            require(request.index == 2, "the processor reports only its output plug");
            break;
        case vl::VL_PROCESSOR_REQ_SAMPLE_CLOCK:
        case vl::VL_PROCESSOR_REQ_OUTPUT_SETTLED:
        case vl::VL_PROCESSOR_REQ_PLUG_COUNT:
        case vl::VL_PROCESSOR_REQ_TABLE_NUMBER:
        case vl::VL_PROCESSOR_REQ_ROUTINE_CHANGED: break;
        case vl::VL_PROCESSOR_REQ_SHARED_ARRAY:
            require(request.index != 0 && request.ptr != nullptr, "request 20 names a variable and a block");
            require(request.value == vl::host::transferTableLength, "the table block holds 514 floats");
            break;
        default: require(false, "the processor makes only requests 0, 3, 10, 14, 18, 20 and 22");
        }
    }

    // Works as a closed list like checkProcessorRequest(), so the editor too is stopped before the
    // driver serves an unexpected request.
    void checkEditorRequest(const HostRequest& request) {
        switch (request.opcode) {
        case vl::VL_EDITOR_REQ_REPAINT:
        case vl::VL_EDITOR_REQ_PREFERRED_SIZE:
        case vl::VL_EDITOR_REQ_PANEL_OPTIONS:
        case vl::VL_EDITOR_REQ_GET_PIN_TEXT: break;
        case vl::VL_EDITOR_REQ_SET_PIN_TEXT:
            require(request.ptr != nullptr, "a pin write carries its text");
            break;
        case vl::VL_EDITOR_REQ_SET_CAPTURE:
        case vl::VL_EDITOR_REQ_RELEASE_CAPTURE:
        case vl::VL_EDITOR_REQ_HAS_CAPTURE:
            // Compared with the pointer the driver noted for the call, not with &panel, because
            // mouse() sometimes passes a null panel.
            require(request.ptr == host.editorCallPointer, "capture requests pass the mouse call's panel");
            break;
        default: require(false, "the editor makes only requests 0, 3, 4, 6, 7, 18, 19 and 20");
        }
    }

    // --- calls into the module -----------------------------------------------------------------------

    SignedWord processorDispatch(std::int32_t opcode, SignedWord index = 0, std::int32_t value = 0,
                                 void* ptr = nullptr, float opt = 0.0f) {
        return processor.dispatch(opcode, index, value, ptr, opt);
    }

    SignedWord editorDispatch(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr,
                              float opt) {
        return editor.dispatch(opcode, index, value, ptr, opt);
    }

    void processorEvent(Word type, std::int32_t intValue, Word extraValue, Word pointerValue) {
        processor.deliver(vl::HostEvent{0x5eed, type, intValue, extraValue, pointerValue, 0});
    }

    vl::WaveshaperEditor& editorObject() const {
        // Going through EditorModule lets the compiler account for any offset between the base and
        // the full object. The downcast is unchecked and relies on makeEditor() having made a
        // WaveshaperEditor.
        return static_cast<vl::WaveshaperEditor&>(*static_cast<vl::EditorModule*>(editor.object()));
    }

    // Asks the processor where it keeps the pointer for each pin, so the host can set buffers by
    // writing straight to those variables. Pins 1 and 2 are the input and output; pin 0's address
    // is not kept, since the driver follows that pin itself.
    void learnPinVariables() {
        void* variables[3] = {};
        for (std::int32_t pin = 0; pin < 3; ++pin) {
            vl::PinProperties properties{};
            require(processorDispatch(vl::VL_PROCESSOR_OP_GET_PIN_PROPERTIES, pin, 0, &properties) == 1,
                    "pins 0 to 2 exist");
            variables[pin] = properties.variable;
        }
        host.followShapePin(processor); // every write of pin 0 points its variable at the host's text
        inputVariable = static_cast<const float**>(variables[1]);
        outputVariable = static_cast<float**>(variables[2]);
    }

    void attachBuffers(bool attach) {
        *inputVariable = attach ? input.data() + guardSamples : nullptr;
        *outputVariable = attach ? output.data() + guardSamples : nullptr;
        // Tells process() whether any output may be expected. Detaching sets both variables to
        // null, and the processor has to cope with being run in that state.
        buffersAttached = attach;
    }

    // --- operations ----------------------------------------------------------------------------------

    void fuzzProcessorDispatch() {
        static const std::int32_t opcodes[] = {0, 2, 3, 6,  8,  12, 13, -1,      4,
                                               5, 7, 9, 10, 11, 14, 22, int32Min};
        std::int32_t opcode = anyOr(in, opcodes);
        if (opcode == vl::VL_PROCESSOR_OP_CLOSE)
            opcode = vl::VL_PROCESSOR_OP_GET_ROUTINE; // close comes at the end
        // All arguments are read whatever the opcode, so an operation uses the same fields even
        // when the opcode ignores them.
        const SignedWord index = SignedWord(in.i32());
        const std::int32_t value = in.i32();
        const float opt = in.f32();
        const bool withRecord = in.u8() & 1;
        Word scratch[16];
        // The fill pattern makes a stray write visible: a query for a missing pin must leave all
        // 16 words at 0xA7 bytes.
        std::memset(scratch, 0xA7, sizeof scratch);
        const SignedWord result =
            processorDispatch(opcode, index, value, withRecord ? scratch : nullptr, opt);
        if (opcode == vl::VL_PROCESSOR_OP_GET_PIN_PROPERTIES && !withRecord)
            require(result == 0, "a pin query without a record answers 0");
        if (opcode == vl::VL_PROCESSOR_OP_GET_PIN_PROPERTIES && withRecord && (index < 0 || index > 2)) {
            Word untouched[16];
            std::memset(untouched, 0xA7, sizeof untouched);
            require(result == 0 && std::memcmp(scratch, untouched, sizeof scratch) == 0,
                    "a pin that does not exist answers 0 and leaves the record untouched");
        }
        // Here the result is an address rather than a number. The check covers every index and
        // argument, and also runs when a close opcode was replaced above.
        if (opcode == vl::VL_PROCESSOR_OP_GET_ROUTINE) {
            const auto* reply = reinterpret_cast<const vl::RoutineReply*>(result);
            require(reply && reply->version == 1 && reply->routineSize == sizeof(vl::ProcessRoutine) &&
                        reply->routine && reply->reserved == 0,
                    "opcode 13 answers the routine reply");
            require(reply->routine->entry == processor.routine(),
                    "the record's routine is the processor's routine");
        }
    }

    void fuzzEvent() {
        const std::uint8_t kind = in.u8();
        // An odd byte gives a small value from 0 to 3, an even one any 32-bit value.
        const std::int32_t intValue = in.u8() % 2 ? std::int32_t(in.u8() % 4) : in.i32();
        const Word extraValue = in.u32();
        Word pointerValue = 0;
        Word type = 0;
        switch (kind % 6) {
        case 0:
            type = vl::VL_EVENT_PLUG_STATE;
            pointerValue = in.u8() % 2 ? Word(in.u8() % 5) : Word(in.u32());
            break;
        case 1:
            type = vl::VL_EVENT_TYPE_2;
            pointerValue = in.u32();
            break;
        case 2:
            type = 7;
            pointerValue = in.u32();
            break;
        case 3: {
            type = vl::VL_EVENT_SCHEDULED_CALL;
            // Read before the choice is made, so this case uses the same number of bytes whichever
            // address is picked.
            const Word anyAddress = in.u32();
            // The candidates are a foreign routine, two of the module's own, a function with a
            // different signature, null and an arbitrary word. Only the first raises
            // strayRoutineRan; a wrong routine left in the record is caught by checkRecords().
            const Word addresses[] = {Word(&strayRoutine),
                                      Word(&vl::WaveshaperProcessor::processInterpolated),
                                      Word(&vl::ProcessorModule::doNothing),
                                      Word(processor.record()->dispatchEntry),
                                      0,
                                      anyAddress};
            pointerValue = pick(in, addresses);
            break;
        }
        case 4:
            // The type is unrestricted, so this case can also produce the types handled above.
            type = in.u32();
            pointerValue = in.u32();
            break;
        case 5:
            // No event at all.
            processor.deliver(nullptr);
            return;
        }
        processorEvent(type, intValue, extraValue, pointerValue);
    }

    void fillInput() {
        const std::uint8_t mode = in.u8() % 3;
        float* samples = input.data() + guardSamples;
        if (mode == 0) {
            // Repeats the 17 special values from a chosen start. With start 5 the first sample is
            // 1.0, the twelfth is the largest float, and the thirteenth wraps round to 0.0.
            const std::uint8_t start = in.u8();
            for (std::size_t j = 0; j < bufferSamples; ++j)
                samples[j] = specialSamples[(j + start) % (sizeof specialSamples / sizeof *specialSamples)];
        } else if (mode == 1) {
            const std::size_t at = in.u16() % bufferSamples;
            // Cut to the room left: at position 4090 at most 6 samples are replaced. The others
            // keep what earlier fills gave them.
            const std::size_t n = std::min<std::size_t>(in.u8(), bufferSamples - at);
            for (std::size_t j = 0; j < n; ++j)
                samples[at + j] = in.f32();
        } else {
            // The step is read before the start value. Repeated addition means a NaN or infinite
            // step spoils the samples from the second on, while the first is still the start
            // value.
            const float step = in.f32();
            float s = in.f32();
            for (std::size_t j = 0; j < bufferSamples; ++j, s += step)
                samples[j] = s;
        }
    }

    void process() {
        // Offset 4096 is allowed and leaves no room, so the count below becomes 0 or stays
        // negative.
        const std::int32_t offset = std::int32_t(in.u16() % (bufferSamples + 1));
        std::int32_t count = std::int32_t(in.u16() % (bufferSamples + 3)) - 2; // -2 .. 4096
        // Keeps the stretch inside the buffer: offset 4000 with count 500 becomes 96. Negative
        // counts pass through, as the processor must accept them and write nothing.
        count = std::min(count, std::int32_t(bufferSamples) - offset);
        if (samplesProcessed > samplesAtFullLength) count = std::min(count, 64);
        if (count > 0) samplesProcessed += std::size_t(count);

        // Whole buffers are copied, guards included, so the comparisons also see writes before and
        // after the samples.
        const std::vector<float> inputBefore = input;
        const std::vector<float> outputBefore = output;
        // Read before the call, since the processor may switch routines while it runs and the
        // check below has to judge the one that was entered.
        const vl::ProcessRoutineEntry routine = processor.routine();
        processor.process(offset, count);
        // Advanced after the call, so a clock request made during it gets the position at which
        // the stretch began.
        if (count > 0) host.sampleClock += count;

        // Bytes are compared, because a float comparison would reject an unchanged NaN and miss a
        // changed sign on zero.
        require(std::memcmp(input.data(), inputBefore.data(), input.size() * sizeof(float)) == 0,
                "the input stays as it was");
        const bool writes = routine != &vl::ProcessorModule::doNothing && buffersAttached && count > 0;
        const std::size_t first = guardSamples + std::size_t(offset);
        // When no output is expected the range is empty and every float must be unchanged.
        // Otherwise offset 100 with count 50 allows writes to indices 116 to 165 only. Input and
        // output have equal guards, so one index serves both.
        const std::size_t last = writes ? first + std::size_t(count) : first;
        for (std::size_t j = 0; j < output.size(); ++j) {
            if (j < first || j >= last) {
                require(std::memcmp(&output[j], &outputBefore[j], sizeof(float)) == 0,
                        "nothing is written outside the stretch");
            } else if (table) {
                vl::fuzz::requireNone(vl::host::blendProblem(table, input[j], output[j]),
                                      "every output sample is a table entry or a blend of its neighbours");
            }
        }
    }

    void writePin() {
        std::string text = in.text(600);
        text.resize(std::strlen(text.c_str())); // a pin text ends at its first NUL
        static const std::int32_t states[] = {1, 1, 1, 0, 2, -1, 7};
        const std::int32_t state = anyOr(in, states);
        // Set before the write for the same reason as in answer(): the editor may ask for the text
        // while it is being told of the change.
        pinHasText = true;
        host.writeShapeText(text, state, in.u8() & 1);
    }

    void fuzzEditorDispatch() {
        static const std::int32_t opcodes[] = {0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1, 100, int32Min};
        const std::int32_t opcode = anyOr(in, opcodes);
        // Unlike the processor's version, this ends the operation without reading any arguments.
        if (opcode == vl::VL_EDITOR_OP_CLOSE) return; // close comes at the end
        // Handed over because paint() supplies a device context with a bitmap behind it and cuts
        // the panel to fit.
        if (opcode == vl::VL_EDITOR_OP_PAINT) return paint();
        const SignedWord index = SignedWord(in.i32());
        const std::int32_t value = in.i32();
        const float opt = in.f32();
        Word scratch[16] = {};
        // The zeroed scratch words read as a panel of no size, while panel carries whatever sizes
        // resizePanel() last gave it.
        void* const pointers[] = {nullptr, &panel, scratch};
        void* ptr = pick(in, pointers);
        require(editorDispatch(opcode, index, value, ptr, opt) == 0, "editor opcodes but close answer 0");
    }

    // Only the host's struct changes and no call is made. The editor meets the new size at its
    // next call, possibly in the middle of a drag.
    void resizePanel() {
        panel.info.width = anyOr(in, panelSizes);
        panel.info.height = anyOr(in, panelSizes);
    }

    void mouse() {
        static const std::int32_t opcodes[] = {vl::VL_EDITOR_OP_MOUSE_DOWN, vl::VL_EDITOR_OP_MOUSE_MOVE,
                                               vl::VL_EDITOR_OP_MOUSE_MOVE, vl::VL_EDITOR_OP_MOUSE_UP};
        const std::int32_t opcode = pick(in, opcodes);
        // The second byte is read only when the first is not a multiple of three. Odd then aims at
        // a curve point, and even moves on from the last position.
        PanelPointPick where = in.u8() % 3 == 0
                                   ? PanelPointPick::Raw
                                   : (in.u8() % 2 ? PanelPointPick::OnPoint : PanelPointPick::Step);
        std::int32_t x = lastX;
        std::int32_t y = lastY;
        if (where == PanelPointPick::Raw) {
            x = in.i32();
            y = in.i32();
        } else if (where == PanelPointPick::OnPoint) {
            // Aiming at the editor's current points makes it likely that a press takes hold of
            // one. Coordinates are percentages of the panel, so x 50 at width 200 gives pixel 100,
            // and the signed remainder shifts that by -3 to 3.
            const vl::CurvePoint& point = editorObject().curve()[in.u8() % vl::curvePointCount];
            x = pixelNear(point.x * (float(panel.info.width) * 0.01f), std::int8_t(in.u8()) % 4);
            y = pixelNear(point.y * (float(panel.info.height) * 0.01f), std::int8_t(in.u8()) % 4);
        } else {
            // Added in 64 bits, because a 32-bit sum could overflow when the last position was
            // near the end of the range.
            x = std::int32_t(std::int64_t(x) + std::int16_t(in.u16()));
            y = std::int32_t(std::int64_t(y) + std::int16_t(in.u16()));
        }
        lastX = x;
        lastY = y;
        const float opt = in.f32();
        void* ptr = in.u8() % 8 == 7 ? nullptr : &panel;

        // A copy, not a reference, since the call below may change the curve in place.
        const vl::CurvePoints before = editorObject().curve();
        const int writesBefore = host.editorWrites;
        editorDispatch(opcode, x, y, ptr, opt);
        // A move that wrote the pin counts as a drag step; a move without a write is not examined.
        if (opcode == vl::VL_EDITOR_OP_MOUSE_MOVE && host.editorWrites != writesBefore) checkDragStep(before);
    }

    static std::int32_t pixelNear(float pixel, int delta) {
        // Converting a float outside the integer's range is undefined, and the negated test turns
        // NaN away as well. The bound also leaves room for the shift: 99.7 with -3 gives 96.
        if (!(pixel > -1e9f && pixel < 1e9f)) return 0;
        return std::int32_t(pixel) + delta;
    }

    void checkDragStep(const vl::CurvePoints& before) {
        const vl::WaveshaperEditor& e = editorObject();
        const vl::CurvePoints& now = e.curve();
        require(host.pinText() == vl::formatShapeText(now),
                "after a drag step the pin holds the text of the points shown");
        const std::int32_t i = e.draggedPoint();
        // Has to hold before the point is used as an index below.
        require(i >= 0 && i < vl::curvePointCount, "a drag step moves a point");
        for (std::int32_t k = 0; k < vl::curvePointCount; ++k)
            if (k != i)
                require(std::memcmp(&now[k], &before[k], sizeof now[k]) == 0, "a drag step moves one point");
        if (panel.info.width == 0 || panel.info.height == 0) return; // no pixel step on an empty panel
        const vl::CurvePoint& p = now[i];
        require(p.y >= 0.0f && p.y <= 100.0f, "a dragged point stays within the grid's height");
        if (i == 0) require(p.x == 0.0f, "point 0 stays on the left edge");
        if (i == vl::curvePointCount - 1) require(p.x == 100.0f, "point 10 stays on the right edge");
        if (i > 0 && i < vl::curvePointCount - 1) {
            const float lower = before[i - 1].x + 1.0f;
            const float upper = before[i + 1].x - 1.0f;
            // The upper limit wins when the neighbours are less than 2 apart. Between 20 and 30
            // the range is 21 to 29, but between 40 and 41 the lower limit is 41 and the upper 40,
            // so only 40 is accepted.
            require(p.x == upper || (p.x >= lower && p.x < upper),
                    "a dragged point stays between its neighbours");
        }
    }

    void paint() {
        const std::uint8_t mode = in.u8() % 8;
        const int limit = paints++ < paintsAtFullSize ? paintLimit : 64;
        // A copy is cut down, so the session's panel keeps its size for later mouse calls.
        HostPanel capped = panel;
        capped.info.width = std::clamp(panel.info.width, -limit, limit);
        capped.info.height = std::clamp(panel.info.height, -limit, limit);
        // The bitmap needs at least one pixel each way even when the panel has none: a width of
        // -4000 reaches the editor as -512 at full size, with a bitmap 1 pixel wide.
        const int width = std::clamp(capped.info.width, 1, limit);
        const int height = std::clamp(capped.info.height, 1, limit);
        HDC dc = vlCreateMemoryDC(width, height, pixels.data() + pixelGuard);
        require(dc != nullptr, "the drawing layer makes a memory device context");
        SignedWord dcWord = vl::wordFromHandle(dc);
        void* ptr = &capped;
        if (mode == 6) ptr = nullptr;
        // Paint must still answer 0 and leave no objects behind when given such a handle.
        if (mode == 7) dcWord = SignedWord(in.u32()); // a handle the host never made

        // Counted while the device context exists and compared before it is deleted, so the
        // context itself cannot affect the result.
        const int liveBefore = vlLiveObjectCount();
        require(editorDispatch(vl::VL_EDITOR_OP_PAINT, dcWord, 0, ptr, 0.0f) == 0, "paint answers 0");
        require(vlLiveObjectCount() == liveBefore, "paint leaves no pen, brush or font behind");
        DeleteDC(dc);
        for (std::size_t k = 0; k < pixelGuard; ++k)
            require(pixels[k] == pixelGuardPattern && pixels[pixels.size() - 1 - k] == pixelGuardPattern,
                    "paint writes inside its bitmap only");
    }

    void checkRecords() {
        vl::ProcessorHostRecord p = *processor.record();
        const Word routine = Word(p.currentRoutine);
        require(routine == Word(&vl::ProcessorModule::doNothing) ||
                    vl::WaveshaperProcessor::isContinuous(p.currentRoutine) ||
                    routine == Word(&vl::WaveshaperProcessor::processCountdown),
                "the current routine is one of the processor's own");
        // The current routine is the one word that may change. Putting the original back in the
        // copy lets a single comparison cover the rest of the record.
        p.currentRoutine = processorBefore.currentRoutine;
        require(std::memcmp(&p, &processorBefore, sizeof p) == 0, "the processor's record keeps its words");
        require(std::memcmp(editor.record(), &editorBefore, sizeof editorBefore) == 0,
                "the editor's record keeps its words");
    }

    enum class PanelPointPick { Raw, OnPoint, Step };

    // Owned by the caller, and must outlive the session.
    ByteReader& in;
    // The host: the driver answers the requests, keeps pin 0's text, the capture and the shared arrays.
    vl::test::ModuleDriver host;
    // Both drivers are built on host and so are declared after it; members are destroyed in
    // reverse order, so host outlives them.
    vl::test::ProcessorDriver processor{host, nullptr};
    vl::test::EditorDriver editor{host, nullptr};
    vl::ProcessorHostRecord processorBefore{};
    vl::EditorHostRecord editorBefore{};
    long straysAtStart = 0;
    std::int32_t plugCount = 3; // request 14's answer
    bool pinHasText = true;     // false: request 7 answers a null text until the editor writes one
    bool honoursCapture = true; // false: request 18 leaves the mouse with the host

    // Processor side: the table, the buffer variables and the buffers they point at.
    const float* table = nullptr;
    // These point at variables inside the processor, so they are usable only while that object
    // exists.
    const float** inputVariable = nullptr;
    float** outputVariable = nullptr;
    std::vector<float> input;
    std::vector<float> output;
    bool buffersAttached = false;
    std::size_t samplesProcessed = 0;

    // Editor side: the panel and the bitmap that paint draws into.
    HostPanel panel{};
    // The last mouse position sent by mouse(), from which a relative step starts. Coordinates sent
    // through fuzzEditorDispatch() do not update it.
    std::int32_t lastX = 0;
    std::int32_t lastY = 0;
    std::vector<std::uint32_t> pixels;
    int paints = 0;
    int liveObjectsAtStart = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    // The fuzzer calls this function many times in one process, so the flag has to be cleared or
    // one input's result would carry over to the next.
    strayRoutineRan = false;
    Session session(in);
    session.run();
    return 0;
}
