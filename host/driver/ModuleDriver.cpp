/*
 * Plays the host for module objects: a request enters at receive, finds its driver through the
 * record's handle, and respond chooses the custom, fixed or standard answer. Pin 0's text joins
 * the two kinds of object: a write by an editor or by writeShapeText is stored first, then the
 * following processors are pointed at it and told. The list of made objects decides what the
 * destructor closes, and closed takes a record out once its object is gone.
 */
#include "driver/ModuleDriver.h"

#include "base/RecordHandle.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace vl::host {
namespace {

// Shared by all drivers, because a stray request has no driver to count it.
std::atomic<long> strays{0};

// The longest block a request 20 gets: the table is 514 floats; a wild length is refused.
constexpr std::int32_t longestBlock = 1 << 20;

} // namespace

ModuleDriver::ModuleDriver(MakeModule make) : makeModuleEntry(std::move(make)) {}

ModuleDriver::~ModuleDriver() {
    // Closing an editor may still make requests; the processors it writes to are open until after it.
    const std::vector<Made> open = made;
    // The loops walk a copy because closing an editor erases its entry from made.
    for (std::int32_t type : {VL_MODULE_EDITOR, VL_MODULE_PROCESSOR}) {
        for (const Made& object : open) {
            if (object.type != type) continue;
            if (type == VL_MODULE_EDITOR)
                editor(static_cast<EditorHostRecord*>(object.record)).close();
            else
                processor(static_cast<ProcessorHostRecord*>(object.record)).close();
        }
    }
    // Cleared only after the closes, since the requests they cause must still pass the check in
    // receive.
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
    void* record = makeModuleEntry(index, type, callback(), handle());
    // Only these two types are remembered, as the destructor knows how to close only them.
    if (record && (type == VL_MODULE_PROCESSOR || type == VL_MODULE_EDITOR)) made.push_back({record, type});
    return record;
}

// Keeps at most one entry per opcode, so a new answer replaces the old one and the first match in
// respond is the only one.
void ModuleDriver::answer(std::int32_t opcode, SignedWord result) {
    for (auto& entry : fixed) {
        if (entry.first == opcode) {
            entry.second = result;
            return;
        }
    }
    fixed.emplace_back(opcode, result);
}

std::vector<std::int32_t> ModuleDriver::opcodes() const {
    std::vector<std::int32_t> result;
    result.reserve(log.size());
    for (const HostRequest& request : log)
        result.push_back(request.opcode);
    return result;
}

long ModuleDriver::strayRequests() {
    return strays.load();
}

SignedWord VL_CDECL ModuleDriver::receive(void* record, std::int32_t opcode, SignedWord index,
                                          std::int32_t value, void* ptr, float opt) {
    // The callback is static, so the handle is the only way back to a driver. A null handle or a
    // wrong signature is counted and answered 0.
    auto* host = reinterpret_cast<ModuleDriver*>(recordHandle(record));
    if (!host || host->signature != signatureValue) {
        ++strays;
        return 0;
    }
    return host->respond(HostRequest{record, opcode, index, value, ptr, opt});
}

SignedWord ModuleDriver::respond(const HostRequest& request) {
    // Logged before it is answered, so requests that the answer itself provokes come after their
    // cause.
    if (keepsLog) log.push_back(request);
    // A custom answer takes every request, fixed opcodes included; it can call standardAnswer for
    // those it does not care about.
    if (custom) return custom(request);
    for (const auto& entry : fixed)
        if (entry.first == request.opcode) return entry.second;
    return standardAnswer(request);
}

SignedWord ModuleDriver::standardAnswer(const HostRequest& request) {
    // Anything that is not an editor's record is answered as a processor's.
    return recordKind(request.record) == RecordKind::editor ? answerEditor(request)
                                                            : answerProcessor(request);
}

SignedWord ModuleDriver::answerProcessor(const HostRequest& request) {
    switch (request.opcode) {
    case VL_PROCESSOR_REQ_SAMPLE_CLOCK: return sampleClock;
    case VL_PROCESSOR_REQ_PLUG_COUNT: return plugCount;
    case VL_PROCESSOR_REQ_TABLE_NUMBER: return tableNumber;
    case VL_PROCESSOR_REQ_SHARED_ARRAY: return shareArray(request);
    default: return 0;
    }
}

SignedWord ModuleDriver::shareArray(const HostRequest& request) {
    if (!request.ptr) return 0;
    const std::string name = static_cast<const char*>(request.ptr);
    // The name is noted even when the request is then refused.
    blockNames.push_back(name);
    if (!providesBlocks || !request.index || request.value < 0 || request.value > longestBlock) return 0;
    // An existing block keeps its contents, so blockFill applies only at a name's first request.
    // Map entries do not move, so addresses already given out survive later names.
    std::vector<float>& block = blocks.try_emplace(name, std::size_t(request.value), blockFill).first->second;
    *reinterpret_cast<float**>(request.index) = block.data();
    lastArray = block.data();
    return 1;
}

SignedWord ModuleDriver::answerEditor(const HostRequest& request) {
    switch (request.opcode) {
    // The editor gets a pointer into the host's string, good only until pin 0 is written again.
    case VL_EDITOR_REQ_GET_PIN_TEXT: return pinHasText ? reinterpret_cast<SignedWord>(pinText.c_str()) : 0;
    case VL_EDITOR_REQ_SET_PIN_TEXT:
        if (!request.ptr) return 0;
        pinText = static_cast<const char*>(request.ptr);
        pinHasText = true;
        ++editorWrites;
        // The text is already stored, so an editor that reads the pin back during this nested call
        // gets the new one. Processors hear of it afterwards.
        if (reportsDuringWrite) editor(static_cast<EditorHostRecord*>(request.record)).pinChanged(0);
        reportShapeText(VL_PLUG_CHANGED);
        return 1;
    case VL_EDITOR_REQ_SET_CAPTURE:
        // The answer is 0 whether or not the capture was granted; the editor learns the outcome by
        // asking whether it has the capture.
        if (grantsCapture) captured = true;
        return 0;
    case VL_EDITOR_REQ_RELEASE_CAPTURE: captured = false; return 0;
    case VL_EDITOR_REQ_HAS_CAPTURE: return captured ? 1 : 0;
    default: return 0;
    }
}

// The variable's address is looked up once, here. The variable itself is not touched until the
// next write of pin 0.
void ModuleDriver::followShapePin(ProcessorDriver follower) {
    followers.push_back({follower.record(), static_cast<const char**>(follower.pinVariable(0))});
}

void ModuleDriver::writeShapeText(const std::string& text, PlugState state, bool tellEditors) {
    pinText = text;
    pinHasText = true;
    if (tellEditors) {
        // A copy again, because an editor may be made or closed while it handles the change.
        const std::vector<Made> open = made;
        for (const Made& object : open)
            if (object.type == VL_MODULE_EDITOR)
                editor(static_cast<EditorHostRecord*>(object.record)).pinChanged(0);
    }
    reportShapeText(state);
}

void ModuleDriver::reportShapeText(PlugState state) {
    for (const Follower& follower : followers) {
        // Storing a new text can move the string's memory, so each variable is renewed before its
        // processor is told to read it.
        if (follower.variable) *follower.variable = pinText.c_str();
        processor(follower.record).report(0, state);
    }
}

// The record leaves both lists: a follower left behind would have its variable written at the next
// text change, after its object is gone.
void ModuleDriver::closed(const void* record) {
    made.erase(
        std::remove_if(made.begin(), made.end(), [record](const Made& m) { return m.record == record; }),
        made.end());
    followers.erase(std::remove_if(followers.begin(), followers.end(),
                                   [record](const Follower& f) { return f.record == record; }),
                    followers.end());
}

} // namespace vl::host
