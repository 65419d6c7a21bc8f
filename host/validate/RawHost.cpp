/*
 * Leads each request from a module object to the host that made the object, which logs and answers
 * it. The module gets a static function and the host's address as handle; the function reads the
 * handle back from the requesting record and looks for it among the live hosts. Requests that
 * match none go to a list shared by all hosts.
 */
#include "validate/RawHost.h"

#include "core/ModuleText.h"

#include <algorithm>

namespace vl::host::validate {
namespace {

std::vector<RawHost*>& liveHosts() {
    static std::vector<RawHost*> hosts;
    return hosts;
}

} // namespace

RawHost::RawHost(const ModuleLibrary& library) : lib(library) {
    // The host must be listed before make, since an object may send requests while it is being
    // made.
    liveHosts().push_back(this);
    log.reserve(64);
}

// Once the host is off the list, a late request is logged as stray instead of reaching a destroyed
// object.
RawHost::~RawHost() {
    auto& hosts = liveHosts();
    hosts.erase(std::remove(hosts.begin(), hosts.end(), this), hosts.end());
}

std::vector<RawRequest>& RawHost::strayRequests() {
    static std::vector<RawRequest> stray;
    return stray;
}

void* RawHost::make(std::int32_t index, std::int32_t type) {
    return lib.makeModule(index, type, &RawHost::callback, handle());
}

// An unknown magic or a null entry gives 0, which looks the same as an entry answering 0. The
// record itself must not be null.
SignedWord RawHost::dispatch(void* record, std::int32_t opcode, SignedWord index, std::int32_t value,
                             void* ptr, float opt) {
    // Both records begin with their magic; the dispatch entry stands in a different word of each.
    const Word magic = *static_cast<const Word*>(record);
    if (magic == VL_PROCESSOR_MAGIC) {
        auto* processor = static_cast<ProcessorHostRecord*>(record);
        return processor->dispatchEntry ? processor->dispatchEntry(processor, opcode, index, value, ptr, opt)
                                        : 0;
    }
    if (magic == VL_EDITOR_MAGIC) {
        auto* editor = static_cast<EditorHostRecord*>(record);
        return editor->dispatchEntry ? editor->dispatchEntry(editor, opcode, index, value, ptr, opt) : 0;
    }
    return 0;
}

std::vector<std::int32_t> RawHost::opcodes() const {
    std::vector<std::int32_t> result;
    for (const RawRequest& r : log)
        result.push_back(r.request.opcode);
    return result;
}

SignedWord VL_CDECL RawHost::callback(void* record, std::int32_t opcode, SignedWord index, std::int32_t value,
                                      void* ptr, float opt) {
    // No host has the address 0, so a null record or an unknown magic ends among the strays.
    Word handle = 0;
    if (record) {
        const Word* words = static_cast<const Word*>(record);
        if (words[0] == VL_PROCESSOR_MAGIC) handle = words[VL_WORD_INDEX(ProcessorHostRecord, hostHandle)];
        if (words[0] == VL_EDITOR_MAGIC) handle = words[VL_WORD_INDEX(EditorHostRecord, hostHandle)];
    }
    for (RawHost* host : liveHosts())
        if (host->handle() == handle) return host->answer(record, opcode, index, value, ptr, opt);
    strayRequests().push_back({record, {opcode, index, value, ptr, opt}, {}});
    return 0;
}

SignedWord RawHost::answer(void* record, std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr,
                           float opt) {
    // Only a record with a known magic gets this far, so one that is not a processor's is an
    // editor's.
    const bool processor = static_cast<const Word*>(record)[0] == VL_PROCESSOR_MAGIC;
    RawRequest entry{record, {opcode, index, value, ptr, opt}, {}};
    if ((processor && opcode == VL_PROCESSOR_REQ_SHARED_ARRAY) ||
        (!processor && opcode == VL_EDITOR_REQ_SET_PIN_TEXT))
        entry.text = textAt(Word(ptr), 256);
    log.push_back(entry);
    if (processor) {
        switch (opcode) {
        case VL_PROCESSOR_REQ_PLUG_COUNT: return plugCount;
        case VL_PROCESSOR_REQ_TABLE_NUMBER: return tableNumber;
        case VL_PROCESSOR_REQ_SHARED_ARRAY:
            if (!provideTable) return 0;
            // The table goes out both as the result and through the pointer that index addresses,
            // if given. It is a member, so the host must outlive its use.
            if (index) *reinterpret_cast<float**>(index) = table;
            return SignedWord(table);
        default: return 0;
        }
    }
    return opcode == VL_EDITOR_REQ_GET_PIN_TEXT ? SignedWord(emptyText.c_str()) : 0;
}

} // namespace vl::host::validate
