#include "host/validate/RawHost.h"

#include "host/ModuleText.h"

#include <algorithm>

namespace vl::host::validate {
namespace {

std::vector<RawHost*>& liveHosts() {
    static std::vector<RawHost*> hosts;
    return hosts;
}

} // namespace

RawHost::RawHost(const ModuleLibrary& library) : lib(library) {
    liveHosts().push_back(this);
    log.reserve(64);
}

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

SignedWord RawHost::dispatch(void* record, std::int32_t opcode, SignedWord index, std::int32_t value,
                             void* ptr, float opt) {
    const Word* words = static_cast<const Word*>(record);
    Word entry = words[0] == processorMagic ? words[processor_record::dispatchEntry]
                 : words[0] == editorMagic  ? words[editor_record::dispatchEntry]
                                            : 0;
    if (!entry) return 0;
    return reinterpret_cast<DispatchEntry>(entry)(record, opcode, index, value, ptr, opt);
}

std::vector<std::int32_t> RawHost::opcodes() const {
    std::vector<std::int32_t> result;
    for (const RawRequest& r : log)
        result.push_back(r.request.opcode);
    return result;
}

SignedWord VLHOST_CDECL RawHost::callback(void* record, std::int32_t opcode, SignedWord index,
                                          std::int32_t value, void* ptr, float opt) {
    Word handle = 0;
    if (record) {
        const Word* words = static_cast<const Word*>(record);
        if (words[0] == processorMagic) handle = words[processor_record::hostHandle];
        if (words[0] == editorMagic) handle = words[editor_record::hostHandle];
    }
    for (RawHost* host : liveHosts())
        if (host->handle() == handle) return host->answer(record, opcode, index, value, ptr, opt);
    strayRequests().push_back({record, {opcode, index, value, ptr, opt}, {}});
    return 0;
}

SignedWord RawHost::answer(void* record, std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr,
                           float opt) {
    const bool processor = static_cast<const Word*>(record)[0] == processorMagic;
    RawRequest entry{record, {opcode, index, value, ptr, opt}, {}};
    if ((processor && opcode == processor_request::sharedBlock) ||
        (!processor && opcode == editor_request::setPinText))
        entry.text = textAt(Word(ptr), 256);
    log.push_back(entry);
    if (processor) {
        switch (opcode) {
        case processor_request::plugCount: return plugCount;
        case processor_request::tableNumber: return tableNumber;
        case processor_request::sharedBlock:
            if (!provideTable) return 0;
            if (index) *reinterpret_cast<float**>(index) = table;
            return SignedWord(table);
        default: return 0;
        }
    }
    return opcode == editor_request::getPinText ? SignedWord(emptyText.c_str()) : 0;
}

} // namespace vl::host::validate
