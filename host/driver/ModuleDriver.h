// The host side of a module for tests, benchmarks, fuzzers and vlhost validate: makes module objects through
// the makeModule it is given (linked in, or a loaded library's export), answers every request they make
// (recording it where the sequence matters), keeps the pin text and the shared arrays, and hands out drivers
// that call the objects through their records.
//
// Every object made here carries the driver's address as its hostHandle; a request finds its driver through
// the record it passes, so any number of drivers may live at once.
#pragma once

#include "driver/EditorDriver.h"
#include "driver/HostRequest.h"
#include "driver/ProcessorDriver.h"
#include "vl/vl_editor.h"
#include "vl/vl_processor.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vl::host {

// What every shared array holds when the driver hands it out, so entries the module never wrote show.
constexpr float blockSentinel = -1234.5f;

class ModuleDriver {
  public:
    using Answer = std::function<SignedWord(const HostRequest&)>;
    // makeModule's shape: (index, type, callback, hostHandle) to a record or null.
    using MakeModule = std::function<void*(std::int32_t, std::int32_t, HostCallback, Word)>;

    // Objects are made with make.
    explicit ModuleDriver(MakeModule make);
    // Closes every object made here that is still open: editors first, then processors.
    ~ModuleDriver();
    ModuleDriver(const ModuleDriver&) = delete;
    ModuleDriver& operator=(const ModuleDriver&) = delete;

    // For objects made without makeModule: the callback and the hostHandle that lead back to this driver.
    static HostCallback callback();
    Word handle() const { return reinterpret_cast<Word>(this); }

    // Module 0's processor and editor, made through makeModule; null records when the module refuses.
    ProcessorDriver makeProcessor();
    EditorDriver makeEditor();
    // The raw call: any module index and type. An object it makes is closed with the driver all the same.
    void* make(std::int32_t index, std::int32_t type);
    // Drivers for objects made elsewhere (a framework class constructed directly); never closed here.
    ProcessorDriver processor(ProcessorHostRecord* record) { return ProcessorDriver(*this, record); }
    EditorDriver editor(EditorHostRecord* record) { return EditorDriver(*this, record); }

    // The answer to a request: the test's answer if one is set, else the fixed answer for its opcode (of
    // either kind of object), else the standard answer below.
    void answerWith(Answer answer) { custom = std::move(answer); }
    void answer(std::int32_t opcode, SignedWord result);
    SignedWord standardAnswer(const HostRequest& request);

    // The requests in the order they came, while keepsLog is set. An emptied log keeps its storage.
    bool keepsLog = true;
    const std::vector<HostRequest>& requests() const { return log; }
    std::vector<std::int32_t> opcodes() const;
    void clear() { log.clear(); }
    // Requests that reached no driver: no record, a record of neither kind, or a handle that is no driver's.
    static long strayRequests();

    // --- the processor's side of the standard answers -----------------------------------------------------
    SignedWord sampleClock = 0x1F400; // request 3, and the stamp of every event the driver sends
    SignedWord plugCount = 3;         // request 14
    SignedWord tableNumber = 0x2a;    // request 18
    // Request 20: one block per name, filled with blockFill, shared by every processor that asks for that
    // name. Without providesBlocks the request is answered 0 and the variable left alone.
    bool providesBlocks = true;
    float blockFill = blockSentinel;
    std::vector<std::string> blockNames; // every name asked for, copied during the request
    std::map<std::string, std::vector<float>> blocks;
    float* lastArray = nullptr;

    // --- the editor's side, and pin 0 ----------------------------------------------------------------------
    std::string pinText;             // request 7 answers it, request 6 stores there
    bool pinHasText = true;          // false: request 7 answers a null text
    bool reportsDuringWrite = false; // request 6 reports the change back to the writing editor (dispatch 7)
    bool grantsCapture = true;       // request 18 takes the capture
    bool captured = false;           // request 20's answer; request 19 clears it
    int editorWrites = 0;            // pin writes by request 6
    // The pointer of the innermost editor call in progress, which capture requests hand back.
    void* editorCallPointer = nullptr;

    // A processor whose pin-0 variable from now on follows the host's text: every write of pin 0 (request 6,
    // or writeShapeText) points it at the host's copy and reports plug 0.
    void followShapePin(ProcessorDriver processor);
    // The host writes pin 0: keeps its copy, tells the open editors made here when asked, and reports the
    // change to the following processors with `state`.
    void writeShapeText(const std::string& text, PlugState state = VL_PLUG_CHANGED, bool tellEditors = true);

  private:
    friend class ProcessorDriver;
    friend class EditorDriver;

    struct Made {
        void* record;
        std::int32_t type;
    };
    struct Follower {
        ProcessorHostRecord* record;
        const char** variable;
    };

    static SignedWord VL_CDECL receive(void* record, std::int32_t opcode, SignedWord index,
                                       std::int32_t value, void* ptr, float opt);
    SignedWord respond(const HostRequest& request);
    SignedWord answerProcessor(const HostRequest& request);
    SignedWord answerEditor(const HostRequest& request);
    SignedWord shareArray(const HostRequest& request);
    void reportShapeText(PlugState state);
    void closed(const void* record); // the object behind record deleted itself

    static constexpr std::uint32_t signatureValue = 0x6D44726Fu;
    std::uint32_t signature = signatureValue;
    MakeModule makeModuleEntry;
    std::vector<HostRequest> log;
    std::vector<std::pair<std::int32_t, SignedWord>> fixed;
    Answer custom;
    std::vector<Made> made;
    std::vector<Follower> followers;
};

} // namespace vl::host
