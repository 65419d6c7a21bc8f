// One request that a module object made of the host, as the callback received it: the record the object
// passed and the five arguments. Pointers are as the module passed them and valid only during the request.
#pragma once

#include "vl/vl.h"

#include <cstdint>
#include <vector>

namespace vl::host {

struct Request {
    void* record;
    std::int32_t opcode;
    SignedWord index;
    std::int32_t value;
    void* ptr;
    float opt;
};

// Kept only while enabled, so that the audio path does not allocate unless a test asks for it. A cleared
// log keeps its storage.
class RequestLog {
  public:
    void enable(bool on = true) { enabled = on; }
    void add(const Request& request) {
        if (enabled) entries.push_back(request);
    }
    const std::vector<Request>& all() const { return entries; }
    std::vector<std::int32_t> opcodes() const {
        std::vector<std::int32_t> result;
        result.reserve(entries.size());
        for (const Request& r : entries)
            result.push_back(r.opcode);
        return result;
    }
    void clear() { entries.clear(); }

  private:
    bool enabled = false;
    std::vector<Request> entries;
};

} // namespace vl::host
