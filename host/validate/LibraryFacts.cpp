/*
 * Learns what a library holds by running it in one process and reading the results in another.
 * learnHere loads the library, makes a processor and then an editor, and sends what it finds as
 * "fact NAME VALUE" messages, with a "doing" message ahead of each stage. factsOf turns such
 * messages back into a LibraryFacts, so the fact names written in the one must match those
 * compared in the other. Values are escaped on the way out and unescaped on the way in, while
 * names go as they are and must hold no space.
 */
#include "validate/LibraryFacts.h"

#include "core/Host.h"
#include "core/LoadError.h"
#include "validate/CrashGuard.h"
#include "validate/Describe.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace vl::host::validate {
namespace {

void fact(const std::string& name, const std::string& value) {
    VerdictChannel::say("fact " + name + " " + escaped(value));
}

// Writes the words in decimal with single spaces between them, the form that wordsOf reads back;
// an empty vector gives an empty text.
std::string wordList(const std::vector<Word>& words) {
    std::string list;
    for (Word word : words)
        list += (list.empty() ? "" : " ") + std::to_string(word);
    return list;
}

std::vector<Word> wordsOf(const std::string& list) {
    std::vector<Word> words;
    std::istringstream in(list);
    unsigned long long word = 0;
    // Reading ends at the first thing that is not a number, so an empty list gives no words and a
    // spoilt one gives those before the damage.
    while (in >> word)
        words.push_back(Word(word));
    return words;
}

// A stage, told to the parent and kept for a crash line.
void stage(const char* what) {
    CrashGuard::doing(what);
    VerdictChannel::say(std::string("doing ") + what);
}

template <typename Object> std::vector<Word> recordOf(const Object& object, int words) {
    std::vector<Word> record;
    for (int i = 0; i < words; ++i)
        record.push_back(object.recordWord(i));
    return record;
}

} // namespace

std::string LibraryFacts::summary() const {
    std::string line = "module " + quoted(description.name) + " (id " + quoted(description.id) + "): ";
    if (!noProcessor.empty())
        line += "no processor";
    else
        line += std::to_string(pins) + (pins == 1 ? " pin, " : " pins, ") + std::to_string(plugs) +
                (plugs == 1 ? " plug" : " plugs");
    return line + (noEditor.empty() ? ", an editor" : ", no editor");
}

int learnHere(const std::string& path) {
    CrashGuard::install(false);
    CrashGuard::running("library", 0, 0, 0, 0);
    VerdictChannel::say("started");
    stage("the loading of the library and of module 0's description");
    std::unique_ptr<ModuleLibrary> library;
    try {
        library = ModuleLibrary::load(path);
    } catch (const LoadError& e) {
        // A refused library still ends with "done" and exit code 0: the refusal is an answer, not
        // a failure of the child.
        VerdictChannel::say("refused " + escaped(e.what()));
        VerdictChannel::say("done");
        return 0;
    }
    fact("path", library->path());
    const ModuleDescription& d = library->description();
    fact("name", d.name);
    fact("id", d.id);
    fact("about", d.about);
    fact("hostWord", std::to_string(d.hostWord));
    fact("flags", std::to_string(d.flags));
    fact("libraryNumber", std::to_string(d.libraryNumber));
    {
        // The inner block makes the instance and the host go away before library.reset(), since
        // the objects they hold run the library's code until they are closed.
        Host host(*library);
        std::unique_ptr<Instance> instance = host.newInstance();
        stage("the making of a processor and the reading of its pins");
        try {
            const Processor& processor = instance->createProcessor(1024);
            fact("pins", std::to_string(processor.pins().size()));
            fact("plugs", std::to_string(processor.plugCount()));
            for (const PinInfo& pin : processor.pins())
                if (pin.isText()) fact("textPin", std::to_string(pin.index) + " " + pin.name);
            // Sent last in its stage: factsOf takes this message as the sign that there was a
            // processor and clears noProcessor on it.
            fact("processorWords", wordList(recordOf(processor, VL_RECORD_WORDS(ProcessorHostRecord))));
        } catch (const std::runtime_error& e) {
            fact("noProcessor", e.what());
        }
        stage("the making of an editor");
        // Has its own try, so a module without a processor is still asked for an editor.
        try {
            const Editor& editor = instance->createEditor();
            fact("editorWords", wordList(recordOf(editor, VL_RECORD_WORDS(EditorHostRecord))));
        } catch (const std::runtime_error& e) {
            fact("noEditor", e.what());
        }
        stage("the closing of the editor and the processor");
    }
    stage("the unloading of the library");
    library.reset();
    VerdictChannel::say("done");
    return 0;
}

LibraryFacts factsOf(const std::vector<Message>& messages) {
    LibraryFacts facts;
    // Both reasons start as "not learned" and stay so if the child ended before reaching that
    // stage; a words message clears the reason, and a "no..." message replaces it.
    facts.noProcessor = facts.noEditor = "not learned";
    for (const Message& message : messages) {
        if (message.word != "fact") continue;
        // With no space, find answers npos and substr(0, npos) takes the whole text as the name,
        // leaving the value empty.
        const std::size_t space = message.rest.find(' ');
        const std::string name = message.rest.substr(0, space);
        const std::string value =
            space == std::string::npos ? std::string() : unescaped(message.rest.substr(space + 1));
        const auto number = [&value] { return Word(std::strtoull(value.c_str(), nullptr, 10)); };
        if (name == "path") facts.path = value;
        if (name == "name") facts.description.name = value;
        if (name == "id") facts.description.id = value;
        if (name == "about") facts.description.about = value;
        if (name == "hostWord") facts.description.hostWord = number();
        if (name == "flags") facts.description.flags = number();
        if (name == "libraryNumber") facts.description.libraryNumber = number();
        if (name == "pins") facts.pins = int(number());
        if (name == "plugs") facts.plugs = int(number());
        if (name == "textPin") {
            // "INDEX NAME", the name as the module gave it (spaces and all).
            const std::size_t gap = value.find(' ');
            PinInfo pin;
            // strtol stops at the first space, so "3 Drive Shape" gives index 3, and the text
            // after that space, "Drive Shape", becomes the name.
            pin.index = std::int32_t(std::strtol(value.c_str(), nullptr, 10));
            pin.datatype = VL_PIN_TEXT;
            pin.name = gap == std::string::npos ? std::string() : value.substr(gap + 1);
            facts.textPins.push_back(pin);
        }
        if (name == "noProcessor") facts.noProcessor = value;
        if (name == "noEditor") facts.noEditor = value;
        if (name == "processorWords") {
            facts.processorWords = wordsOf(value);
            facts.noProcessor.clear();
        }
        if (name == "editorWords") {
            facts.editorWords = wordsOf(value);
            facts.noEditor.clear();
        }
    }
    return facts;
}

} // namespace vl::host::validate
