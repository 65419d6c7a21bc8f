// The library as the host first meets it: its exports, the description of its one module, what makeModule
// makes and refuses, the words of both records, the pins, and the requests of the first open.
#include "validate/Checks.h"
#include "validate/ExportTable.h"
#include "validate/RawHost.h"

#include "base/Format.h"
#include "core/ModuleText.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace vl::host::validate {
namespace {

// Fills records before the library is called, so that a word still holding it afterwards counts as
// not written. Zero would not do, since zero is a valid value for several words.
constexpr Word marker = Word(0x5A5A5A5A);

// The record's words in hexadecimal with spaces between them, for the failure messages.
std::string words(const Word* record, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? " " : "") + hex(record[i]);
    return text;
}

// Compares a sorted copy with the two names, so the order in the library's table does not matter,
// while an extra, missing, repeated or nameless export fails. The message lists the names in the
// order they were read.
Outcome exportsAreTheTwo(Context& context) {
    std::string why;
    auto names = exportedNames(context.library().path(), &why);
    if (!names) return fail("cannot read the exports of " + context.library().path() + ": " + why);
    std::vector<std::string> sorted = *names;
    std::sort(sorted.begin(), sorted.end());
    if (sorted == std::vector<std::string>{"getModuleProperties", "makeModule"}) return pass();
    std::string list;
    for (const std::string& name : *names)
        list += (list.empty() ? "" : ", ") + name;
    return fail("the library exports " + std::to_string(names->size()) + " functions: " + list);
}

// Has module 0 described into a record filled with the marker, then checks it word by word: texts,
// the word that must stay untouched, and two fixed numbers. The record is a plain array of words,
// so even a reserved word can be compared by its index.
Outcome moduleZeroIsDescribed(Context& context) {
    const ModuleLibrary& lib = context.library();
    Word record[VL_RECORD_WORDS(ModuleProperties)];
    std::fill(record, record + VL_RECORD_WORDS(ModuleProperties), marker);
    std::int32_t answer = lib.getModuleProperties(0, reinterpret_cast<ModuleProperties*>(record));
    if (answer != 1) return fail("getModuleProperties(0) answered " + std::to_string(answer));
    struct Text {
        int word;
        const char* expected;
    };
    for (Text t : {Text{VL_WORD_INDEX(ModuleProperties, name), "Waveshaper (vlm)"},
                   Text{VL_WORD_INDEX(ModuleProperties, id), "Velarion Waveshaper"}}) {
        if (record[t.word] == marker || textAt(record[t.word], 256) != t.expected)
            return fail("word " + std::to_string(t.word) + " reads \"" + textAt(record[t.word], 256) +
                        "\", expected \"" + t.expected + "\"");
    }
    // Here any text that is not empty will do. The marker is ruled out first, so that an unwritten
    // word is not followed as an address.
    if (record[VL_WORD_INDEX(ModuleProperties, about)] == marker ||
        textAt(record[VL_WORD_INDEX(ModuleProperties, about)], 4096).empty())
        return fail("word 2 holds no author credit text");
    if (record[VL_WORD_INDEX(ModuleProperties, reserved3)] != marker)
        return fail("word 3 was overwritten with " + hex(record[VL_WORD_INDEX(ModuleProperties, reserved3)]));
    // The whole word is compared, so a further bit set beside 384 (256 + 128) fails as well.
    if (record[VL_WORD_INDEX(ModuleProperties, flags)] != 384)
        return fail("flags read " + std::to_string(record[VL_WORD_INDEX(ModuleProperties, flags)]) +
                    ", expected 384");
    if (record[VL_WORD_INDEX(ModuleProperties, libraryNumber)] != 2190)
        return fail("word 5 reads " + std::to_string(record[VL_WORD_INDEX(ModuleProperties, libraryNumber)]) +
                    ", expected 2190");
    // The texts live as long as the library: a second call answers the same addresses.
    Word again[VL_RECORD_WORDS(ModuleProperties)] = {};
    // This record starts at zero instead of the marker. If the second call wrote nothing, its
    // zeros would differ from the first addresses and the check would fail.
    lib.getModuleProperties(0, reinterpret_cast<ModuleProperties*>(again));
    for (int w : {VL_WORD_INDEX(ModuleProperties, name), VL_WORD_INDEX(ModuleProperties, id),
                  VL_WORD_INDEX(ModuleProperties, about)})
        if (again[w] != record[w]) return fail("a second call moved the text of word " + std::to_string(w));
    return pass();
}

// A refused index is not quite without effect: the answer must be 0 and words 0 to 4 must keep the
// marker, yet word 5 must still receive the library number. The indices cover the neighbours of 0
// and both ends of the integer range.
Outcome otherModulesAreRefused(Context& context) {
    for (std::int32_t index : {1, 2, -1, 100, INT_MAX, INT_MIN}) {
        Word record[VL_RECORD_WORDS(ModuleProperties)];
        std::fill(record, record + VL_RECORD_WORDS(ModuleProperties), marker);
        std::int32_t answer =
            context.library().getModuleProperties(index, reinterpret_cast<ModuleProperties*>(record));
        if (answer != 0)
            return fail("getModuleProperties(" + std::to_string(index) + ") answered " +
                        std::to_string(answer));
        for (std::size_t w = 0; w < VL_WORD_INDEX(ModuleProperties, libraryNumber); ++w)
            if (record[w] != marker)
                return fail("getModuleProperties(" + std::to_string(index) + ") wrote word " +
                            std::to_string(w) + ": " + words(record, VL_RECORD_WORDS(ModuleProperties)));
        // Written on refusal as well, so a library that returns early for a bad index, before
        // filling this word, fails here.
        if (record[VL_WORD_INDEX(ModuleProperties, libraryNumber)] != 2190)
            return fail("getModuleProperties(" + std::to_string(index) + ") left word 5 at " +
                        hex(record[VL_WORD_INDEX(ModuleProperties, libraryNumber)]) + ", expected 2190");
    }
    return pass();
}

// Asks for objects that must not exist and expects null each time, without one request to the host
// on the way.
Outcome refusedKindsMakeNothing(Context& context) {
    RawHost host(context.library());
    struct Kind {
        std::int32_t index;
        std::int32_t type;
    };
    // The first four pairs have the valid module with an unknown type; the others have a known
    // type (1 processor, 2 editor) with an index that names no module.
    for (Kind k : {Kind{0, 0}, Kind{0, 3}, Kind{0, -1}, Kind{0, 100}, Kind{1, 1}, Kind{1, 2}, Kind{-1, 1},
                   Kind{-1, 2}, Kind{INT_MAX, 1}}) {
        void* made = host.make(k.index, k.type);
        // An object made against expectation is still closed before the failure is reported, so it
        // is not left behind for later checks.
        if (made) {
            RawHost::close(made);
            return fail("makeModule(" + std::to_string(k.index) + ", " + std::to_string(k.type) +
                        ") made an object");
        }
    }
    // The log is read once after the loop, so it covers all the refused calls together.
    if (!host.requests().empty())
        return fail("refused makeModule calls made " + std::to_string(host.requests().size()) +
                    " host requests");
    return pass();
}

// Makes two processors on one host, because part of what is checked shows only by comparison: the
// reply record of opcode 13 is shared, while record, object and routine belong to each processor.
Outcome processorRecordsAreFilled(Context& context) {
    RawHost host(context.library());
    void* first = host.make(0, VL_MODULE_PROCESSOR);
    void* second = host.make(0, VL_MODULE_PROCESSOR);
    if (!first || !second) {
        // Either call may have failed alone, so whichever record exists is closed before leaving.
        if (first) RawHost::close(first);
        if (second) RawHost::close(second);
        return fail("makeModule(0, 1) answered null");
    }
    // Holds the first failure found. Later tests are skipped once it is set, so it is not
    // overwritten, but the function still runs on to close both records.
    Problem problem;
    const Word* records[] = {static_cast<const Word*>(first), static_cast<const Word*>(second)};
    std::vector<const Word*> replies;
    std::vector<const Word*> routines;
    for (const Word* r : records) {
        const std::string all = words(r, VL_RECORD_WORDS(ProcessorHostRecord));
        if (r[VL_WORD_INDEX(ProcessorHostRecord, magic)] != VL_PROCESSOR_MAGIC)
            problem = "word 0 is not \"VLP{\": " + all;
        else if (r[VL_WORD_INDEX(ProcessorHostRecord, version)] != 1)
            problem = "word 1 (version) is not 1: " + all;
        else if (r[VL_WORD_INDEX(ProcessorHostRecord, hostHandle)] != host.handle())
            problem = "word 2 is not the host handle: " + all;
        else if (!r[VL_WORD_INDEX(ProcessorHostRecord, object)])
            problem = "word 3 holds no object: " + all;
        else if (!r[VL_WORD_INDEX(ProcessorHostRecord, dispatchEntry)] ||
                 !r[VL_WORD_INDEX(ProcessorHostRecord, currentRoutine)] ||
                 !r[VL_WORD_INDEX(ProcessorHostRecord, eventEntry)])
            problem = "an entry word (5, 6, 7) is null: " + all;
        // The words not covered by the chain above must be zero in a fresh record.
        for (int w : {4, 8, 9, 10, 11})
            if (!problem && r[w] != 0) problem = "word " + std::to_string(w) + " is not 0: " + all;
        // Leaves before anything is dispatched to a record already known to be wrong, for example
        // one whose entry word is null.
        if (problem) break;
        // The routine reply names this processor's routine, whose first word is the current routine.
        const auto* reply = reinterpret_cast<const Word*>(
            RawHost::dispatch(const_cast<Word*>(r), VL_PROCESSOR_OP_GET_ROUTINE));
        if (!reply) {
            problem = "opcode 13 answered null";
            break;
        }
        // The reply's third word is the address of the routine. With words of 8 bytes the whole
        // reply must read 1, 32, that address, 0.
        const auto* routine = reinterpret_cast<const Word*>(reply[2]);
        // 16 bytes on the product target: four words of the size of a pointer.
        if (reply[0] != 1 || reply[1] != 4 * sizeof(Word) || !routine || reply[3] != 0)
            problem = "opcode 13 answered the record " + words(reply, 4) + ", expected 1, " +
                      std::to_string(4 * sizeof(Word)) + ", an address, 0";
        else if (routine[0] != r[VL_WORD_INDEX(ProcessorHostRecord, currentRoutine)])
            problem = "the routine that opcode 13 names starts with " + hex(routine[0]) +
                      ", not with word 6 " + hex(r[VL_WORD_INDEX(ProcessorHostRecord, currentRoutine)]);
        if (problem) break;
        // Reached only when this record passed. If no problem is set after the loop, both lists
        // therefore hold two entries and can be indexed below.
        replies.push_back(reply);
        routines.push_back(routine);
    }
    // One reply record for the library, naming the routine of the processor asked last.
    if (!problem && (replies[0] != replies[1] || routines[0] == routines[1]))
        problem = "opcode 13 answered different reply records, or one routine for two processors";
    if (!problem && (records[0] == records[1] || records[0][VL_WORD_INDEX(ProcessorHostRecord, object)] ==
                                                     records[1][VL_WORD_INDEX(ProcessorHostRecord, object)]))
        problem = "two processors share a record or an object";
    // Unlike an editor, a processor must stay silent while it is made; its first requests come
    // with the open opcode.
    if (!problem && !host.requests().empty())
        problem = "constructing processors made " + std::to_string(host.requests().size()) + " host requests";
    // Closes both records even after a failure. A wrong answer to the close is reported only if
    // nothing failed earlier.
    for (void* record : {first, second}) {
        SignedWord closed = RawHost::close(record);
        if (!problem && closed != 1) problem = "opcode 1 answered " + std::to_string(closed) + ", expected 1";
    }
    return outcomeOf(problem);
}

// Checks the editor's record and also what its construction asked of the host. The requests are
// judged before the close, because `made` refers to the host's own log and not to a copy.
Outcome editorRecordsAreFilled(Context& context) {
    RawHost host(context.library());
    void* record = host.make(0, VL_MODULE_EDITOR);
    if (!record) return fail("makeModule(0, 2) answered null");
    const Word* r = static_cast<const Word*>(record);
    const std::string all = words(r, VL_RECORD_WORDS(EditorHostRecord));
    Problem problem;
    if (r[VL_WORD_INDEX(EditorHostRecord, magic)] != VL_EDITOR_MAGIC)
        problem = "word 0 is not \"VLPM\": " + all;
    else if (r[VL_WORD_INDEX(EditorHostRecord, version)] != 1)
        problem = "word 1 (version) is not 1: " + all;
    else if (!r[VL_WORD_INDEX(EditorHostRecord, dispatchEntry)])
        problem = "word 2 holds no dispatch entry: " + all;
    else if (r[VL_WORD_INDEX(EditorHostRecord, hostHandle)] != host.handle())
        problem = "word 3 is not the host handle: " + all;
    else if (!r[VL_WORD_INDEX(EditorHostRecord, object)])
        problem = "word 4 holds no object: " + all;
    // From word 5 to the end of the record everything must be zero; the loop does not run if a
    // named word was already wrong.
    for (std::size_t w = 5; w < VL_RECORD_WORDS(EditorHostRecord) && !problem; ++w)
        if (r[w] != 0) problem = "word " + std::to_string(w) + " is not 0: " + all;
    // Made during construction, through the record, before makeModule answered: sizes, then options.
    const std::vector<RawRequest>& made = host.requests();
    if (!problem) {
        // The size is tested first, so the two elements are read only when they exist. The order
        // counts too: the same requests the other way round fail.
        bool asExpected = made.size() == 2 && made[0].request.opcode == VL_EDITOR_REQ_PREFERRED_SIZE &&
                          made[0].request.index == 100 && made[0].request.value == 100 &&
                          made[1].request.opcode == VL_EDITOR_REQ_PANEL_OPTIONS &&
                          made[1].request.index == 1 && made[1].request.value == 0;
        if (!asExpected)
            problem = "construction made " + std::to_string(made.size()) +
                      " requests, expected request 3 (100, 100) and then request 4 (1, 0)";
    }
    // The address seen during construction must be the one makeModule answered later, so the
    // record may not be built in one place and then moved to another.
    for (const RawRequest& request : made)
        if (!problem && request.record != record)
            problem = "a construction request came with another address than the record's";
    if (!problem && !RawHost::strayRequests().empty())
        problem = "a request came with a record that names no host";
    SignedWord closed = RawHost::close(record);
    if (!problem && closed != 1) problem = "opcode 1 answered " + std::to_string(closed) + ", expected 1";
    return outcomeOf(problem);
}

// Reads the three pins through opcode 6, each into a fresh record full of the marker, and then
// asks for pins that do not exist. The marker shows both what was filled in and what was left
// alone.
Outcome pinsAreDescribed(Context& context) {
    RawHost host(context.library());
    void* record = host.make(0, VL_MODULE_PROCESSOR);
    if (!record) return fail("makeModule(0, 1) answered null");
    struct Pin {
        const char* name;
        Word direction;
        Word datatype;
        Word flags; // marker: not written
    };
    // The last pin has the marker as its expected flags, so the same comparison that checks the
    // values of the first two demands here that the word stays unwritten.
    const Pin expected[] = {{"shape", 0, 1, 0x8500}, {"Signal In", 0, 5, 1}, {"Signal Out", 1, 5, marker}};
    Problem problem;
    for (std::int32_t pin = 0; pin < 3 && !problem; ++pin) {
        Word w[VL_RECORD_WORDS(PinProperties)];
        std::fill(w, w + VL_RECORD_WORDS(PinProperties), marker);
        SignedWord answer = RawHost::dispatch(record, VL_PROCESSOR_OP_GET_PIN_PROPERTIES, pin, 0, w);
        const Pin& e = expected[pin];
        const std::string all = words(w, VL_RECORD_WORDS(PinProperties));
        if (answer != 1)
            problem = "pin " + std::to_string(pin) + ": opcode 6 answered " + std::to_string(answer);
        else if (textAt(w[VL_WORD_INDEX(PinProperties, name)], 64) != e.name)
            problem = "pin " + std::to_string(pin) + " is named \"" +
                      textAt(w[VL_WORD_INDEX(PinProperties, name)], 64) + "\"";
        else if (w[VL_WORD_INDEX(PinProperties, direction)] != e.direction ||
                 w[VL_WORD_INDEX(PinProperties, datatype)] != e.datatype ||
                 w[VL_WORD_INDEX(PinProperties, flags)] != e.flags)
            problem = "pin " + std::to_string(pin) + " (" + e.name + ") reads " + all;
        else if (!w[VL_WORD_INDEX(PinProperties, variable)] ||
                 w[VL_WORD_INDEX(PinProperties, variable)] == marker)
            problem = "pin " + std::to_string(pin) + " names no variable: " + all;
        else if (w[4] != marker || w[5] != marker || w[7] != marker)
            problem = "pin " + std::to_string(pin) + " wrote words 4, 5 or 7: " + all;
    }
    // Valid pins are 0 to 2, so 3 is the first one past the end. A refusal must answer 0 and leave
    // every word of the record as it was.
    for (std::int32_t pin : {3, -1, 1000, INT_MIN}) {
        if (problem) break;
        Word w[VL_RECORD_WORDS(PinProperties)];
        std::fill(w, w + VL_RECORD_WORDS(PinProperties), marker);
        SignedWord answer = RawHost::dispatch(record, VL_PROCESSOR_OP_GET_PIN_PROPERTIES, pin, 0, w);
        if (answer != 0 ||
            std::any_of(w, w + VL_RECORD_WORDS(PinProperties), [](Word x) { return x != marker; }))
            problem = "pin " + std::to_string(pin) + ": opcode 6 answered " + std::to_string(answer) +
                      " and left " + words(w, VL_RECORD_WORDS(PinProperties));
    }
    // A null record to fill is answered without a crash.
    RawHost::dispatch(record, VL_PROCESSOR_OP_GET_PIN_PROPERTIES, 0, 0, nullptr);
    RawHost::close(record);
    return outcomeOf(problem);
}

// Opens a new processor for each table number and checks which requests that makes, in which
// order, and the name under which the shared table is asked for. A new host each time keeps the
// log free of earlier cases.
Outcome firstOpenAsksForTheTable(Context& context) {
    struct Case {
        SignedWord number;
        const char* name;
    };
    // The name ends in the number in lower-case hexadecimal without leading zeros: 171 is 0xab and
    // gives "curve ab".
    for (Case c : {Case{1, "VL wave shaper curve 1"}, Case{0, "VL wave shaper curve 0"},
                   Case{0xab, "VL wave shaper curve ab"},
                   Case{SignedWord(0x7fffffff), "VL wave shaper curve 7fffffff"}}) {
        RawHost host(context.library());
        // Set before the open, during which the processor asks for the table number and builds the
        // name from it.
        host.tableNumber = c.number;
        void* record = host.make(0, VL_MODULE_PROCESSOR);
        if (!record) return fail("makeModule(0, 1) answered null");
        RawHost::dispatch(record, VL_PROCESSOR_OP_OPEN);
        // Word 6 is read and the log copied before the close, so that neither depends on the
        // record afterwards and requests made by closing stay out of the comparison.
        const Word routine = static_cast<Word*>(record)[VL_WORD_INDEX(ProcessorHostRecord, currentRoutine)];
        const std::vector<RawRequest> made = host.requests();
        RawHost::close(record);
        std::vector<std::int32_t> ops;
        for (const RawRequest& r : made)
            ops.push_back(r.request.opcode);
        std::string list;
        for (std::int32_t op : ops)
            list += (list.empty() ? "" : ", ") + std::to_string(op);
        // Compares number and order at once. Passing it also guarantees four requests, so
        // `made[1]` below exists and is request 20.
        if (ops != std::vector<std::int32_t>{VL_PROCESSOR_REQ_TABLE_NUMBER, VL_PROCESSOR_REQ_SHARED_ARRAY,
                                             VL_PROCESSOR_REQ_ROUTINE_CHANGED, VL_PROCESSOR_REQ_PLUG_COUNT})
            return fail("open made the requests " + list + ", expected 18, 20, 22, 14");
        const Request& share = made[1].request;
        if (made[1].text != c.name)
            return fail("with table number " + std::to_string(c.number) + " request 20 names the table \"" +
                        made[1].text + "\", expected \"" + c.name + "\"");
        // -1 has an exact value as a float, so comparing without a tolerance is sound here.
        if (!share.index || share.value != 514 || share.opt != -1.0f)
            return fail("request 20 passed index " + hex(Word(share.index)) + ", value " +
                        std::to_string(share.value) + ", opt " + fixed(share.opt, 3) +
                        "; expected a variable's address, 514 and -1");
        if (routine == 0) return fail("after open word 6 holds no routine");
    }
    return pass();
}

// Sends opcodes outside the known ones to an opened processor and to an editor; each must answer 0
// and none may reach the host.
Outcome unknownOpcodesAnswerZero(Context& context) {
    RawHost host(context.library());
    void* processor = host.make(0, VL_MODULE_PROCESSOR);
    void* editor = host.make(0, VL_MODULE_EDITOR);
    if (!processor || !editor) {
        if (processor) RawHost::close(processor);
        if (editor) RawHost::close(editor);
        return fail("makeModule answered null");
    }
    RawHost::dispatch(processor, VL_PROCESSOR_OP_OPEN);
    // Drops the requests made by constructing the editor and opening the processor, so whatever is
    // in the log at the end came from the unknown opcodes.
    host.requests().clear();
    Problem problem;
    for (std::int32_t op : {-1, 4, 5, 7, 9, 10, 11, 14, 15, 100, INT_MAX, INT_MIN}) {
        // The arguments 3, 7 and 1.0 are not zero, so a handler that merely handed one of them
        // back would be noticed.
        SignedWord answer = RawHost::dispatch(processor, op, 3, 7, nullptr, 1.0f);
        if (answer != 0)
            problem = "processor opcode " + std::to_string(op) + " answered " + std::to_string(answer);
        if (problem) break;
    }
    // The two lists differ because the opcode maps do: 13 is unknown to an editor, while a
    // processor answers it with its routine.
    for (std::int32_t op : {13, 14, 100, -1, INT_MAX, INT_MIN}) {
        if (problem) break;
        SignedWord answer = RawHost::dispatch(editor, op, 3, 7, nullptr, 1.0f);
        if (answer != 0)
            problem = "editor opcode " + std::to_string(op) + " answered " + std::to_string(answer);
    }
    if (!problem && !host.requests().empty())
        problem = "opcodes outside the maps made " + std::to_string(host.requests().size()) +
                  " host requests (first " + std::to_string(host.requests()[0].request.opcode) + ")";
    // Reached after a failure too, since the loops above leave by break and not by return.
    RawHost::close(processor);
    RawHost::close(editor);
    return outcomeOf(problem);
}

} // namespace

// Pairs each check with the name it is reported under. The functions are local to this source, so
// a new check runs only once it has been added to this list.
std::vector<Check> libraryChecks() {
    return {{"library.exportsExactlyTwoFunctions", exportsAreTheTwo},
            {"library.moduleZeroIsDescribed", moduleZeroIsDescribed},
            {"library.otherModulesAreRefused", otherModulesAreRefused},
            {"library.refusedKindsMakeNothing", refusedKindsMakeNothing},
            {"library.processorRecordsAreFilled", processorRecordsAreFilled},
            {"library.editorRecordsAreFilled", editorRecordsAreFilled},
            {"library.pinsAreDescribed", pinsAreDescribed},
            {"library.firstOpenAsksForTheTable", firstOpenAsksForTheTable},
            {"library.unknownOpcodesAnswerZero", unknownOpcodesAnswerZero}};
}

} // namespace vl::host::validate
