/*
 * Keeps the living hosts as a stack, linked through each one's previous pointer, because the
 * callback is a static function that must find its host by itself. Each request goes to the host
 * on top, which logs it and answers it.
 */
#include "support/RecordingHost.h"

namespace vl::test {

namespace {
RecordingHost* current = nullptr;
}

RecordingHost::RecordingHost() : previous(current) {
    current = this;
}

RecordingHost::~RecordingHost() {
    // Correct only if hosts are destroyed in the reverse order of their making, as nested scopes
    // do.
    current = previous;
}

void RecordingHost::answer(std::int32_t opcode, SignedWord result) {
    for (auto& entry : fixed) {
        if (entry.first == opcode) {
            entry.second = result;
            return;
        }
    }
    fixed.emplace_back(opcode, result);
}

std::vector<std::int32_t> RecordingHost::opcodes() const {
    std::vector<std::int32_t> result;
    result.reserve(log.size());
    for (const auto& request : log)
        result.push_back(request.opcode);
    return result;
}

SignedWord VL_CDECL RecordingHost::receive(void* record, std::int32_t opcode, SignedWord index,
                                           std::int32_t value, void* ptr, float opt) {
    RecordingHost* host = current;
    if (!host) return 0;
    HostRequest request{record, opcode, index, value, ptr, opt};
    // Logged before it is answered, so an answer function already finds the request in the log.
    host->log.push_back(request);
    if (host->general) return host->general(request);
    for (const auto& entry : host->fixed)
        if (entry.first == opcode) return entry.second;
    return 0;
}

} // namespace vl::test
