// What validate knows of a library before any check runs: learned in a child process of its own (load,
// module 0's description, a processor's pin table and record, an editor's record, unload), so that the
// parent never runs module code. The child tells each fact on its verdict channel; the parent reads them
// back from the messages.
#pragma once

#include "core/ModuleLibrary.h"
#include "core/PinInfo.h"
#include "validate/VerdictChannel.h"

#include <string>
#include <vector>

namespace vl::host::validate {

struct LibraryFacts {
    std::string path; // the file loaded, in full
    ModuleDescription description;
    std::string noProcessor; // why module 0 gave no processor; empty when it did
    int pins = 0;
    int plugs = 0;
    std::vector<PinInfo> textPins; // their numbers and names, for --pin
    std::vector<Word> processorWords;
    std::string noEditor; // why module 0 gave no editor; empty when it did
    std::vector<Word> editorWords;

    // One line for the report: `module "Drive (vlm)" (id "Velarion Drive"): 4 pins, 2 plugs, an editor`.
    std::string summary() const;
};

// The child's side: loads the library at path and tells the facts, stage by stage ("doing ..."), on the
// verdict channel, then unloads it. A library that cannot be loaded is told as "refused"; either way the
// last message is "done". Answers the exit code: 0.
int learnHere(const std::string& path);

// The parent's side: the facts that the messages tell.
LibraryFacts factsOf(const std::vector<Message>& messages);

} // namespace vl::host::validate
