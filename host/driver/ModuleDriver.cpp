/*
 * Leads each module request back to the driver named by its record, logs it, and answers from the
 * test's function, the fixed list or the core object kept for that record. make prepares a core
 * object before it calls the module, because requests can arrive while the record is still
 * unknown, and binds it once the module has returned. Core objects stay in maps keyed by record
 * until closed removes them. A pin write goes into the store first and from there to editors and
 * following processors.
 */
#include "driver/ModuleDriver.h"

#include "base/RecordHandle.h"
#include "core/ModuleText.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <utility>

namespace vl::host {
namespace {

// Shared by all drivers, since a stray request has none to be counted in; atomic so that callbacks
// on several threads lose no count.
std::atomic<long> strays{0};

} // namespace

// A RequestLog starts disabled, and without enable here it would drop every request whatever
// keepsLog says.
ModuleDriver::ModuleDriver(MakeModule make) : makeModuleEntry(std::move(make)), shared(blockSentinel) {
    log.enable();
}

ModuleDriver::~ModuleDriver() {
    // Closing an editor may still make requests; the processors it writes to are open until after it.
    const std::vector<Made> open = made;
    // Goes through the copy because closing a processor calls closed, which erases from made
    // during the loop.
    for (std::int32_t type : {VL_MODULE_EDITOR, VL_MODULE_PROCESSOR}) {
        for (const Made& object : open) {
            if (object.type != type) continue;
            if (type == VL_MODULE_EDITOR)
                editor(static_cast<EditorHostRecord*>(object.record)).close();
            else
                processor(static_cast<ProcessorHostRecord*>(object.record)).close();
        }
    }
    // What is left was constructed elsewhere and may be gone already: forgotten, never called.
    for (auto& entry : editors)
        entry.second->detach();
    for (auto& entry : processors)
        entry.second->detach();
    signature = 0;
}

HostCallback ModuleDriver::callback() {
    return &ModuleDriver::receive;
}

ProcessorDriver ModuleDriver::makeProcessor() {
    return processor(static_cast<ProcessorHostRecord*>(make(0, VL_MODULE_PROCESSOR)));
}

EditorDriver ModuleDriver::makeEditor() {
    return editor(static_cast<EditorHostRecord*>(make(0, VL_MODULE_EDITOR)));
}

void* ModuleDriver::make(std::int32_t index, std::int32_t type) {
    // The object may call the host before makeModule returns, from a record not known yet.
    if (type == VL_MODULE_PROCESSOR) makingProcessor = std::make_unique<Processor>(services());
    if (type == VL_MODULE_EDITOR) makingEditor = std::make_unique<Editor>(services());
    void* record = makeModuleEntry(index, type, callback(), handle());
    if (record && (type == VL_MODULE_PROCESSOR || type == VL_MODULE_EDITOR)) {
        // Listed before attaching, so the destructor closes the object even if attach fails and
        // attachMade swallows the error.
        made.push_back({record, type});
        attachMade(record);
    }
    // Already empty if a request or attachMade claimed the object. Otherwise, as when the module
    // refused without asking anything, the unused one is dropped here so that no later record
    // takes it.
    makingProcessor.reset();
    makingEditor.reset();
    return record;
}

// Goes by the kind found in the record, not by the type that make was asked for. If the object
// made no request yet, processorFor or editorFor creates its entry here.
void ModuleDriver::attachMade(void* record) {
    try {
        switch (recordKind(record)) {
        case RecordKind::processor:
            processorFor(record).attach(static_cast<ProcessorHostRecord*>(record));
            break;
        case RecordKind::editor: editorFor(record).attach(static_cast<EditorHostRecord*>(record)); break;
        default: break;
        }
    } catch (const std::runtime_error&) {
        // A record without its entries stays adopted: answered, never read.
    }
}

Processor& ModuleDriver::processorFor(void* record) {
    // Indexing inserts an empty pointer for a record seen for the first time, and that marks it as
    // new. Only adopt is called here, since the record may still be under construction; attach
    // follows from attachMade.
    std::unique_ptr<Processor>& side = processors[record];
    if (!side) {
        side = makingProcessor ? std::move(makingProcessor) : std::make_unique<Processor>(services());
        side->adopt(static_cast<ProcessorHostRecord*>(record));
    }
    return *side;
}

Editor& ModuleDriver::editorFor(void* record) {
    std::unique_ptr<Editor>& side = editors[record];
    if (!side) {
        side = makingEditor ? std::move(makingEditor) : std::make_unique<Editor>(services());
        side->adopt(static_cast<EditorHostRecord*>(record));
    }
    return *side;
}

void ModuleDriver::answer(std::int32_t opcode, SignedWord result) {
    // Replacing in place keeps one entry per opcode: answer(3, 10) followed by answer(3, 20)
    // leaves a single entry with 20, which respond finds as its first match.
    for (auto& entry : fixed) {
        if (entry.first == opcode) {
            entry.second = result;
            return;
        }
    }
    fixed.emplace_back(opcode, result);
}

long ModuleDriver::strayRequests() {
    return strays.load();
}

SignedWord VL_CDECL ModuleDriver::receive(void* record, std::int32_t opcode, SignedWord index,
                                          std::int32_t value, void* ptr, float opt) {
    // The callback is static and has no context argument, so the driver's address comes out of the
    // record. A null handle or a wrong signature counts as a stray request and is answered 0.
    auto* host = reinterpret_cast<ModuleDriver*>(recordHandle(record));
    if (!host || host->signature != signatureValue) {
        ++strays;
        return 0;
    }
    try {
        return host->respond(HostRequest{record, opcode, index, value, ptr, opt});
    } catch (...) {
        return 0; // never into the module
    }
}

SignedWord ModuleDriver::respond(const HostRequest& request) {
    // Logged before it is answered, so requests that the answer sets off appear after the one that
    // caused them.
    if (keepsLog) log.add(request);
    // The array name is copied ahead of the choice of answer, so blockNames gets it even when the
    // test answers the request itself.
    const bool processorRequest = recordKind(request.record) == RecordKind::processor;
    if (processorRequest && request.opcode == VL_PROCESSOR_REQ_SHARED_ARRAY && request.ptr)
        blockNames.push_back(textAt(Word(request.ptr), Processor::longestArrayName));
    // Once set, the test's function answers everything and the fixed list is not looked at. It can
    // call standardAnswer for requests it does not want to handle.
    if (custom) return custom(request);
    for (const auto& entry : fixed)
        if (entry.first == request.opcode) return entry.second;
    return standardAnswer(request);
}

SignedWord ModuleDriver::standardAnswer(const HostRequest& request) {
    switch (recordKind(request.record)) {
    case RecordKind::processor: {
        const SignedWord result =
            processorFor(request.record)
                .request(request.opcode, request.index, request.value, request.ptr, request.opt);
        // A refused request, answered 0, leaves lastArray at the array handed out before.
        if (request.opcode == VL_PROCESSOR_REQ_SHARED_ARRAY && result)
            lastArray = reinterpret_cast<float*>(result);
        return result;
    }
    case RecordKind::editor: {
        // Requests nest: with reportsDuringWrite, writePinText calls the editor, which may ask
        // again before this answer is finished. Putting outer back makes writer name the editor
        // still being answered.
        void* const outer = writer;
        writer = request.record;
        const SignedWord result =
            editorFor(request.record)
                .request(request.opcode, request.index, request.value, request.ptr, request.opt);
        writer = outer;
        return result;
    }
    default: return 0;
    }
}

void* ModuleDriver::makeModule(std::int32_t, Word) {
    return nullptr; // the driver makes its objects itself (make), with its own handle
}

SharedArrays& ModuleDriver::sharedArrays() {
    // Set on each access, so a changed blockFill applies to the next array made; existing arrays
    // keep their contents.
    shared.fillWith(blockFill);
    return shared;
}

void ModuleDriver::writePinText(std::int32_t pin, const std::string& text) {
    store.setText(pin, text);
    ++editorWrites;
    if (reportsDuringWrite && writer) {
        // The old text is gone: no follower keeps its address, even for the length of the report.
        for (const void* follower : followers)
            if (auto found = processors.find(follower); found != processors.end())
                found->second->pointTextPin(pin, store.text(pin).c_str());
        editor(static_cast<EditorHostRecord*>(writer)).pinChanged(pin);
    }
    // Reads the store again, so if the editor wrote the pin anew during pinChanged, the followers
    // get that newer text.
    reportPinText(pin, VL_PLUG_CHANGED);
}

bool ModuleDriver::captured() const {
    return std::any_of(editors.begin(), editors.end(), [](const auto& e) { return e.second->captured(); });
}

void ModuleDriver::setCaptured(bool on) {
    for (auto& entry : editors)
        entry.second->setCaptured(on);
}

void ModuleDriver::followShapePin(ProcessorDriver follower) {
    // Creates the core's object if this processor has made no request yet; reportPinText skips
    // followers that have none.
    processorFor(follower.record());
    followers.push_back(follower.record());
}

void ModuleDriver::writeShapeText(const std::string& text, PlugState state, bool tellEditors) {
    store.setText(0, text);
    if (tellEditors) {
        const std::vector<Made> open = made;
        for (const Made& object : open)
            if (object.type == VL_MODULE_EDITOR)
                editor(static_cast<EditorHostRecord*>(object.record)).pinChanged(0);
    }
    reportPinText(0, state);
}

void ModuleDriver::reportPinText(std::int32_t pin, PlugState state) {
    for (const void* follower : followers) {
        auto found = processors.find(follower);
        if (found == processors.end()) continue;
        // The variable is pointed at the store's string before the report, so the processor finds
        // the new text when it hears of the change.
        if (found->second->pointTextPin(pin, store.text(pin).c_str())) found->second->reportPin(pin, state);
    }
}

// Uses record as a key and does not read through it, as the object is gone. The entries must go
// too: a later object at the same address would otherwise inherit the old core object and its
// place among the followers.
void ModuleDriver::closed(const void* record) {
    made.erase(
        std::remove_if(made.begin(), made.end(), [record](const Made& m) { return m.record == record; }),
        made.end());
    followers.erase(std::remove(followers.begin(), followers.end(), record), followers.end());
    if (auto found = processors.find(record); found != processors.end()) {
        found->second->detach();
        processors.erase(found);
    }
    if (auto found = editors.find(record); found != editors.end()) {
        found->second->detach();
        editors.erase(found);
    }
}

} // namespace vl::host
