// The library as the host first meets it, for any module of the format: its exports, the description of its
// one module, what makeModule makes and refuses, the words of both records, the pins as the processor
// describes them, and opcodes outside the maps.
#include "validate/Checks.h"
#include "validate/ExportTable.h"
#include "validate/LibraryDriver.h"
#include "validate/RecordWords.h"

#include "base/Format.h"
#include "core/ModuleText.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace vl::host::validate {
namespace {

// Passes on exactly these two names. They are sorted first because their order in the library does
// not matter, and whole vectors are compared, so a missing, additional or repeated name fails.
Outcome exportsAreTheTwo(Context& context) {
    std::string why;
    auto names = exportedNames(context.library().path(), &why);
    if (!names) return fail("cannot read the exports of " + context.library().path() + ": " + why);
    std::vector<std::string> sorted = *names;
    std::sort(sorted.begin(), sorted.end());
    if (sorted == std::vector<std::string>{"getModuleProperties", "makeModule"}) return pass();
    std::string list;
    // Goes through the unsorted names, so the message shows them in the order they were read.
    for (const std::string& name : *names)
        list += (list.empty() ? "" : ", ") + name;
    return fail("the library exports " + std::to_string(names->size()) + " functions: " + list);
}

// The record is filled with marker before the call, so a word that still holds marker afterwards
// counts as not written. The texts, the flags and the library number must have been written, the
// reserved word must not.
Outcome moduleZeroIsDescribed(Context& context) {
    const ModuleLibrary& lib = context.library();
    Word record[VL_RECORD_WORDS(ModuleProperties)];
    std::fill(record, record + VL_RECORD_WORDS(ModuleProperties), marker);
    std::int32_t answer = lib.getModuleProperties(0, reinterpret_cast<ModuleProperties*>(record));
    if (answer != 1) return fail("getModuleProperties(0) answered " + std::to_string(answer));
    // The tests for marker and null come first, so textAt is not given an address that the module
    // did not supply.
    for (int w : {VL_WORD_INDEX(ModuleProperties, name), VL_WORD_INDEX(ModuleProperties, id),
                  VL_WORD_INDEX(ModuleProperties, about)})
        if (record[w] == marker || !record[w] || textAt(record[w], 4096).empty())
            return fail("word " + std::to_string(w) +
                        " holds no text: " + words(record, VL_RECORD_WORDS(ModuleProperties)));
    if (record[VL_WORD_INDEX(ModuleProperties, reserved3)] != marker)
        return fail("word 3 was overwritten with " + hex(record[VL_WORD_INDEX(ModuleProperties, reserved3)]));
    // Zero is a valid value for both; only an untouched word fails.
    if (record[VL_WORD_INDEX(ModuleProperties, flags)] == marker ||
        record[VL_WORD_INDEX(ModuleProperties, libraryNumber)] == marker)
        return fail("the flags or the library number were not written: " +
                    words(record, VL_RECORD_WORDS(ModuleProperties)));
    // The texts live as long as the library: a second call answers the same addresses and the same words.
    Word again[VL_RECORD_WORDS(ModuleProperties)] = {};
    // This record starts as zeros. The three texts were found non-null above, so a text that the
    // second call leaves unwritten shows up as a difference.
    lib.getModuleProperties(0, reinterpret_cast<ModuleProperties*>(again));
    for (int w : {VL_WORD_INDEX(ModuleProperties, name), VL_WORD_INDEX(ModuleProperties, id),
                  VL_WORD_INDEX(ModuleProperties, about), VL_WORD_INDEX(ModuleProperties, flags),
                  VL_WORD_INDEX(ModuleProperties, libraryNumber)})
        if (again[w] != record[w]) return fail("a second call changed word " + std::to_string(w));
    return pass();
}

// A refused index must answer 0 and leave words 0 to 4 as they were, while word 5 must hold the
// same library number that the library's description gives.
Outcome otherModulesAreRefused(Context& context) {
    const Word number = context.library().description().libraryNumber;
    // The neighbours of the valid index 0 on both sides, and the extremes of the type, catch a
    // range test that looks at one end only.
    for (std::int32_t index : {1, 2, -1, 100, INT_MAX, INT_MIN}) {
        Word record[VL_RECORD_WORDS(ModuleProperties)];
        std::fill(record, record + VL_RECORD_WORDS(ModuleProperties), marker);
        std::int32_t answer =
            context.library().getModuleProperties(index, reinterpret_cast<ModuleProperties*>(record));
        if (answer != 0)
            return fail("getModuleProperties(" + std::to_string(index) + ") answered " +
                        std::to_string(answer));
        // Stops before the library number, which has its own test below.
        for (std::size_t w = 0; w < VL_WORD_INDEX(ModuleProperties, libraryNumber); ++w)
            if (record[w] != marker)
                return fail("getModuleProperties(" + std::to_string(index) + ") wrote word " +
                            std::to_string(w) + ": " + words(record, VL_RECORD_WORDS(ModuleProperties)));
        // The library number is the library's: written on a refused call too.
        if (record[VL_WORD_INDEX(ModuleProperties, libraryNumber)] != number)
            return fail("getModuleProperties(" + std::to_string(index) + ") left word 5 at " +
                        hex(record[VL_WORD_INDEX(ModuleProperties, libraryNumber)]) +
                        ", expected the library number " + std::to_string(number));
    }
    return pass();
}

// Asks for objects that must not exist and expects null each time, with no request to the host
// along the way.
Outcome refusedKindsMakeNothing(Context& context) {
    LibraryDriver host(context.library(), context.pinTexts());
    struct Kind {
        std::int32_t index;
        std::int32_t type;
    };
    // The first four pair the valid index 0 with unknown types; the others pair the types 1 and 2
    // with indices the library does not have.
    for (Kind k : {Kind{0, 0}, Kind{0, 3}, Kind{0, -1}, Kind{0, 100}, Kind{1, 1}, Kind{1, 2}, Kind{-1, 1},
                   Kind{-1, 2}, Kind{INT_MAX, 1}}) {
        void* made = host.make(k.index, k.type);
        if (made) {
            // An object made against the rules is still closed before the check fails, so it does
            // not outlive the driver.
            host.close(made);
            return fail("makeModule(" + std::to_string(k.index) + ", " + std::to_string(k.type) +
                        ") made an object");
        }
    }
    // Looked at once after the loop, so it covers all nine calls together.
    if (!host.requests().empty())
        return fail("refused makeModule calls made " + std::to_string(host.requests().size()) +
                    " host requests");
    return pass();
}

// Makes two processors and keeps both open until the end, because a record, object or routine
// shared between them shows only while both exist. Each record is checked word by word, then
// against the answer to opcode 13.
Outcome processorRecordsAreFilled(Context& context) {
    LibraryDriver host(context.library(), context.pinTexts());
    void* first = host.make(0, VL_MODULE_PROCESSOR);
    void* second = host.make(0, VL_MODULE_PROCESSOR);
    if (!first || !second) {
        // One of the two may have been made, and it has to be closed before the early return.
        if (first) host.close(first);
        if (second) host.close(second);
        return fail("makeModule(0, 1) answered null");
    }
    Problem problem;
    const Word* records[] = {static_cast<const Word*>(first), static_cast<const Word*>(second)};
    std::vector<const Word*> replies;
    std::vector<const Word*> routines;
    // The tests in the chain go from the magic word onwards and stop at the first mismatch, so the
    // message names the earliest wrong word along with the whole record.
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
        // These words have no value yet after construction. The test of problem keeps an earlier
        // message from being replaced.
        for (int w : {4, 8, 9, 10, 11})
            if (!problem && r[w] != 0) problem = "word " + std::to_string(w) + " is not 0: " + all;
        // A record that failed is not dispatched to, since its entry words may be among what is
        // wrong.
        if (problem) break;
        // The routine reply names this processor's routine, whose first word is the current routine.
        const auto* reply =
            reinterpret_cast<const Word*>(host.dispatch(const_cast<Word*>(r), VL_PROCESSOR_OP_GET_ROUTINE));
        if (!reply) {
            problem = "opcode 13 answered null";
            break;
        }
        // Word 2 of the reply is the routine's address. It is read now because the next
        // processor's answer uses the same reply record and overwrites it.
        const auto* routine = reinterpret_cast<const Word*>(reply[2]);
        // 16 bytes on the product target: four words of the size of a pointer.
        if (reply[0] != 1 || reply[1] != 4 * sizeof(Word) || !routine || reply[3] != 0)
            problem = "opcode 13 answered the record " + words(reply, 4) + ", expected 1, " +
                      std::to_string(4 * sizeof(Word)) + ", an address, 0";
        else if (routine[0] != r[VL_WORD_INDEX(ProcessorHostRecord, currentRoutine)])
            problem = "the routine that opcode 13 names starts with " + hex(routine[0]) +
                      ", not with word 6 " + hex(r[VL_WORD_INDEX(ProcessorHostRecord, currentRoutine)]);
        if (problem) break;
        // Reached only by a processor that passed, so both vectors hold two entries whenever
        // problem is still unset; the comparisons after the loop rely on this for their indices.
        replies.push_back(reply);
        routines.push_back(routine);
    }
    // One reply record for the library, naming the routine of the processor asked last.
    if (!problem && (replies[0] != replies[1] || routines[0] == routines[1]))
        problem = "opcode 13 answered different reply records, or one routine for two processors";
    if (!problem && (records[0] == records[1] || records[0][VL_WORD_INDEX(ProcessorHostRecord, object)] ==
                                                     records[1][VL_WORD_INDEX(ProcessorHostRecord, object)]))
        problem = "two processors share a record or an object";
    // Tested before the closing below, so that requests made while closing are not put down to
    // construction.
    if (!problem && !host.requests().empty())
        problem = "constructing processors made " + std::to_string(host.requests().size()) + " host requests";
    // Both are closed whatever was found above, and a bad answer to closing is reported only if
    // nothing else went wrong before.
    for (void* record : {first, second}) {
        SignedWord closed = host.close(record);
        if (!problem && closed != 1) problem = "opcode 1 answered " + std::to_string(closed) + ", expected 1";
    }
    return outcomeOf(problem);
}

// Checks the editor's record in the same way as the processor's, and also the requests the editor
// makes while it is being constructed, which must already carry the address of its record.
Outcome editorRecordsAreFilled(Context& context) {
    LibraryDriver host(context.library(), context.pinTexts());
    // The count is shared by all drivers, so it is taken before the editor is made and only a
    // change from it counts.
    const long straysBefore = ModuleDriver::strayRequests();
    void* record = host.make(0, VL_MODULE_EDITOR);
    // A module may do without an editor, so null skips the check instead of failing it.
    if (!record) return skip(noEditor);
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
    // From word 5 to the end of the record nothing may be set yet; the loop ends at the first word
    // that is not 0.
    for (std::size_t w = 5; w < VL_RECORD_WORDS(EditorHostRecord) && !problem; ++w)
        if (r[w] != 0) problem = "word " + std::to_string(w) + " is not 0: " + all;
    // Requests made during construction, before makeModule answered, come with the record's address.
    const std::vector<HostRequest>& made = host.requests();
    // Goes through the requests before the editor is closed, so only those from construction are
    // judged.
    for (const HostRequest& request : made)
        if (!problem && request.record != record)
            problem = "a construction request came with another address than the record's";
    if (!problem && ModuleDriver::strayRequests() != straysBefore)
        problem = "a request came with a record that names no host";
    // The record is not read after this call; the text for the messages was built from it earlier.
    SignedWord closed = host.close(record);
    if (!problem && closed != 1) problem = "opcode 1 answered " + std::to_string(closed) + ", expected 1";
    return outcomeOf(problem);
}

// Tells whether a pin's datatype is one of the six the format defines; any other value makes
// pinsAreDescribed fail.
bool knownDatatype(Word datatype) {
    switch (datatype) {
    case VL_PIN_VALUE_16:
    case VL_PIN_TEXT:
    case VL_PIN_VALUE_8:
    case VL_PIN_AUDIO:
    case VL_PIN_VALUE_32:
    case VL_PIN_VALUE_32B: return true;
    default: return false;
    }
}

// Every pin from 0 until the first that the processor refuses: a name, a direction, a datatype of the
// format, a variable for a text or audio pin, and words 4, 5 and 7 left as they were; past the last pin,
// and for negative indices, a refusal that writes nothing.
Outcome pinsAreDescribed(Context& context) {
    LibraryDriver host(context.library(), context.pinTexts());
    void* record = host.make(0, VL_MODULE_PROCESSOR);
    if (!record) return fail("makeModule(0, 1) answered null");
    // Bounds the loop for a processor that never refuses an index. One with 255 pins refuses index
    // 255 and passes; one that still answers for index 255 brings count to 256 and is reported
    // below.
    constexpr std::int32_t mostPins = 256;
    Problem problem;
    std::int32_t count = 0;
    // After the refusal that ends the loop, count is the number of pins. After a problem it is one
    // past the faulty pin, but then nothing below uses it.
    for (; count < mostPins && !problem; ++count) {
        Word w[VL_RECORD_WORDS(PinProperties)];
        std::fill(w, w + VL_RECORD_WORDS(PinProperties), marker);
        SignedWord answer = host.dispatch(record, VL_PROCESSOR_OP_GET_PIN_PROPERTIES, count, 0, w);
        // The first refusal marks the end of the pins. A processor that refuses index 0 has none,
        // which is allowed.
        if (answer == 0) break;
        const std::string pin = "pin " + std::to_string(count);
        const std::string all = words(w, VL_RECORD_WORDS(PinProperties));
        const Word datatype = w[VL_WORD_INDEX(PinProperties, datatype)];
        const Word variable = w[VL_WORD_INDEX(PinProperties, variable)];
        if (answer != 1)
            problem = pin + ": opcode 6 answered " + std::to_string(answer) + ", expected 1 or 0";
        else if (w[VL_WORD_INDEX(PinProperties, name)] == marker || !w[VL_WORD_INDEX(PinProperties, name)])
            problem = pin + " has no name: " + all;
        else if (textAt(w[VL_WORD_INDEX(PinProperties, name)], 256).empty())
            problem = pin + "'s name is empty (\"\" at " + hex(w[VL_WORD_INDEX(PinProperties, name)]) + ")";
        else if (w[VL_WORD_INDEX(PinProperties, direction)] != VL_PIN_IN &&
                 w[VL_WORD_INDEX(PinProperties, direction)] != VL_PIN_OUT)
            problem = pin + " has the direction " + hex(w[VL_WORD_INDEX(PinProperties, direction)]);
        else if (!knownDatatype(datatype))
            problem = pin + " has the datatype " + hex(datatype) + ", which the format does not know";
        else if ((datatype == VL_PIN_TEXT || datatype == VL_PIN_AUDIO) && (!variable || variable == marker))
            problem = pin + " names no variable: " + all;
        else if (w[4] != marker || w[5] != marker || w[7] != marker)
            problem = pin + " wrote words 4, 5 or 7: " + all;
    }
    if (!problem && count == mostPins)
        problem = "the processor answers for " + std::to_string(mostPins) + " pins and more";
    // With 3 pins these are 3, 4, 1003, -1 and the smallest integer: just past the end, far past
    // it, and negative.
    for (std::int32_t pin : {count, count + 1, count + 1000, -1, INT_MIN}) {
        if (problem) break;
        Word w[VL_RECORD_WORDS(PinProperties)];
        std::fill(w, w + VL_RECORD_WORDS(PinProperties), marker);
        SignedWord answer = host.dispatch(record, VL_PROCESSOR_OP_GET_PIN_PROPERTIES, pin, 0, w);
        // Both halves of a refusal are needed: the answer 0, and a record in which each word still
        // holds marker.
        if (answer != 0 ||
            std::any_of(w, w + VL_RECORD_WORDS(PinProperties), [](Word x) { return x != marker; }))
            problem = "pin " + std::to_string(pin) + " (after the last of " + std::to_string(count) +
                      "): opcode 6 answered " + std::to_string(answer) + " and left " +
                      words(w, VL_RECORD_WORDS(PinProperties));
    }
    // A null record to fill is answered without a crash.
    host.dispatch(record, VL_PROCESSOR_OP_GET_PIN_PROPERTIES, 0, 0, nullptr);
    host.close(record);
    return outcomeOf(problem);
}

// Sends opcodes that neither map defines to an opened processor and, if there is one, to the
// editor. Each must answer 0 and none may make a request to the host.
Outcome unknownOpcodesAnswerZero(Context& context) {
    LibraryDriver host(context.library(), context.pinTexts());
    void* processor = host.make(0, VL_MODULE_PROCESSOR);
    if (!processor) return fail("makeModule(0, 1) answered null");
    void* editor = host.make(0, VL_MODULE_EDITOR); // a module without an editor: the processor's opcodes only
    host.dispatch(processor, VL_PROCESSOR_OP_OPEN);
    // Drops the requests made by construction and opening, so that the test at the end sees only
    // those the unknown opcodes caused.
    host.clear();
    Problem problem;
    // The gaps between the defined opcodes, such as 4, 5 and 7 around 6, are tried as well as
    // values far outside. 13 is absent because a processor answers it with its routine.
    for (std::int32_t op : {-1, 4, 5, 7, 9, 10, 11, 14, 15, 100, INT_MAX, INT_MIN}) {
        SignedWord answer = host.dispatch(processor, op, 3, 7, nullptr, 1.0f);
        if (answer != 0)
            problem = "processor opcode " + std::to_string(op) + " answered " + std::to_string(answer);
        if (problem) break;
    }
    // The editor has a map of its own, so 13 is unknown here although the processor knows it.
    for (std::int32_t op : {13, 14, 100, -1, INT_MAX, INT_MIN}) {
        // Passes over the whole loop when the processor already failed or the module has no
        // editor.
        if (problem || !editor) break;
        SignedWord answer = host.dispatch(editor, op, 3, 7, nullptr, 1.0f);
        if (answer != 0)
            problem = "editor opcode " + std::to_string(op) + " answered " + std::to_string(answer);
    }
    // Names the opcode of the first request as a hint to what the module tried to do.
    if (!problem && !host.requests().empty())
        problem = "opcodes outside the maps made " + std::to_string(host.requests().size()) +
                  " host requests (first " + std::to_string(host.requests()[0].opcode) + ")";
    host.close(processor);
    if (editor) host.close(editor);
    return outcomeOf(problem);
}

} // namespace

// Pairs each check with the name it is reported under. The checks build their own drivers and
// close what they make, so none depends on an earlier one having run.
std::vector<Check> libraryChecks() {
    return {{"library.exportsExactlyTwoFunctions", exportsAreTheTwo},
            {"library.moduleZeroIsDescribed", moduleZeroIsDescribed},
            {"library.otherModulesAreRefused", otherModulesAreRefused},
            {"library.refusedKindsMakeNothing", refusedKindsMakeNothing},
            {"library.processorRecordsAreFilled", processorRecordsAreFilled},
            {"library.editorRecordsAreFilled", editorRecordsAreFilled},
            {"library.pinsAreDescribed", pinsAreDescribed},
            {"library.unknownOpcodesAnswerZero", unknownOpcodesAnswerZero}};
}

} // namespace vl::host::validate
