// The waveshaper processor as the host sees it: its pins, its open, its reaction to every report, the shared
// table, the mapping of samples through the table, the countdown, and what it does where the host falls
// short.
#include "processor/Stretch.h"
#include "processor/WaveshaperInside.h"
#include "support/ModuleDriver.h"

#include "vl/vl_processor.h"

#include "waveshaper/TransferTable.h"
#include <cstdint>

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace vl {
namespace {

using test::blockSentinel;
using test::HostRequest;
using test::ModuleDriver;
using test::ProcessorDriver;
using test::Stretch;

constexpr float infinity = std::numeric_limits<float>::infinity();
// A quiet NaN spreads through any blend it enters and compares unequal to everything, itself
// included. An output that picked it up from the table therefore fails its comparison with the
// expected number.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
// Table entries and their rounding along the default curve: two 32-bit steps at the level 0.5.
constexpr float levelTolerance = 0x1p-23f;

// Both axes run from -5 to 5, and a pair (x, y) lands at entry (x + 5) / 10 x 512 with level y /
// 10. These pairs reach from entry 0 to entry 256 (x = 0), which is why the rebuild test expects
// entries 0 to 255 filled and the rest left alone.
const char sixPairs[] = "(-5.0,-5.0)(-4.0,-4.0)(-3.0,-3.0)(-2.0,-2.0)(-1.0,-1.0)(0.0,0.0)";
// Eleven points of equal height: y = 5 gives the level 0.5 at whatever input, so an output taken
// from this curve cannot be mistaken for one from the identity line.
const char flatAtTop[] = "(-5,5)(-4,5)(-3,5)(-2,5)(-1,5)(0,5)(1,5)(2,5)(3,5)(4,5)(5,5)";

// The range is half open: an address one past the object's last byte counts as outside. object()
// is taken as the start of the whole WaveshaperProcessor, so its size bounds the range.
bool insideObject(const void* address, const ProcessorDriver& shaper) {
    const auto* start = static_cast<const char*>(shaper.object());
    const auto* at = static_cast<const char*>(address);
    return at >= start && at < start + sizeof(WaveshaperProcessor);
}

// Each message carries the opcode, because the callers run this over several requests in a row and
// a bare mismatch would not tell which one failed.
void expectNoArguments(const HostRequest& request) {
    EXPECT_EQ(request.index, 0) << "request " << request.opcode;
    EXPECT_EQ(request.value, 0) << "request " << request.opcode;
    EXPECT_EQ(request.ptr, nullptr) << "request " << request.opcode;
    EXPECT_EQ(request.opt, 0.0f) << "request " << request.opcode;
}

// Entry n holds n * n / 512: exact in 32 bits, and curved, so a blend of the wrong neighbours shows.
// Entry 513 is not a number: no output may depend on it.
void fillCurvedTable(float* table) {
    // Entry 256 becomes 65536 / 512 = 128 and entry 384 becomes 288, the values the mapping cases
    // expect for inputs 0 and 0.25.
    for (int n = 0; n <= transferTableLastEntry; ++n)
        table[n] = float(n * n) / 512.0f;
    table[transferTableLastEntry + 1] = notANumber;
}

TEST(WaveshaperPins, DescribesItsThreePinsAndLeavesTheWordsItDoesNotNameAsTheHostFilledThem) {
    ModuleDriver host;
    ProcessorDriver shaper = host.makeProcessor();
    PinProperties marked;
    // A nonzero byte pattern tells a word the processor left alone from one it set to zero. Any
    // word of the record then holds the same value, so the one read from flags serves as marker
    // for the reserved words too.
    std::memset(&marked, 0xA5, sizeof marked);
    const Word marker = marked.flags;
    // The output pin's expected flags are the marker itself: the processor answers 1 for that pin
    // and yet leaves its flags as the host filled them.
    const struct {
        std::int32_t pin;
        const char* name;
        Word direction, datatype, flags;
    } cases[] = {{0, "shape", 0, 1, 0x8500}, {1, "Signal In", 0, 5, 1}, {2, "Signal Out", 1, 5, marker}};
    std::vector<void*> variables;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each query starts from a fresh marked copy; otherwise a word written for the pin before
        // could pass as written for this one.
        PinProperties pin = marked;
        EXPECT_EQ(shaper.dispatch(VL_PROCESSOR_OP_GET_PIN_PROPERTIES, c.pin, 0, &pin), 1);
        EXPECT_STREQ(pin.name, c.name);
        EXPECT_EQ(pin.direction, c.direction);
        EXPECT_EQ(pin.datatype, c.datatype);
        EXPECT_EQ(pin.flags, c.flags);
        EXPECT_EQ(pin.reserved4, marker);
        EXPECT_EQ(pin.reserved5, marker);
        EXPECT_EQ(pin.reserved7, marker);
        EXPECT_TRUE(insideObject(pin.variable, shaper)) << "the variable is the processor's own";
        variables.push_back(pin.variable);
    }
    // std::unique finds equal neighbours only, hence the sort first. It returns the end when
    // nothing was dropped, which proves that the pins have distinct variables.
    std::sort(variables.begin(), variables.end());
    EXPECT_EQ(std::unique(variables.begin(), variables.end()), variables.end());

    // Pin 3 is the first index past the last pin and -1 lies just below the first. Such a query
    // must return 0 and leave the record as it was, so a host can probe without its memory being
    // changed.
    for (std::int32_t other : {3, -1, 1000}) {
        PinProperties pin = marked;
        EXPECT_EQ(shaper.dispatch(VL_PROCESSOR_OP_GET_PIN_PROPERTIES, other, 0, &pin), 0) << other;
        EXPECT_EQ(std::memcmp(&pin, &marked, sizeof pin), 0) << "pin " << other << " writes nothing";
    }
    EXPECT_TRUE(host.requests().empty());
}

TEST(WaveshaperOpen, SharesItsTableThenInstallsTheContinuousRoutineThenCountsItsPlugs) {
    ModuleDriver host;
    ProcessorDriver shaper = host.makeProcessor();
    EXPECT_TRUE(host.requests().empty()) << "construction makes no request";
    shaper.open();

    const std::vector<HostRequest>& sent = host.requests();
    // The order matters: the number that ends the block's name must be known before request 20 can
    // send that name. The check is an ASSERT because the lines below index sent[0] to sent[3] and
    // would read past the end of a shorter list.
    ASSERT_EQ(host.opcodes(), (std::vector<std::int32_t>{18, 20, 22, 14}));
    for (const HostRequest& request : sent)
        EXPECT_EQ(request.record, shaper.record());
    expectNoArguments(sent[0]);
    expectNoArguments(sent[2]);
    expectNoArguments(sent[3]);

    const HostRequest& share = sent[1];
    EXPECT_EQ(host.blockNames, std::vector<std::string>{"VL wave shaper curve 2a"});
    // The index of request 20 carries an address, not a number: that of the processor's own table
    // variable. Once open returns, that variable points at the host's block, as the comparison
    // with the block found by name shows.
    EXPECT_TRUE(insideObject(reinterpret_cast<void*>(share.index), shaper));
    // The length is 514: entries 0 to 512 span the curve, and entry 513 is a spare beyond them
    // that the build does not write.
    EXPECT_EQ(share.value, 514);
    EXPECT_EQ(share.opt, -1.0f);
    std::int32_t length = 0;
    const float* block = host.arrays().find("VL wave shaper curve 2a", &length);
    ASSERT_EQ(length, 514);
    EXPECT_EQ(tableOf(shaper), block) << "request 20's index names the table variable";

    EXPECT_TRUE(continuous(shaper));
    // The table still holds the host's fill after open; it takes a shape report to build it. A
    // processor that runs before that maps its samples through whatever the block contains.
    EXPECT_TRUE(std::all_of(block, block + length, [](float entry) { return entry == blockSentinel; }))
        << "open does not build the table";
}

// The digits have no padding and no prefix: 0 gives one digit, and 0x10 gives two. A number with
// bit 31 set prints as plain digits with no minus sign. Processors find each other's table by this
// name, so a change of format would break the sharing.
TEST(WaveshaperOpen, NamesTheTableByTheHostsNumberInLowerCaseHexadecimal) {
    const struct {
        Word number;
        const char* name;
    } cases[] = {{0, "VL wave shaper curve 0"},
                 {0xF, "VL wave shaper curve f"},
                 {0x10, "VL wave shaper curve 10"},
                 {0xABCDEF12u, "VL wave shaper curve abcdef12"},
                 {0xFFFFFFFFu, "VL wave shaper curve ffffffff"}};
    for (const auto& c : cases) {
        ModuleDriver host;
        host.tableNumber = SignedWord(c.number);
        ProcessorDriver shaper = host.makeProcessor();
        shaper.open();
        EXPECT_EQ(host.blockNames, std::vector<std::string>{c.name});
    }
}

enum class Mode { continuous, countdown };

struct Sent {
    std::int32_t opcode;
    std::int32_t outputState = 0; // for request 0, which always names the output plug
};

// One row of the transition table: the state before, one report, and what must follow from it. A
// row is run on a host and processor of its own, so rows cannot affect one another.
struct TransitionCase {
    const char* what;
    std::int32_t inputBefore; // the input plug's state reported before; -1: none since open
    std::int32_t plug;        // the report
    std::int32_t state;
    // The requests in exact order and number; an empty list means the report must send nothing.
    std::vector<Sent> sent;
    Mode mode;
    bool rearmed; // countdown back at the block size
    // Read off entry 100, which the default curve sets to 100 / 512 - 0.5, about -0.305, and which
    // otherwise still holds the block's sentinel.
    bool rebuilt;
};

// Request 22 goes out only when the routine changes, ahead of request 3 and the output's state. An
// input that streams right after open therefore sends no 22, since open has already installed the
// continuous routine. A shape report while the input streams only rebuilds the table, and reports
// on the output plug have no effect.
TEST(WaveshaperReports, EachReportSendsExactlyTheRequestsOfItsTransition) {
    using M = Mode;
    const TransitionCase cases[] = {
        {"shape while the input streams", 2, 0, 1, {}, M::continuous, false, true},
        {"shape after open", -1, 0, 1, {{22}, {3}, {0, 1}}, M::countdown, true, true},
        {"shape carrying state 0", -1, 0, 0, {{22}, {3}, {0, 1}}, M::countdown, true, true},
        {"shape while counting down", 0, 0, 1, {{3}, {0, 1}}, M::countdown, true, true},
        {"shape carrying state 2 while counting down", 0, 0, 2, {{3}, {0, 1}}, M::countdown, true, true},
        {"input starts streaming", 0, 1, 2, {{22}, {3}, {0, 2}}, M::continuous, false, false},
        {"input streams while continuous", -1, 1, 2, {{3}, {0, 2}}, M::continuous, false, false},
        {"input changes once", -1, 1, 1, {{22}, {3}, {0, 1}}, M::countdown, true, false},
        {"input changes once while counting down", 0, 1, 1, {{3}, {0, 1}}, M::countdown, true, false},
        {"input stops streaming", 2, 1, 0, {{22}, {3}, {0, 0}}, M::countdown, true, false},
        {"input steady while counting down", 0, 1, 0, {{3}, {0, 0}}, M::countdown, true, false},
        {"output while counting down", 0, 2, 1, {}, M::countdown, false, false},
        {"output while continuous", 2, 2, 2, {}, M::continuous, false, false},
    };
    for (const TransitionCase& c : cases) {
        SCOPED_TRACE(c.what);
        ModuleDriver host;
        ProcessorDriver shaper = host.makeProcessor();
        shaper.open();
        // The text is set before any report so that a shape report finds the default curve, which
        // fills the entry the rebuilt check reads.
        shaper.setShapeText("");
        if (c.inputBefore >= 0) shaper.report(1, c.inputBefore);
        // Without buffers a stretch writes nothing but still counts: 1024 - 100.
        if (countsDown(shaper)) shaper.process(0, 100);
        // Drops the requests of open and of the preparing report, so that what is compared below
        // comes from the one report under test.
        host.clear();

        shaper.report(c.plug, c.state);

        const std::vector<HostRequest>& sent = host.requests();
        ASSERT_EQ(sent.size(), c.sent.size());
        for (std::size_t k = 0; k < sent.size(); ++k) {
            EXPECT_EQ(sent[k].opcode, c.sent[k].opcode) << "request " << k;
            if (sent[k].opcode != VL_PROCESSOR_REQ_PLUG_STATE) {
                expectNoArguments(sent[k]);
                continue;
            }
            EXPECT_EQ(sent[k].index, 2) << "the output plug";
            EXPECT_EQ(sent[k].value, c.sent[k].outputState);
            EXPECT_EQ(sent[k].ptr, reinterpret_cast<void*>(host.sampleClock));
            EXPECT_EQ(sent[k].opt, 0.0f);
        }
        EXPECT_EQ(continuous(shaper), c.mode == M::continuous);
        EXPECT_EQ(countsDown(shaper), c.mode == M::countdown);
        if (c.mode == M::countdown) {
            // The stretch of 100 samples above left 924. A report that rearms the countdown puts
            // it back to 1024, while one that does not leaves 924 in place.
            EXPECT_EQ(countdownOf(shaper), c.rearmed ? 1024 : 924);
        }
        EXPECT_EQ(tableOf(shaper)[100] != blockSentinel, c.rebuilt);

        // A single change is used up by its report: the input plug reads as steady afterwards,
        // while steady and streaming stay as reported. Reports on other plugs leave the input's
        // state alone, and an input never reported (-1 here) counts as 0, steady.
        const std::int32_t inputAfter = c.plug == 1 ? (c.state == VL_PLUG_CHANGED ? VL_PLUG_STEADY : c.state)
                                                    : std::max(c.inputBefore, 0);
        EXPECT_EQ(waveshaperOf(shaper).getPlug(1).getState(), inputAfter);
    }
}

// The second processor reports last, so with a shared block its flat curve replaces the identity
// line of the first. The first then gives 0.5 for inputs 0 and 0.25, although its own shape never
// changed. With separate blocks it still gives 0 and 0.25.
TEST(WaveshaperTable, ProcessorsGivenTheSameNumberShareOneTable) {
    const struct {
        SignedWord first, second;
        bool shared;
    } cases[] = {{0x2a, 0x2a, true}, {0x2a, 0x2b, false}};
    for (const auto& c : cases) {
        ModuleDriver host;
        host.tableNumber = c.first;
        ProcessorDriver first = host.makeProcessor();
        first.open();
        // The number must be in place before open, because open is where the table gets its name
        // and its block.
        host.tableNumber = c.second;
        ProcessorDriver second = host.makeProcessor();
        second.open();

        first.setShapeText(""); // the identity line
        first.report(0, VL_PLUG_CHANGED);
        second.setShapeText(flatAtTop); // the level 0.5 everywhere
        second.report(0, VL_PLUG_CHANGED);

        EXPECT_EQ(tableOf(first) == tableOf(second), c.shared);
        Stretch stretch({0.0f, 0.25f});
        first.setBuffers(stretch.input.data(), stretch.output.data());
        first.process(stretch.offset, stretch.count);
        EXPECT_NEAR(stretch.result(0), c.shared ? 0.5f : 0.0f, levelTolerance);
        EXPECT_NEAR(stretch.result(1), c.shared ? 0.5f : 0.25f, levelTolerance);
    }
}

// The block is reset before the report, so every entry the build leaves alone shows. Each report parses into
// a fresh curve of points at (0, 0): the points of the curve before leave no trace.
TEST(WaveshaperTable, EveryShapeReportRebuildsTheTableFromAFreshCurve) {
    const struct {
        const char* what;
        bool hasText;
        const char* text;
        int filled; // entries 0 .. filled - 1 follow the identity line; entry 512 too when all 512 do
    } cases[] = {
        {"no text address reads as empty text", false, nullptr, 512},
        {"empty text is the default curve", true, "", 512},
        {"six pairs rebuild entries 0 to 255", true, sixPairs, 256},
        {"text without a readable pair rebuilds nothing", true, "abc", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModuleDriver host;
        ProcessorDriver shaper = host.makeProcessor();
        shaper.open();
        // A full curve is parsed first so that its points could leak into the next one. If they
        // did, the six-pair text would also fill entries from 256 on, and the text without pairs
        // would fill some at all.
        shaper.setShapeText("");
        shaper.report(0, VL_PLUG_CHANGED);
        std::fill(tableOf(shaper), tableOf(shaper) + transferTableLength, blockSentinel);
        shaper.setShapeText(c.hasText ? c.text : nullptr);

        shaper.report(0, VL_PLUG_CHANGED);

        const float* table = tableOf(shaper);
        for (int n = 0; n < c.filled; ++n)
            ASSERT_NEAR(table[n], n / 512.0 - 0.5, levelTolerance) << n;
        for (int n = c.filled; n < transferTableLastEntry; ++n)
            ASSERT_EQ(table[n], blockSentinel) << n;
        if (c.filled == 512) {
            EXPECT_NEAR(table[512], 0.5f, levelTolerance);
        } else {
            // Entry 512 carries on the last step of the table. Where the build stops early,
            // entries 510 and 511 both hold the sentinel s, and 2s - s gives s again. On the full
            // identity line the same rule would give 2 x 0.498046875 - 0.49609375 = 0.5.
            EXPECT_EQ(table[512], 2.0f * table[511] - table[510]);
        }
        EXPECT_EQ(table[513], blockSentinel) << "entry 513 is never written";
    }
}

struct MappingCase {
    const char* what;
    float input;
    float expected;
    // Zero asks for an exact match. Input 0.1 has a tolerance because it has no exact binary form
    // and its blend gets rounded.
    float tolerance;
};

// Against the curved table: position (s + 0.5) x 512, entries 0 and 512 beyond the ends.
const MappingCase mappingCases[] = {
    {"minus infinity", -infinity, 0.0f, 0.0f},
    {"not a number", notANumber, 0.0f, 0.0f},
    {"far below", -1e10f, 0.0f, 0.0f},
    {"-0.7", -0.7f, 0.0f, 0.0f},
    {"half a position below -0.5", -0.5f - 1.0f / 1024.0f, 0.0f, 0.0f},
    {"just below -0.5", std::nextafter(-0.5f, -1.0f), 0.0f, 0.0f},
    {"-0.5", -0.5f, 0.0f, 0.0f},
    {"just above -0.5", std::nextafter(-0.5f, 0.0f), 0x1p-25f, 0.0f},
    {"0", 0.0f, 128.0f, 0.0f},
    {"0.1", 0.1f, 184.320313f, 1e-4f},
    {"0.25", 0.25f, 288.0f, 0.0f},
    {"a quarter past entry 384", 0.25f + 1.0f / 2048.0f, 288.37548828125f, 0.0f},
    {"three quarters past entry 384", 0.25f + 3.0f / 2048.0f, 289.12646484375f, 0.0f},
    {"just below 0.5 blends 511 and 512", std::nextafter(0.5f, 0.0f), 0x1.fffffep+8f, 0.0f},
    {"0.5", 0.5f, 512.0f, 0.0f},
    {"0.8", 0.8f, 512.0f, 0.0f},
    {"1e10", 1e10f, 512.0f, 0.0f},
    {"the largest float", std::numeric_limits<float>::max(), 512.0f, 0.0f},
    {"plus infinity", infinity, 512.0f, 0.0f},
};

TEST(WaveshaperRoutine, BothRoutinesLookEverySampleUpWithInterpolationAndClampAtBothEnds) {
    std::vector<float> inputs;
    for (const MappingCase& c : mappingCases)
        inputs.push_back(c.input);
    for (Mode mode : {Mode::continuous, Mode::countdown}) {
        ModuleDriver host;
        ProcessorDriver shaper = host.makeProcessor();
        shaper.open();
        // A processor is in continuous mode after open, and a steady input moves it to the
        // countdown. Neither step builds the table, so the curve filled in below stays in place.
        if (mode == Mode::countdown) shaper.report(1, VL_PLUG_STEADY);
        ASSERT_EQ(countsDown(shaper), mode == Mode::countdown);
        fillCurvedTable(tableOf(shaper));
        Stretch stretch(inputs);
        shaper.setBuffers(stretch.input.data(), stretch.output.data());

        shaper.process(stretch.offset, stretch.count);

        for (std::size_t j = 0; j < inputs.size(); ++j) {
            const MappingCase& c = mappingCases[j];
            if (c.tolerance == 0.0f) {
                EXPECT_EQ(stretch.result(j), c.expected) << c.what;
            } else {
                EXPECT_NEAR(stretch.result(j), c.expected, c.tolerance) << c.what;
            }
        }
        EXPECT_TRUE(stretch.untouchedOutside());
    }
}

// A plain blend a + 0 x (b - a) gives not a number when b is infinite, even though b has no
// weight. Inputs 0, 0.25 and 0.5 fall exactly on entries 256, 384 and 512, each beside a spoiled
// neighbour, and must still return their own entry.
TEST(WaveshaperRoutine, AnInputOnAnEntrysPositionGivesThatEntryEvenBesideAnInfiniteNeighbour) {
    ModuleDriver host;
    ProcessorDriver shaper = host.makeProcessor();
    shaper.open();
    float* table = tableOf(shaper);
    for (int n = 0; n < 514; ++n)
        table[n] = 0.25f;
    table[257] = infinity;                                              // right of input 0
    table[383] = -infinity;                                             // left of input 0.25
    table[513] = notANumber;                                            // right of input 0.5
    const std::vector<float> inputs = {0.0f, 0.25f, 0.5f, 0.0f, 0.25f}; // the last ones take the short tail
    Stretch stretch(inputs);
    shaper.setBuffers(stretch.input.data(), stretch.output.data());
    shaper.process(stretch.offset, stretch.count);
    for (std::size_t j = 0; j < inputs.size(); ++j)
        EXPECT_EQ(stretch.result(j), 0.25f) << "input " << inputs[j];
}

// Within -0.5 to 0.5 the default curve returns the input itself. Beyond that range the clamp to
// the end entries does the clipping: 0.8 comes out as entry 512, which is 0.5.
TEST(WaveshaperRoutine, TheDefaultCurvePassesTheSignalAndClipsAtHalfScale) {
    const struct {
        float input, output;
    } cases[] = {{-0.7f, -0.5f}, {-0.5f, -0.5f}, {0.0f, 0.0f}, {0.1f, 0.1f},
                 {0.25f, 0.25f}, {0.5f, 0.5f},   {0.8f, 0.5f}};
    std::vector<float> inputs;
    for (const auto& c : cases)
        inputs.push_back(c.input);
    ModuleDriver host;
    ProcessorDriver shaper = host.makeProcessor();
    shaper.open();
    shaper.setShapeText("");
    shaper.report(0, VL_PLUG_CHANGED);
    Stretch stretch(inputs);
    shaper.setBuffers(stretch.input.data(), stretch.output.data());
    shaper.process(stretch.offset, stretch.count);
    for (std::size_t j = 0; j < inputs.size(); ++j)
        EXPECT_NEAR(stretch.result(j), cases[j].output, levelTolerance) << "input " << cases[j].input;
}

std::uint16_t x87Control() {
    std::uint16_t word;
    // volatile keeps the compiler from dropping this read or reusing an earlier one, so the values
    // taken before and after the routine are both real.
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}
void setX87Control(std::uint16_t word) {
    asm volatile("fldcw %0" : : "m"(word));
}

// Rounding down, up and toward zero, subnormals flushed and read as zero, an unmasked exception: the
// routine's results stay the same, and the caller gets its control words back. The x87 unit is set to
// single precision rounding down, which the routine must neither use nor change.
TEST(WaveshaperRoutine, TheCallersControlSettingIsRestoredAndDoesNotMatter) {
    constexpr unsigned roundingBits = 0x6000; // MXCSR: nearest, down, up, toward zero
    constexpr unsigned flushBits = 0x8040;    // MXCSR: flush to zero, denormals are zero
    constexpr unsigned controlBits = 0xFFC0;  // everything but the exception flags the work may raise
    constexpr std::uint16_t x87Foreign = 0x047F;
    for (Mode mode : {Mode::continuous, Mode::countdown}) {
        for (unsigned control : {0x0000u, 0x2000u, 0x4000u, 0x6000u, flushBits, 0x6000u | flushBits}) {
            // Counts of 0 and -3 check that the control words also come back when there is nothing
            // to process.
            for (std::int32_t count : {3, 0, -3}) {
                ModuleDriver host;
                ProcessorDriver shaper = host.makeProcessor();
                shaper.open();
                if (mode == Mode::countdown) shaper.report(1, VL_PLUG_STEADY);
                fillCurvedTable(tableOf(shaper));
                // Input -0.5 + 1/1024 stands at position 0.5, halfway between 0 and 2^-148, so the
                // exact result is 2^-149, the smallest subnormal. With the caller's flush bits
                // still active it would come out as 0.
                tableOf(shaper)[1] = 0x1p-148f; // a subnormal blend of entries 0 and 1
                Stretch stretch({0.25f + 3.0f / 2048.0f, -0.5f - 1.0f / 1024.0f, -0.5f + 1.0f / 1024.0f});
                shaper.setBuffers(stretch.input.data(), stretch.output.data());

                const unsigned saved = _mm_getcsr();
                const std::uint16_t savedX87 = x87Control();
                // Clears the rounding and flush bits before setting those under test, so a case
                // does not depend on the setting the test program happened to run with.
                const unsigned caller = (saved & ~(roundingBits | flushBits)) | control;
                _mm_setcsr(caller);
                setX87Control(x87Foreign);
                shaper.process(stretch.offset, count);
                const unsigned after = _mm_getcsr();
                const std::uint16_t afterX87 = x87Control();
                // Both units are put back before the first check, so that the comparisons and
                // gtest's own number formatting run under the normal setting. What the routine
                // left behind was read just before.
                _mm_setcsr(saved);
                setX87Control(savedX87);

                SCOPED_TRACE(testing::Message()
                             << "control " << std::hex << control << std::dec << ", count " << count);
                EXPECT_EQ(after & controlBits, caller & controlBits);
                EXPECT_EQ(afterX87, x87Foreign);
                if (count > 0) {
                    // The position is 384.75, and the blend 288 + 0.75 x 1.501953125 is exact. The
                    // rounding mode could show in the choice of entry: an index rounded up would
                    // be 385 instead of 384.
                    EXPECT_EQ(stretch.result(0), 289.12646484375f);
                    EXPECT_EQ(stretch.result(1), 0.0f);
                    EXPECT_EQ(stretch.result(2), 0x1p-149f);
                    EXPECT_TRUE(stretch.untouchedOutside());
                } else {
                    EXPECT_TRUE(stretch.untouched()) << "a count of 0 or less writes nothing";
                }
            }
        }
    }
}

// A stretch takes its length off the countdown, and request 10 follows when the result is 0 or
// less. With block 64 and stretches of 16 the countdown runs 48, 32, 16, 0, -16, so the fourth
// stretch is the first to send it. It goes on below zero and the request is repeated until a
// report rearms it.
TEST(WaveshaperCountdown, OnceABlockHasPassedEveryStretchEndsWithRequest10) {
    const struct {
        std::int32_t blockSize; // 0: the host never set one
        std::int32_t stretch;
        const char* settled; // per stretch: X when request 10 ends it
        std::int32_t countdownAfter;
    } cases[] = {
        {0, 256, "___XXX", -512}, {0, 300, "___X", -176}, {64, 16, "___XX", -16},
        {64, 64, "XX", -64},      {64, 100, "XX", -136},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "block " << c.blockSize << ", stretch " << c.stretch);
        ModuleDriver host;
        ProcessorDriver shaper = host.makeProcessor();
        shaper.open();
        // The block size has to be set before the steady report, because that report loads the
        // countdown from it; with no size set the countdown starts at 1024.
        if (c.blockSize) shaper.setBlockSize(c.blockSize);
        shaper.report(1, VL_PLUG_STEADY);
        EXPECT_EQ(countdownOf(shaper), c.blockSize ? c.blockSize : 1024);
        Stretch stretch(std::vector<float>(std::size_t(c.stretch), 0.25f));
        shaper.setBuffers(stretch.input.data(), stretch.output.data());

        for (std::size_t k = 0; c.settled[k]; ++k) {
            // Output and request list are reset for each stretch; otherwise samples or a request
            // 10 left from the one before could pass for this one's.
            std::fill(stretch.output.begin(), stretch.output.end(), test::outputSentinel);
            host.clear();
            shaper.process(stretch.offset, stretch.count);
            const std::vector<HostRequest>& sent = host.requests();
            if (c.settled[k] == 'X') {
                ASSERT_EQ(host.opcodes(), std::vector<std::int32_t>{10}) << "stretch " << k;
                expectNoArguments(sent[0]);
            } else {
                EXPECT_TRUE(sent.empty()) << "stretch " << k;
            }
            // Every stretch is processed in full: input 0.25 reads entry 384 of the untouched block.
            EXPECT_TRUE(std::all_of(stretch.output.begin() + stretch.offset,
                                    stretch.output.begin() + stretch.offset + stretch.count,
                                    [](float sample) { return sample == blockSentinel; }))
                << "stretch " << k;
            EXPECT_TRUE(stretch.untouchedOutside());
        }
        EXPECT_EQ(countdownOf(shaper), c.countdownAfter);
        EXPECT_TRUE(countsDown(shaper)) << "only a report leaves countdown mode";
    }
}

TEST(WaveshaperMends, WithoutATableBothRoutinesWriteSilence) {
    ModuleDriver host;
    // Makes the host answer request 20 with 0, so open ends with a null table variable. This has
    // to be arranged before open, which sends that request.
    host.answer(VL_PROCESSOR_REQ_SHARED_ARRAY, 0);
    ProcessorDriver shaper = host.makeProcessor();
    shaper.open();
    ASSERT_EQ(tableOf(shaper), nullptr);
    shaper.setShapeText("");
    shaper.report(0, VL_PLUG_CHANGED); // builds nothing: there is nowhere to build
    Stretch stretch({0.25f, -1.0f, notANumber, infinity, 0.0f});
    shaper.setBuffers(stretch.input.data(), stretch.output.data());
    // Countdown comes first because the shape report above has already switched to it. A streaming
    // input then brings the continuous routine back on the same processor.
    for (Mode mode : {Mode::countdown, Mode::continuous}) {
        if (mode == Mode::continuous) shaper.report(1, VL_PLUG_STREAMING);
        ASSERT_EQ(countsDown(shaper), mode == Mode::countdown);
        std::fill(stretch.output.begin(), stretch.output.end(), test::outputSentinel);
        shaper.process(stretch.offset, stretch.count);
        for (std::size_t j = 0; j < std::size_t(stretch.count); ++j) {
            EXPECT_EQ(stretch.result(j), 0.0f) << j;
            // -0.0 compares equal to 0.0, so the sign needs a check of its own: silence must be
            // positive zero, even for negative input.
            EXPECT_FALSE(std::signbit(stretch.result(j))) << j;
        }
        EXPECT_TRUE(stretch.untouchedOutside());
    }
}

TEST(WaveshaperMends, ANullBufferMeansTheRoutineWritesNothing) {
    const struct {
        bool input, output; // which buffers the host provides
    } cases[] = {{false, true}, {true, false}, {false, false}};
    // Either buffer missing is enough to stop both routines from writing. The table is filled
    // here, so the untouched output comes from the missing buffer and not from a missing table.
    for (Mode mode : {Mode::continuous, Mode::countdown}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "input " << c.input << ", output " << c.output);
            ModuleDriver host;
            ProcessorDriver shaper = host.makeProcessor();
            shaper.open();
            if (mode == Mode::countdown) shaper.report(1, VL_PLUG_STEADY);
            fillCurvedTable(tableOf(shaper));
            Stretch stretch({0.0f, 0.25f, 0.5f});
            // A copy of the input shows that the routine does not write there either, for example
            // when the input is the one buffer it was given.
            const std::vector<float> inputBefore = stretch.input;
            shaper.setBuffers(c.input ? stretch.input.data() : nullptr,
                              c.output ? stretch.output.data() : nullptr);
            shaper.process(stretch.offset, stretch.count);
            EXPECT_TRUE(stretch.untouched());
            EXPECT_EQ(stretch.input, inputBefore);
        }
    }
}

// The first stretch takes 1024 down to -2147482623. The second would pass the lowest 32-bit value;
// wrapped around, it would become 1026, and request 10 would stop. Held at the minimum instead,
// the countdown stays negative and each further stretch sends the request again.
TEST(WaveshaperMends, TheCountdownSaturatesSoRequest10KeepsComingForever) {
    ModuleDriver host;
    ProcessorDriver shaper = host.makeProcessor();
    shaper.open();
    shaper.report(1, VL_PLUG_STEADY);
    // No buffers: the routine writes nothing, so stretches of any length cost nothing but still count.
    for (int k = 0; k < 4; ++k) {
        host.clear();
        shaper.process(0, std::numeric_limits<std::int32_t>::max());
        EXPECT_EQ(host.opcodes(), std::vector<std::int32_t>{10}) << "stretch " << k;
        EXPECT_LT(countdownOf(shaper), 0) << "stretch " << k;
    }
    EXPECT_EQ(countdownOf(shaper), std::numeric_limits<std::int32_t>::min());
}

} // namespace
} // namespace vl
