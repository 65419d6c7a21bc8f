// The waveshaper's own expectations of what the host first meets (see WaveshaperExpectations.h): its
// description, its pin table, the requests of its first open and those its editor makes while it is made.
#include "validate/Checks.h"
#include "validate/LibraryDriver.h"
#include "validate/RecordWords.h"
#include "validate/WaveshaperExpectations.h"

#include "base/Format.h"
#include "core/ModuleText.h"
#include "testkit/TransferOracle.h"

#include <cstdio>

namespace vl::host::validate {
namespace {

// Has the module fill a record in which every word was preset to marker, then compares name, id,
// flags and library number with the expected values. A word the module left alone therefore shows
// up as a mismatch instead of as stack garbage.
Outcome describesItself(Context& context) {
    Word record[VL_RECORD_WORDS(ModuleProperties)];
    std::fill(record, record + VL_RECORD_WORDS(ModuleProperties), marker);
    if (context.library().getModuleProperties(0, reinterpret_cast<ModuleProperties*>(record)) != 1)
        return fail("getModuleProperties(0) refused module 0");
    struct Text {
        int word;
        const char* expected;
    };
    for (Text t : {Text{VL_WORD_INDEX(ModuleProperties, name), waveshaper::name},
                   Text{VL_WORD_INDEX(ModuleProperties, id), waveshaper::id}}) {
        // A word still equal to marker is no address, so it counts as an empty text and is never
        // followed as a pointer.
        const std::string text = record[t.word] == marker ? std::string() : textAt(record[t.word], 256);
        if (text != t.expected)
            return fail("word " + std::to_string(t.word) + " reads \"" + text + "\", expected \"" +
                        t.expected + "\"");
    }
    const Word flags = record[VL_WORD_INDEX(ModuleProperties, flags)];
    if (flags != waveshaper::flags)
        return fail("flags read " + std::to_string(flags) + ", expected " +
                    std::to_string(waveshaper::flags));
    const Word number = record[VL_WORD_INDEX(ModuleProperties, libraryNumber)];
    if (number != waveshaper::libraryNumber)
        return fail("word 5 reads " + std::to_string(number) + ", expected " +
                    std::to_string(waveshaper::libraryNumber));
    return pass();
}

// Asks for the pins one by one and keeps the first problem instead of returning at once, so that
// the record is closed on either path.
Outcome pinTable(Context& context) {
    LibraryDriver host(context.library(), context.pinTexts());
    void* record = host.make(0, VL_MODULE_PROCESSOR);
    if (!record) return fail("makeModule(0, 1) answered null");
    Problem problem;
    // Runs one index past the last pin on purpose: the module must answer 0 there, which shows
    // that it has no further pins.
    for (std::int32_t pin = 0; pin <= waveshaper::pinCount && !problem; ++pin) {
        Word w[VL_RECORD_WORDS(PinProperties)];
        std::fill(w, w + VL_RECORD_WORDS(PinProperties), marker);
        const SignedWord answer = host.dispatch(record, VL_PROCESSOR_OP_GET_PIN_PROPERTIES, pin, 0, w);
        if (pin == waveshaper::pinCount) {
            if (answer != 0)
                problem = "pin " + std::to_string(pin) + " is described: the waveshaper has " +
                          std::to_string(waveshaper::pinCount) + " pins";
            break;
        }
        // Reached only for indices below pinCount, because the extra round has left the loop.
        // Where the expected pin gives no flags, the flags word must still hold marker, meaning
        // that the module did not write it.
        const waveshaper::ExpectedPin& e = waveshaper::pins[pin];
        const std::string all = words(w, VL_RECORD_WORDS(PinProperties));
        // The name is read only after an answer of 1; on any other answer the word may still be
        // marker, which must not be followed.
        const std::string name = answer == 1 ? textAt(w[VL_WORD_INDEX(PinProperties, name)], 64) : "";
        if (answer != 1)
            problem = "pin " + std::to_string(pin) + ": opcode 6 answered " + std::to_string(answer);
        else if (name != e.name)
            problem =
                "pin " + std::to_string(pin) + " is named \"" + name + "\", expected \"" + e.name + "\"";
        else if (w[VL_WORD_INDEX(PinProperties, direction)] != e.direction ||
                 w[VL_WORD_INDEX(PinProperties, datatype)] != e.datatype ||
                 w[VL_WORD_INDEX(PinProperties, flags)] != e.flags.value_or(marker))
            problem = "pin " + std::to_string(pin) + " (" + e.name + ") reads " + all;
    }
    host.close(record);
    return outcomeOf(problem);
}

// Opens a fresh processor for each table number and checks the exact sequence of requests, the
// name and arguments of the shared table request, and that a current routine is set afterwards.
Outcome firstOpenAsksForTheTable(Context& context) {
    // The numbers cover zero, a single digit, hexadecimal letters and the largest positive 32-bit
    // value. The name takes them in lower case without padding, so 0xab must end in "ab" and
    // 0x7fffffff in "7fffffff".
    for (SignedWord number : {SignedWord(1), SignedWord(0), SignedWord(0xab), SignedWord(0x7fffffff)}) {
        char expected[40];
        std::snprintf(expected, sizeof expected, "%s%lx", waveshaper::tableNamePrefix,
                      static_cast<unsigned long>(number));
        // A new driver each round keeps the requests and block names of one table number out of
        // the next. The table number is set before the open, during which the module asks for it.
        LibraryDriver host(context.library(), context.pinTexts());
        host.tableNumber = number;
        void* record = host.make(0, VL_MODULE_PROCESSOR);
        if (!record) return fail("makeModule(0, 1) answered null");
        host.dispatch(record, VL_PROCESSOR_OP_OPEN);
        // The routine and the requests are copied out before the close, since the record must not
        // be read after it and closing could add requests. With the record closed here, the
        // failures below can return directly.
        const Word routine = static_cast<Word*>(record)[VL_WORD_INDEX(ProcessorHostRecord, currentRoutine)];
        const std::vector<HostRequest> made = host.requests();
        host.close(record);
        std::vector<std::int32_t> ops;
        std::string list;
        for (const HostRequest& r : made) {
            ops.push_back(r.opcode);
            list += (list.empty() ? "" : ", ") + std::to_string(r.opcode);
        }
        // Compares count and order as well as the opcodes. Passing it guarantees four requests, so
        // made[1] exists and is the shared array request.
        if (ops != std::vector<std::int32_t>{VL_PROCESSOR_REQ_TABLE_NUMBER, VL_PROCESSOR_REQ_SHARED_ARRAY,
                                             VL_PROCESSOR_REQ_ROUTINE_CHANGED, VL_PROCESSOR_REQ_PLUG_COUNT})
            return fail("open made the requests " + list + ", expected 18, 20, 22, 14");
        const HostRequest& share = made[1];
        // A driver that noted no block name gives an empty text, which fails the comparison below
        // rather than reading the front of an empty list.
        const std::string name = host.blockNames.empty() ? std::string() : host.blockNames.front();
        if (name != expected)
            return fail("with table number " + std::to_string(number) + " request 20 names the table \"" +
                        name + "\", expected \"" + expected + "\"");
        // The index has to be nonzero because it carries the address of a variable. The value must
        // equal the table length, and opt is compared exactly, without a tolerance.
        if (!share.index || share.value != transferTableLength || share.opt != waveshaper::tableRequestOpt)
            return fail("request 20 passed index " + hex(Word(share.index)) + ", value " +
                        std::to_string(share.value) + ", opt " + fixed(share.opt, 3) +
                        "; expected a variable's address, " + std::to_string(transferTableLength) + " and " +
                        fixed(waveshaper::tableRequestOpt, 0));
        if (routine == 0) return fail("after open word 6 holds no routine");
    }
    return pass();
}

// Sends no opcode between making and closing the editor, so the requests copied here are those of
// its construction alone.
Outcome editorAsksForItsSize(Context& context) {
    LibraryDriver host(context.library(), context.pinTexts());
    void* record = host.make(0, VL_MODULE_EDITOR);
    if (!record) return fail("makeModule(0, 2) answered null");
    const std::vector<HostRequest> made = host.requests();
    host.close(record);
    // The size is tested first, and && stops there when it is not 2, so neither element is read
    // from a shorter list. The order counts too: preferred size first, then panel options with a
    // value of 0.
    const bool asExpected = made.size() == 2 && made[0].opcode == VL_EDITOR_REQ_PREFERRED_SIZE &&
                            made[0].index == waveshaper::preferredWidth &&
                            made[0].value == waveshaper::preferredHeight &&
                            made[1].opcode == VL_EDITOR_REQ_PANEL_OPTIONS &&
                            made[1].index == waveshaper::panelOptions && made[1].value == 0;
    if (!asExpected)
        return fail("construction made " + std::to_string(made.size()) + " requests, expected request 3 (" +
                    std::to_string(waveshaper::preferredWidth) + ", " +
                    std::to_string(waveshaper::preferredHeight) + ") and then request 4 (" +
                    std::to_string(waveshaper::panelOptions) + ", 0)");
    return pass();
}

} // namespace

std::vector<Check> waveshaperLibraryChecks() {
    return {{"waveshaper.describesItself", describesItself},
            {"waveshaper.pinTable", pinTable},
            {"waveshaper.firstOpenAsksForTheTable", firstOpenAsksForTheTable},
            {"waveshaper.editorAsksForItsSize", editorAsksForItsSize}};
}

} // namespace vl::host::validate
