// A host for tests: records every request a module object makes and answers what the test scripts.
// The callback carries no host pointer, so the most recently constructed RecordingHost takes the calls.
#pragma once

#include "vl/vl_module.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vl::test {

struct HostRequest {
    void* record;
    std::int32_t opcode;
    SignedWord index;
    std::int32_t value;
    void* ptr;
    float opt;
};

class RecordingHost {
  public:
    using Answer = std::function<SignedWord(const HostRequest&)>;

    RecordingHost();
    ~RecordingHost();
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    // The function to hand to makeModule or to a module constructor.
    static HostCallback callback() { return &receive; }

    // Scripted answers: by opcode, else the general answer, else 0.
    void answer(std::int32_t opcode, SignedWord result);
    void answerWith(Answer fn) { general = std::move(fn); }

    const std::vector<HostRequest>& requests() const { return log; }
    std::vector<std::int32_t> opcodes() const;
    void clear() { log.clear(); }

  private:
    static SignedWord VL_CDECL receive(void* record, std::int32_t opcode, SignedWord index,
                                       std::int32_t value, void* ptr, float opt);

    std::vector<HostRequest> log;
    std::vector<std::pair<std::int32_t, SignedWord>> fixed;
    Answer general;
    RecordingHost* previous;
};

} // namespace vl::test
