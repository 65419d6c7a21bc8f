// The host side of a module for tests, benchmarks, fuzzers and vlhost validate: a recording layer over the
// hosting core. It makes module objects through the makeModule it is given (linked in, or a loaded library's
// export), records every request they make, lets a test fix the answers it wants, and leaves every other
// answer to the core's Processor and Editor of that record, which keep the pin texts, the shared arrays, the
// plug reports and the capture as vlhost keeps them. It hands out drivers that call the objects through
// their records.
//
// Every object made here carries the driver's address as its hostHandle; a request finds its driver through
// the record it passes, and the driver the core's object through the record, so any number of drivers may
// live at once and objects constructed directly (with callback() and handle()) are answered too.
#pragma once

#include "core/Editor.h"
#include "core/InstanceServices.h"
#include "core/PinStore.h"
#include "core/Processor.h"
#include "core/Request.h"
#include "core/SharedArrays.h"
#include "driver/EditorDriver.h"
#include "driver/HostRequest.h"
#include "driver/ProcessorDriver.h"
#include "vl/vl_editor.h"
#include "vl/vl_processor.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vl::host {

// What every shared array holds when the driver hands it out, so entries the module never wrote show.
constexpr float blockSentinel = -1234.5f;

class ModuleDriver : private InstanceServices {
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
    // The raw call: any module index and type. An object it makes is closed with the driver all the same;
    // a record of either kind gets the core's object, which reads a processor's pins once makeModule
    // has returned.
    void* make(std::int32_t index, std::int32_t type);
    // Drivers for objects made elsewhere (a framework class constructed directly); never closed here.
    ProcessorDriver processor(ProcessorHostRecord* record) { return ProcessorDriver(*this, record); }
    EditorDriver editor(EditorHostRecord* record) { return EditorDriver(*this, record); }

    // The answer to a request: the test's answer if one is set, else the fixed answer for its opcode (of
    // either kind of object), else the standard answer: the core's, from its Processor or Editor.
    void answerWith(Answer answer) { custom = std::move(answer); }
    void answer(std::int32_t opcode, SignedWord result);
    SignedWord standardAnswer(const HostRequest& request);

    // The requests in the order they came, while keepsLog is set. An emptied log keeps its storage.
    bool keepsLog = true;
    const std::vector<HostRequest>& requests() const { return log.all(); }
    std::vector<std::int32_t> opcodes() const { return log.opcodes(); }
    void clear() { log.clear(); }
    // Requests that reached no driver: no record, a record of neither kind, or a handle that is no driver's.
    static long strayRequests();

    // --- the instance the objects belong to -------------------------------------------------------------
    SignedWord sampleClock = 0x1F400; // request 3, and the stamp of every event the driver sends
    SignedWord tableNumber = 0x2a;    // request 18
    // Request 20: the core's arrays shared by name, filled with blockFill when made.
    float blockFill = blockSentinel;
    SharedArrays& arrays() { return sharedArrays(); }
    std::vector<std::string> blockNames; // every name asked for by request 20, copied during the request
    float* lastArray = nullptr;          // the array the last request 20 answered

    // --- the editor's side, and pin 0 ----------------------------------------------------------------------
    // Pin 0's text in the host's pin texts, which request 7 answers from and request 6 stores in.
    const std::string& pinText() { return store.text(0); }
    void setPinText(std::string text) { store.setText(0, std::move(text)); }
    // Any pin's text, held for the objects made from now on (nothing is told).
    void setPinText(std::int32_t pin, std::string text) { store.setText(pin, std::move(text)); }
    bool reportsDuringWrite = false; // request 6 reports the change back to the writing editor (dispatch 7)
    int editorWrites = 0;            // pin writes by request 6
    // Whether an editor of this driver holds the mouse (requests 18 and 19); the host taking it or giving it.
    bool captured() const;
    void setCaptured(bool on);
    // The pointer of the innermost editor call in progress, which capture requests hand back.
    void* editorCallPointer = nullptr;

    // A processor whose pin-0 variable from now on follows the host's text: every write of pin 0 (request 6,
    // or writeShapeText) points it at the host's copy and reports the pin's plug.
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

    // What the core's objects ask of their instance.
    void* makeModule(std::int32_t type, Word handle) override;
    PinStore& pins() override { return store; }
    SharedArrays& sharedArrays() override;
    std::uint64_t clock() const override { return std::uint64_t(sampleClock); }
    std::uint32_t number() const override { return std::uint32_t(tableNumber); }
    void writePinText(std::int32_t pin, const std::string& text) override;

    static SignedWord VL_CDECL receive(void* record, std::int32_t opcode, SignedWord index,
                                       std::int32_t value, void* ptr, float opt);
    SignedWord respond(const HostRequest& request);
    // The core's object for a record, made on its first request (the one being made takes it).
    Processor& processorFor(void* record);
    Editor& editorFor(void* record);
    void attachMade(void* record);
    InstanceServices& services() { return *this; }
    void reportPinText(std::int32_t pin, PlugState state);
    void closed(const void* record); // the object behind record deleted itself

    static constexpr std::uint32_t signatureValue = 0x6D44726Fu;
    std::uint32_t signature = signatureValue;
    MakeModule makeModuleEntry;
    RequestLog log;
    std::vector<std::pair<std::int32_t, SignedWord>> fixed;
    Answer custom;
    std::vector<Made> made;
    std::vector<const void*> followers;
    PinStore store;
    SharedArrays shared;
    std::map<const void*, std::unique_ptr<Processor>> processors;
    std::map<const void*, std::unique_ptr<Editor>> editors;
    std::unique_ptr<Processor> makingProcessor; // during make: the core's side of the object being made
    std::unique_ptr<Editor> makingEditor;
    void* writer = nullptr; // the editor whose request is being answered
};

} // namespace vl::host
