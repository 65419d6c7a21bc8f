/*
 * Loads a library and prints what it says about itself, from the file and the description to the
 * pins and the words of both records. Each section is printed as soon as it is known, so a later
 * failure leaves the earlier ones on screen. One instance supplies both the processor and the
 * editor. A std::runtime_error from creating the editor becomes a line of output and the run still
 * returns 0; exceptions from the other steps go to the caller.
 */
#include "cli/Verbs.h"

#include "base/Format.h"
#include "cli/FileVersion.h"
#include "core/Host.h"

#include <iostream>
#include <stdexcept>

namespace vl::host::cli {
namespace {

// Labels stand at the index of their word, with "-" for a word shown without a name. The array
// takes its length from the record, so a record that grows would end in null labels until names
// are added here.
const char* processorWordNames[VL_RECORD_WORDS(ProcessorHostRecord)] = {
    "magic",           "version",     "host handle", "object", "-", "dispatch entry",
    "current routine", "event entry", "-",           "-",      "-", "-"};
const char* editorWordNames[VL_RECORD_WORDS(EditorHostRecord)] = {
    "magic", "version", "dispatch entry", "host handle", "object", "-", "-", "-", "-", "-"};

// Reads the code from its highest byte down and shows a dot for a byte outside printable ASCII:
// 0x41424300 gives "ABC.".
std::string fourChars(Word code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = char((code >> shift) & 0xFF);
        text += (c >= 32 && c < 127) ? c : '.';
    }
    return text;
}

// Serves the processor and the editor alike, needing only recordAddress() and recordWord(). names
// must hold at least words entries.
template <typename Object>
void printRecord(const char* title, const Object& object, const char* const* names, int words) {
    std::cout << title << " record at " << hex(Word(object.recordAddress())) << "\n";
    for (int i = 0; i < words; ++i) {
        Word w = object.recordWord(i);
        std::cout << "  " << padded(std::to_string(i), 3) << padded(names[i], 17) << hex(w);
        // Word 0 is the magic in both label tables, so it is shown as characters too.
        if (i == 0) std::cout << "  \"" << fourChars(w) << "\"";
        std::cout << "\n";
    }
}

// Other datatypes share one word here; the pin listing prints the number beside it, which tells
// them apart.
const char* datatypeName(Word datatype) {
    switch (datatype) {
    case VL_PIN_TEXT: return "text";
    case VL_PIN_AUDIO: return "audio";
    default: return "other";
    }
}

} // namespace

int runInfo(const InfoOptions& options) {
    auto lib = ModuleLibrary::load(options.library);
    const ModuleDescription& d = lib->description();
    std::cout << "vlhost          " << VL_PROJECT_VERSION << "\n"
              << "library         " << lib->path() << "\n";
    if (auto version = readFileVersion(lib->path()))
        std::cout << "file version    " << version->fileVersion << "\n"
                  << "product         " << version->productName << " " << version->productVersion << "\n"
                  << "description     " << version->description << "\n";
    std::cout << "module 0\n"
              << "  name          " << d.name << "\n"
              << "  id            " << d.id << "\n"
              << "  about         " << d.about << "\n"
              << "  flags         " << hex(d.flags) << "\n"
              << "  library no.   " << d.libraryNumber << "\n";

    Word words[VL_RECORD_WORDS(ModuleProperties)];
    // Filled in beforehand so that a field the module leaves untouched is recognisable, and no
    // uninitialised word is printed. An untouched library number shows as 1515870810, the marker
    // in decimal.
    const Word marker = 0x5A5A5A5A;
    std::fill(words, words + VL_RECORD_WORDS(ModuleProperties), marker);
    // Asks for the module after the one described above. A nonzero answer counts as offered, and
    // the library number is printed either way.
    std::int32_t answer = lib->getModuleProperties(1, reinterpret_cast<ModuleProperties*>(words));
    std::cout << "module 1        " << (answer ? "offered" : "refused") << " (answer " << answer
              << ", library no. " << words[VL_WORD_INDEX(ModuleProperties, libraryNumber)] << ")\n";

    Host host(*lib);
    auto instance = host.newInstance();
    Processor& processor = instance->createProcessor(1024);
    std::cout << "pins            " << processor.pins().size() << " (" << processor.plugCount()
              << " plugs)\n";
    // A pin with a negative plug number has no plug and prints "none".
    for (const PinInfo& pin : processor.pins()) {
        std::cout << "  " << padded(std::to_string(pin.index), 3) << padded("\"" + pin.name + "\"", 14)
                  << padded(pin.direction == VL_PIN_OUT ? "out" : "in", 4)
                  << padded(datatypeName(pin.datatype), 6) << "datatype " << pin.datatype << "  flags "
                  << hex(pin.flags) << "  plug "
                  << (pin.plug >= 0 ? std::to_string(pin.plug) : std::string("none")) << "\n";
    }
    printRecord("processor", processor, processorWordNames, VL_RECORD_WORDS(ProcessorHostRecord));

    // A module may come without a panel; its pins and processor are worth showing all the same.
    Editor* editor = nullptr;
    try {
        editor = &instance->createEditor();
    } catch (const std::runtime_error& e) {
        std::cout << "editor          none (" << e.what() << ")\n";
        return 0;
    }
    printRecord("editor", *editor, editorWordNames, VL_RECORD_WORDS(EditorHostRecord));
    std::cout << "editor asks for " << editor->preferredWidth() << " x " << editor->preferredHeight()
              << ", options " << editor->options() << "\n";
    return 0;
}

} // namespace vl::host::cli
