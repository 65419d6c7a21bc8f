// A host that records every request a module object makes, with the record address it came with, and
// answers only what an object needs to be opened: the plug count, the table number, a table block and an
// empty pin text. For checks of the records and of the very first requests, below the reference host.
#pragma once

#include "core/ModuleLibrary.h"
#include "core/Request.h"
#include "vl/vl.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vl::host::validate {

struct RawRequest {
    void* record;
    Request request;
    std::string text; // request 20's name and editor request 6's text, copied during the call
};

class RawHost {
  public:
    static constexpr int tableWords = 514;

    explicit RawHost(const ModuleLibrary& library);
    ~RawHost();
    RawHost(const RawHost&) = delete;
    RawHost& operator=(const RawHost&) = delete;

    // makeModule with this host's callback and handle.
    void* make(std::int32_t index, std::int32_t type);
    Word handle() const { return Word(this); }

    // Through the record's own dispatch entry (word 5 of a processor's, word 2 of an editor's).
    static SignedWord dispatch(void* record, std::int32_t opcode, SignedWord index = 0,
                               std::int32_t value = 0, void* ptr = nullptr, float opt = 0.0f);
    // Opcode 1 for whatever the record is; answers the result.
    static SignedWord close(void* record) { return dispatch(record, 1); }

    std::vector<RawRequest>& requests() { return log; }
    std::vector<std::int32_t> opcodes() const;

    SignedWord plugCount = 3;
    SignedWord tableNumber = 1;
    bool provideTable = true; // request 20 answered with the table below, or left without an answer
    float table[tableWords] = {};

    // Requests whose record names no live RawHost as its handle.
    static std::vector<RawRequest>& strayRequests();

  private:
    static SignedWord VL_CDECL callback(void* record, std::int32_t opcode, SignedWord index,
                                        std::int32_t value, void* ptr, float opt);
    SignedWord answer(void* record, std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr,
                      float opt);

    const ModuleLibrary& lib;
    std::vector<RawRequest> log;
    std::string emptyText;
};

} // namespace vl::host::validate
